/*
 * Checks the line wrapper and tab expansion. Rows turns the start and length spans from WrapLine
 * back into strings and checks that CountWrapRows gives the same count, so each wrap case tests
 * both calls.
 */
#include <gtest/gtest.h>

#include "cli/tui/Wrap.h"

namespace {

std::vector<std::string> Rows(const std::string& text, int width, int indent) {
    std::vector<std::string> out;
    // Each row is a slice of the original text, so the blanks dropped at a break show up in the
    // expected rows.
    for (const cWrapRow& r : WrapLine(text, width, indent)) out.push_back(text.substr(r.start, r.length));
    EXPECT_EQ(out.size(), CountWrapRows(text, width, indent));
    return out;
}

// Continuation rows lose `indent` columns. "one two three four" at width 10 breaks after "two",
// then fits only 6 columns per row: "three", "four". A blankless run is cut at the edge: 10, then
// 6 per row. With an indent wider than the pane, each row still takes one character.
TEST(Wrap, LinesBreakAtTheLastBlankThatFitsElseAtTheEdge) {
    using V = std::vector<std::string>;
    const struct {
        const char* text;
        int width, indent;
        V rows;
    } cases[] = {
        {"", 10, 4, V{""}},
        {"short", 10, 4, V{"short"}},
        {"exactly10!", 10, 4, V{"exactly10!"}},
        {"one two three four", 10, 4, V{"one two", "three", "four"}},
        {"abcdefghijklmnop", 10, 4, V{"abcdefghij", "klmnop"}},
        {"abcdefghijklmnopqrstuvwxyz", 10, 4, V{"abcdefghij", "klmnop", "qrstuv", "wxyz"}},
        {"      Ava> hello there", 12, 2, V{"      Ava>", "hello", "there"}},
        {"word      spaced", 8, 0, V{"word    ", " spaced"}},
        {"ends with blank ", 15, 0, V{"ends with blank"}},
        {"narrow", 3, 5, V{"nar", "r", "o", "w"}},  // an indent wider than the pane still moves on
    };
    for (const auto& c : cases) EXPECT_EQ(Rows(c.text, c.width, c.indent), c.rows) << '"' << c.text << '"';
}

// The second argument is the starting column. At 3, "a" fills column 3 and the tab runs to column
// 8, giving four blanks. In the first check "-  ?clag" is 8 long, so its tab adds a full eight.
TEST(Wrap, TabsStopEveryEightColumnsFromTheLineStart) {
    EXPECT_EQ(ExpandTabs("-  ?clag\t-    Lag."), "-  ?clag        -    Lag.");
    EXPECT_EQ(ExpandTabs("a\tb", 3), "a    b");
    EXPECT_EQ(ExpandTabs("\t"), "        ");
    EXPECT_EQ(ExpandTabs("no tabs"), "no tabs");
}

}  // namespace
