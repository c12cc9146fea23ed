// The chat pane on an 8 x 60 screen: six chat rows (0-5) beside the player
// list, the status line (6) and the input line (7).
#include "AppFixture.h"

namespace tuitest {
namespace {

// The text of the chat pane's rows, blanks at the end removed.
std::vector<std::string> ChatRows(cAppFixture& f) {
    // The frame is drawn first so the fake screen holds the latest state before rows are read.
    f.app.Draw();
    std::vector<std::string> rows;
    for (int r = 0; r < f.app.Chat().Height(); ++r) {
        std::string row = f.screen.Row(r).substr(0, size_t(f.app.Chat().Width()));
        // Trailing blanks are removed. For an all-blank row, find_last_not_of gives npos, and npos
        // + 1 wraps to 0, so the whole row is erased to "".
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> Lines(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back("line " + std::to_string(i));
    return out;
}

TEST(ChatPane, NewestLinesSitAtTheBottom) {
    cAppFixture f;
    f.Receive("first");
    f.Receive("second");
    EXPECT_EQ(ChatRows(f), (std::vector<std::string>{"", "", "", "", "first", "second"}));
    for (int i = 1; i <= 10; ++i) f.Receive("line " + std::to_string(i));
    EXPECT_EQ(ChatRows(f), Lines(5, 10));
}

TEST(ChatPane, LongLinesWrapWithAnIndentAndStampsKeepTheirColour) {
    cAppFixture f;
    f.app.Draw();
    ASSERT_EQ(f.app.Chat().Width(), 36);
    // The stamp "[12:34] " takes 8 cells and the text follows it. Past the pane's 36 columns, the
    // line continues on the next row with a four-space indent.
    f.session.lines.Add("[12:34] ", 0x00AAAAAA, "      Ava> the quick brown fox jumps over the lazy dog", 0x00FFA0A0, 2);
    EXPECT_EQ(ChatRows(f), (std::vector<std::string>{"", "", "", "", "[12:34]       Ava> the quick brown",
                                                     "    fox jumps over the lazy dog"}));
    EXPECT_EQ(f.screen.StyleAt(4, 0).fg, 0x00AAAAAAu);
    EXPECT_EQ(f.screen.StyleAt(4, 8).fg, 0x00FFA0A0u);
    EXPECT_EQ(f.screen.StyleAt(5, 4).fg, 0x00FFA0A0u);
    EXPECT_EQ(f.screen.StyleAt(5, 4).bg, 0u) << "black behind the text, as the desktop view";
}

TEST(ChatPane, TabsLineUpAndControlCharactersStayOneCell) {
    cAppFixture f;
    f.Receive("-  ?clag\t-    Display Client Lag Info.", 10);
    f.Receive("bell\a escape\x1b[2J end", 0);
    std::vector<std::string> rows = ChatRows(f);
    // The tab after the 8-character "-  ?clag" pads to column 16. "Lag" no longer fits in the 36
    // columns, so it moves to the indented next row.
    EXPECT_EQ(rows[3], "-  ?clag        -    Display Client");
    EXPECT_EQ(rows[4], "    Lag Info.");
    // The fake screen keeps the bytes; the real one shows each control as '?'.
    EXPECT_EQ(rows[5], "bell\a escape\x1b[2J end");
}

TEST(ChatPane, PagingHoldsItsPlaceWhileLinesArriveAndCountsThem) {
    // Each step: keys, then lines 21.. arriving, then the rows shown and
    // the activity the status line tells.
    const struct {
        const char* keys;
        int arrive;
        int top, bottom;
        const char* activity;
    } steps[] = {
        {"", 0, 15, 20, ""},
        {"<PgUp>", 0, 10, 15, ""},
        {"", 2, 10, 15, "2 new lines below (End)"},
        {"<PgUp><PgUp>", 1, 1, 6, "3 new lines below (End)"},
        {"<PgUp>", 0, 1, 6, "3 new lines below (End)"},  // the top stops at the oldest line
        {"<PgDn>", 0, 6, 11, "3 new lines below (End)"},
        {"typing<End>", 0, 18, 23, ""},
        {"<PgUp><PgDn>", 0, 18, 23, ""},
        {"<PgUp>x<Enter>", 0, 18, 23, ""},  // sending goes back to the newest
    };
    cAppFixture f;
    for (int i = 1; i <= 20; ++i) f.Receive("line " + std::to_string(i));
    int next = 21;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.keys);
        f.Type(s.keys);
        for (int i = 0; i < s.arrive; ++i) f.Receive("line " + std::to_string(next++));
        EXPECT_EQ(ChatRows(f), Lines(s.top, s.bottom));
        std::string status = f.screen.Row(6);
        if (*s.activity) {
            EXPECT_NE(status.find(s.activity), std::string::npos) << status;
        } else {
            EXPECT_EQ(status.find("below"), std::string::npos) << status;
        }
    }
}

TEST(ChatPane, PagingAcrossWrappedLinesMovesByRows) {
    cAppFixture f;
    // Each line has 5 + 41 = 46 characters, so it wraps into a 36-character row and an indented
    // row of 10 dots, giving 12 rows in all.
    for (int i = 1; i <= 6; ++i) f.Receive("line" + std::to_string(i) + std::string(41, '.'));  // two rows each
    f.Type("<PgUp>");
    std::vector<std::string> rows = ChatRows(f);
    EXPECT_EQ(rows.back().substr(0, 5), "line4") << "five rows up from the last row of line 6";
    EXPECT_EQ(rows[0], "    ..........") << testing::PrintToString(rows);
}

TEST(ChatPane, AScrolledViewWhoseLinesAreTrimmedMovesToTheOldestLeft) {
    cAppFixture f(8, 60, 400);  // the store keeps about 40 short lines
    for (int i = 1; i <= 30; ++i) f.Receive("line " + std::to_string(i));
    // Six page steps take the view from 25-30 to 1-6, where it stops.
    f.Type("<PgUp><PgUp><PgUp><PgUp><PgUp><PgUp>");
    EXPECT_EQ(ChatRows(f), Lines(1, 6));
    // With a 400-character store, these thirty lines trim the oldest lines out of the store while
    // the view is parked on them.
    for (int i = 31; i <= 60; ++i) f.Receive("line " + std::to_string(i));
    std::vector<std::string> rows = ChatRows(f);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], f.session.lines[0].text.str()) << "the top row is the oldest line still held";
    EXPECT_FALSE(f.app.Chat().Following());
}

