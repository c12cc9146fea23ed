#pragma once
// Cutting a chat line into screen rows: at the last blank that fits, else
// hard at the edge; rows after the first are indented so a wrapped line
// reads as one.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct cWrapRow {
    size_t start = 0;   // offset into the line's text
    size_t length = 0;
};

// width: columns of the pane; indent: columns left blank on the rows after
// the first. Always at least one row, even for an empty line.
std::vector<cWrapRow> WrapLine(std::string_view text, int width, int indent);
// How many rows WrapLine gives, without keeping them.
size_t CountWrapRows(std::string_view text, int width, int indent);

// Tabs become blanks up to the next multiple of eight columns, counted from
// the start of the line.
std::string ExpandTabs(std::string_view text, size_t startColumn = 0);
