// The input line: editing keys, history, the colour preview and Tab
// completion, as key scripts and the line they leave.
#include "AppFixture.h"

namespace tuitest {
namespace {

// Each case types its script into a fresh fixture and checks the line and the cursor offset. For
// example, "abc<Left><Left>X" leaves the cursor at 1 after two steps left from 3, inserts X there
// to give "aXbc", and the cursor ends at 2. The last case "<<x>" expects "<x>", so a doubled "<"
// in a script types one literal "<" and "x>" stays plain text.
TEST(InputKeys, EditingKeysLeaveTheExpectedLineAndCursor) {
    const struct {
        const char* keys;
        const char* text;
        size_t cursor;
    } cases[] = {
        {"abc", "abc", 3},
        {"abc<Left><Left>X", "aXbc", 2},
        {"abc<Home>X", "Xabc", 1},
        {"abc<C-a>X<C-e>Y", "XabcY", 5},
        {"abc<Home><Right>X<End>Y", "aXbcY", 5},
        {"abc<C-b><C-b><C-f>X", "abXc", 3},
        {"hello world<C-w>", "hello ", 6},
        {"hello world  <C-w>", "hello ", 6},
        {"one two<Left><Left><C-w>", "one wo", 4},
        {"abcdef<Left><Left><C-k>", "abcd", 4},
        {"abcdef<Left><Left><C-u>", "ef", 0},
        {"abc<BS>", "ab", 2},
        {"abc<C-h>", "ab", 2},
        {"abc<Home><Del>", "bc", 0},
        {"abc<Home><C-d>", "bc", 0},
        {"<Left><BS><Del><C-w><C-k><C-u>", "", 0},
        {"a<Right><Right>b", "ab", 2},
        {"<<x>", "<x>", 3},
    };
    // A new fixture per case keeps history, cursor and quit state from leaking between scripts;
    // the script is streamed into each failure message.
    for (const auto& c : cases) {
        cAppFixture f;
        f.Type(c.keys);
        EXPECT_EQ(f.Input(), c.text) << c.keys;
        EXPECT_EQ(f.app.Input().Cursor(), c.cursor) << c.keys;
        // Every Ctrl-D in these scripts lands on a non-empty line, where it deletes a character
        // rather than quitting, and the all-keys-on-empty case uses no Ctrl-D, so no script may
        // set the quit flag.
        EXPECT_FALSE(f.app.QuitRequested()) << c.keys;
    }
}

TEST(InputKeys, TheLineHoldsAtMost300Characters) {
    cAppFixture f;
    // Five characters past the limit are typed, and only the first 300 are kept.
    f.Type(std::string(305, 'x'));
    EXPECT_EQ(f.Input(), std::string(300, 'x'));
    // Moving to the start and typing shows the limit also holds for inserts, not only appends.
    f.Type("<Home>y");
    EXPECT_EQ(f.Input(), std::string(300, 'x')) << "a full line takes nothing more, wherever the cursor is";
}

// The cases show that stepping up past the oldest entry stays there, Down from the newest entry
// gives an empty line, and unsent text becomes the newest entry when Up is pressed.
TEST(InputKeys, HistoryWalksTheLastTwentyLines) {
    const struct {
        const char* keys;
        const char* text;
    } cases[] = {
        {"one<Enter>two<Enter><Up>", "two"},
        {"one<Enter>two<Enter><Up><Up>", "one"},
        {"one<Enter>two<Enter><Up><Up><Up>", "one"},  // past the oldest it stays
        {"one<Enter>two<Enter><Up><Up><Down>", "two"},
        {"one<Enter>two<Enter><Up><Down>", ""},
        {"one<Enter>half<Up>", "half"},  // unsent text is kept as the newest entry
        {"one<Enter>half<Up><Up>", "one"},
        {"one<Enter>half<Down>", ""},
        {"one<Enter>half<Down><Up>", "half"},
    };
    for (const auto& c : cases) {
        cAppFixture f;
        f.Type(c.keys);
        EXPECT_EQ(f.Input(), c.text) << c.keys;
        // After each history step the cursor must sit at the end of the recalled line.
        EXPECT_EQ(f.app.Input().Cursor(), f.Input().size()) << c.keys;
    }
    cAppFixture f;
    // Twenty-one lines are entered into a history that keeps twenty, so "line1" is dropped.
    for (int i = 1; i <= 21; ++i) f.Type("line" + std::to_string(i) + "<Enter>");
    EXPECT_EQ(f.app.History().Size(), 20u);
    std::string ups;
    // Twenty-one Ups is one more than the history holds, and stepping past the oldest stays put,
    // so the walk ends on "line2".
    for (int i = 0; i < 21; ++i) ups += "<Up>";
    f.Type(ups);
    EXPECT_EQ(f.Input(), "line2") << "the 21st line pushed out the first";
}

// The slot depends on how the line starts. "'" and "//" share slot 3. ":Bob:hi" takes slot 7, but
// ":Bob" without its closing colon and ":a:b:c:d" fall back to slot 2, as plain text does.
// "x<C-a>'" gives slot 3 because the quote ends up first, and clearing with Ctrl-U returns to slot
// 2.
TEST(InputKeys, ThePreviewColourFollowsTheKindOfLine) {
    const struct {
        const char* keys;
        int slot;
    } cases[] = {
        {"", 2},      {"hello", 2}, {"'team", 3}, {"//team", 3},   {"/private", 5}, {"\"freq", 4},
        {";chan", 9}, {":Bob:hi", 7}, {":Bob", 2}, {":a:b:c:d", 2}, {"x<C-a>'", 3},  {"'t<C-u>", 2},
    };
    for (const auto& c : cases) {
        cAppFixture f;
        f.Type(c.keys);
        EXPECT_EQ(f.app.PreviewSlot(), c.slot) << c.keys;
        // The whole line takes the slot's colour.
        f.app.Draw();
        // Row 7, column 0 is the first cell of the input row on the fixture's screen, so it checks
        // that the slot's colour reaches the drawn text.
        EXPECT_EQ(f.screen.StyleAt(7, 0).fg, f.session.SlotColour(c.slot)) << c.keys;
    }
}

// Bob was added last, so "::" offers him first. Each further ":" makes the line end in "::" again
// and steps to the next partner, going Bob, Ann, then back to Bob.
TEST(InputKeys, DoubleColonStepsThroughRecentRemotePartners) {
    cAppFixture f;
    f.app.AddReplyTarget(":Ann:");
    f.app.AddReplyTarget(":Bob:");
    f.Type("::");
    EXPECT_EQ(f.Input(), ":Bob:");
    f.Type(":");  // ":Bob::" ends in "::" again: the next partner
    EXPECT_EQ(f.Input(), ":Ann:");
    f.Type(":");
    EXPECT_EQ(f.Input(), ":Bob:");
    // The result has the same form as ":Bob:hi", so it takes that preview slot.
    EXPECT_EQ(f.app.PreviewSlot(), 7);
}

// "av" matches both Ava and Avalon. Repeated Tabs cycle through them and wrap. Someone who spoke
// last moves to the front. A ":"-prefixed word completes to the full ":Name:" form. A word with no
// match is left as it is. "s" can complete to a name containing a blank.
TEST(InputKeys, TabCompletesNamesMostRecentlyActiveFirst) {
    const struct {
        const char* keys;
        const char* spoke;  // who said something last, "" for nobody
        const char* text;
        size_t cursor;
    } cases[] = {
        {"hello av<Tab>", "", "hello Ava", 9},
        {"hello av<Tab><Tab>", "", "hello Avalon", 12},
        {"hello av<Tab><Tab><Tab>", "", "hello Ava", 9},  // round again
        {"hello av<Tab>", "Avalon", "hello Avalon", 12},
        {"av<Tab> there", "", "Ava there", 9},
        {":br<Tab>", "", ":Brick:", 7},
        {":br<Tab>hi", "", ":Brick:hi", 9},
        {"zed<Tab>", "", "zed", 3},
        {"big s<Tab>", "", "big Sir Loin", 12},  // names with blanks
        {"av<Tab>x<BS><Tab>", "", "Ava", 3},     // typing ends the cycle
    };
    for (const auto& c : cases) {
        cAppFixture f;
        f.Players({{"Ava", 0}, {"Avalon", 0}, {"Brick", 1}, {"Sir Loin", 1}});
        // A received line of the form six blanks, then "Name> text", marks that player as the most
        // recently active.
        if (*c.spoke) f.Receive(std::string("      ") + c.spoke + "> hi");
        f.Type(c.keys);
        EXPECT_EQ(f.Input(), c.text) << c.keys;
        EXPECT_EQ(f.app.Input().Cursor(), c.cursor) << c.keys;
    }
}

}  // namespace
}  // namespace tuitest