TEST(ChatPane, ContentShorterThanThePageDoesNotScroll) {
    cAppFixture f;
    f.Receive("only");
    f.Type("<PgUp>");
    // With content that fits in one page, PgUp leaves the view following the newest line.
    EXPECT_TRUE(f.app.Chat().Following());
    EXPECT_EQ(ChatRows(f).back(), "only");
}

TEST(ChatPane, AFrameIsDrawnOnlyWhenSomethingChanged) {
    cAppFixture f;
    f.app.Draw();
    EXPECT_FALSE(f.app.NeedsDraw());
    f.Receive("hello");
    EXPECT_TRUE(f.app.NeedsDraw());
    f.app.Draw();
    EXPECT_FALSE(f.app.NeedsDraw());
    f.Type("a");
    EXPECT_TRUE(f.app.NeedsDraw());
    f.app.Draw();
    f.session.facts.lagMs = 120;
    // Status facts are read only when CheckStatus runs. A second CheckStatus with nothing changed
    // does not ask for another frame.
    EXPECT_FALSE(f.app.NeedsDraw()) << "the status is read when the loop says so";
    f.app.CheckStatus();
    EXPECT_TRUE(f.app.NeedsDraw()) << "the status line changed";
    f.app.Draw();
    f.app.CheckStatus();
    EXPECT_FALSE(f.app.NeedsDraw());
}

}  // namespace
}  // namespace tuitest
