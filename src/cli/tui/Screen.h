#pragma once
// What the full-screen client draws on: a grid of character cells. The
// panes draw zone text (Windows-1252, one byte per column, no tabs) with a
// style; the implementation turns it into the terminal's characters and
// colours. NcursesScreen is the real one, FakeScreen the one tests read.
#include <cstdint>
#include <string_view>

// Colours are 0x00BBGGRR like everywhere else in the program.
struct cStyle {
    enum Attr : uint8_t { kBold = 1, kUnderline = 2, kReverse = 4, kDim = 8 };

    uint32_t fg = 0x00FFFFFF;
    uint32_t bg = 0x00000000;
    uint8_t attrs = 0;

    bool operator==(const cStyle&) const = default;
};

class cScreen {
public:
    virtual ~cScreen() = default;

    virtual int Rows() const = 0;
    virtual int Cols() const = 0;

    // Text from (row, col) on, cut at the right edge.
    virtual void Put(int row, int col, std::string_view text, const cStyle& style) = 0;
    // width blanks from (row, col) on.
    virtual void Fill(int row, int col, int width, const cStyle& style) = 0;
    // A vertical rule of height cells from (row, col) down.
    virtual void VLine(int row, int col, int height, const cStyle& style) = 0;
    // Where the terminal's cursor stands after Present; a negative row hides it.
    virtual void SetCursor(int row, int col) = 0;
    // Sends what changed since the last Present to the terminal.
    virtual void Present() = 0;
    // The next Present repaints every cell (the terminal may hold garbage).
    virtual void Invalidate() = 0;
};
