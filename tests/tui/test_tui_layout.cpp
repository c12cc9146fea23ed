// The whole screen: panes, player list, status line, resize and redraw.
#include "AppFixture.h"

namespace tuitest {
namespace {

TEST(TuiLayout, ChatPlayersStatusAndInputShareTheScreen) {
    cAppFixture f;
    f.session.facts.zone = "Test Zone";
    f.session.facts.link = cStatusFacts::Link::InArena;
    f.session.facts.arena = "duel";
    f.session.facts.name = "Me";
    f.session.facts.players = 3;
    f.session.facts.lagMs = 40;
    f.Players({{"Me", 1}, {"Ava", 0}, {"Brick", 0}}, "Me", 1);
    f.app.ListSetTitle("Total Users: 3");
    f.Receive("      Ava> hi all");
    f.Type("half typ");
    // On the fixture's 8 by 60 screen, rows 0 to 5 hold the chat left of column 36 and the player
    // list after the "|". Row 6 is the status line and row 7 the input. The one chat line sits on
    // the bottom chat row, so chat fills from the bottom up.
    EXPECT_EQ(f.Frame(),
              "                                    |Total Users: 3\n"
              "                                    |Channel:    1    (1)\n"
              "                                    | Me\n"
              "                                    |Channel:    0    (2)\n"
              "                                    | Ava\n"
              "      Ava> hi all                   | Brick\n"
              " Test Zone | arena duel | Me | 3 players | lag 40 ms\n"
              "half typ\n");
    // The cursor stands after the eight typed characters on the input row.
    EXPECT_EQ(f.screen.CursorRow(), 7);
    EXPECT_EQ(f.screen.CursorCol(), 8);
    // Colours as the desktop list: own frequency yellow, others light blue,
    // headings white and underlined.
    EXPECT_EQ(f.screen.StyleAt(2, 38).fg, kOwnFreqColour);
    EXPECT_EQ(f.screen.StyleAt(4, 38).fg, kOtherFreqColour);
    EXPECT_EQ(f.screen.StyleAt(1, 37).fg, kHeadingColour);
    EXPECT_TRUE(f.screen.StyleAt(1, 37).attrs & cStyle::kUnderline);

    // A line arriving leaves the half-typed line and its cursor alone.
    f.Receive("      Brick> hello");
    f.app.Draw();
    // The new line pushes the chat up, so it now fills the bottom chat row.
    EXPECT_EQ(f.screen.Row(5).substr(0, 18), "      Brick> hello");
    EXPECT_EQ(f.screen.Row(7), "half typ");
    EXPECT_EQ(f.screen.CursorCol(), 8);
}

TEST(TuiLayout, F2HidesAndShowsThePlayerList) {
    cAppFixture f;
    f.Players({{"Ava", 0}});
    // Fifty characters fit in one row only once the list is hidden.
    f.Receive(std::string(50, 'x'));
    f.app.Draw();
    // The chat is 36 columns wide while the list shows, and 60 once it is hidden.
    EXPECT_EQ(f.app.Chat().Width(), 36);
    f.Type("<F2>");
    f.app.Draw();
    EXPECT_FALSE(f.app.PlayerListShown());
    EXPECT_EQ(f.app.Chat().Width(), 60);
    EXPECT_EQ(f.screen.Row(5), std::string(50, 'x')) << "the chat takes the whole width";
    f.Type("<F2>");
    f.app.Draw();
    // Shown again, the list returns with its "|" at column 36 and the channel heading on row 1.
    EXPECT_EQ(f.screen.Row(1), std::string(36, ' ') + "|Channel:    0    (1)");
}

// The chat height is the rows less the status and input rows: 8 rows give 6, and 2 rows give 0.
// The chat width is the columns less 24 while the list fits (60 gives 36, 80 gives 56). At 40
// columns the list steps aside and the chat takes all 40. At 5 columns "typed" plus the cursor
// after it needs 6, so the line shows "yped".
TEST(TuiLayout, AResizedTerminalIsLaidOutAnew) {
    const struct {
        int rows, cols;
        int chatHeight, chatWidth;
        const char* input;
    } sizes[] = {
        {8, 60, 6, 36, "typed"},  {24, 80, 22, 56, "typed"},
        {10, 40, 8, 40, "typed"},  // too narrow for the list: it steps aside
        {2, 20, 0, 20, "typed"},  {1, 5, 0, 5, "yped"},  // the cursor after the text stays in view
    };
    // One fixture goes through every size in turn, so each layout is computed from the previous
    // one, not from a fresh start.
    cAppFixture f;
    f.Players({{"Ava", 0}});
    for (int i = 0; i < 40; ++i) f.Receive("line " + std::to_string(i));
    f.Type("typed");
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.rows << "x" << s.cols);
        f.screen.Resize(s.rows, s.cols);
        f.app.OnKey(cKey::Of(cKey::kResize));
        f.app.Draw();
        EXPECT_EQ(f.app.Chat().Height(), s.chatHeight);
        EXPECT_EQ(f.app.Chat().Width(), s.chatWidth);
        EXPECT_EQ(f.screen.Row(s.rows - 1), s.input);
        // Whenever chat rows exist, the last one must show the newest line, so the bottom
        // alignment survives each resize.
        if (s.chatHeight > 0) {
            EXPECT_EQ(f.screen.Row(s.chatHeight - 1).substr(0, 7), "line 39");
        }
    }
}

TEST(TuiLayout, CtrlLRepaintsTheWholeTerminal) {
    cAppFixture f;
    f.app.Draw();
    // A plain draw does not invalidate the terminal.
    EXPECT_EQ(f.screen.Invalidates(), 0);
    f.Type("ab<C-l>");
    // Ctrl-L invalidates the terminal exactly once and asks for a draw, without touching the typed
    // text.
    EXPECT_EQ(f.screen.Invalidates(), 1);
    EXPECT_TRUE(f.app.NeedsDraw());
    EXPECT_EQ(f.Input(), "ab");
}

// The list order is Me under frequency 1, then the heading for frequency 0, then Ava and Brick. F4
// steps forward over the heading and stops at the last player, so the fourth and fifth presses
// stay on Brick. F3 from no selection picks the last player.
TEST(TuiLayout, PlayerSelectionSkipsHeadingsAndIsThePrivateTarget) {
    const struct {
        const char* keys;
        const char* selected;
    } cases[] = {
        {"", ""},
        {"<F4>", "Me"},
        {"<F4><F4>", "Ava"},  // over the heading of frequency 0
        {"<F4><F4><F4><F4><F4>", "Brick"},
        {"<F3>", "Brick"},    // from no selection, the last player
        {"<F4><F4><F3>", "Me"},
    };
    for (const auto& c : cases) {
        cAppFixture f;
        f.Players({{"Me", 1}, {"Ava", 0}, {"Brick", 0}}, "Me", 1);
        // "/psst" is sent with the selected name as its target, or "" with no selection.
        f.Type(std::string(c.keys) + "/psst<Enter>");
        ASSERT_EQ(f.session.sent.size(), 1u) << c.keys;
        EXPECT_EQ(f.session.sent[0], (cFakeSession::cSent{"/psst", c.selected})) << c.keys;
    }
    cAppFixture f;
    f.Players({{"Me", 1}, {"Ava", 0}}, "Me", 1);
    f.Type("<F4><F4>");
    f.app.Draw();
    // Row 4, column 38 is Ava, and the selected row is drawn in reverse video.
    EXPECT_TRUE(f.screen.StyleAt(4, 38).attrs & cStyle::kReverse) << f.screen.Text();
    // Removing the selected player clears the target, so the next private line has none.
    f.app.ListRemovePlayer("Ava");
    f.Type("/gone<Enter>");
    EXPECT_EQ(f.session.sent.back().selected, "") << "a player who left is no target";
}

// Each case passes facts straight to StatusText. A lag of -1, a percent of -1 and zero counts
// leave their parts out. The offline and connecting states show neither the arena nor the player
// count. A single player is written "1 player".
TEST(TuiLayout, StatusLineTellsWhereTheClientIsAndWhatMoves) {
    using L = cStatusFacts::Link;
    const struct {
        L link;
        int lag;
        const char* transfer;
        int percent;
        size_t waiting;
        uint64_t below;
        const char* text;
    } cases[] = {
        {L::Offline, -1, "", -1, 0, 0, " z:1 | not connected | Me"},
        {L::Connecting, -1, "", -1, 0, 0, " z:1 | connecting | Me"},
        {L::InArena, -1, "", -1, 0, 0, " z:1 | arena a | Me | 1 player"},
        {L::InArena, 30, "Map Download", 45, 0, 0, " z:1 | arena a | Me | 1 player | lag 30 ms | Map Download 45%"},
        {L::InArena, 30, "", -1, 4, 1, " z:1 | arena a | Me | 1 player | lag 30 ms | 4 waiting | 1 new line below (End)"},
    };
    for (const auto& c : cases) {
        cStatusFacts facts;
        facts.zone = "z:1";
        facts.arena = "a";
        facts.name = "Me";
        facts.players = 1;
        facts.link = c.link;
        facts.lagMs = c.lag;
        facts.transfer = c.transfer;
        facts.transferPercent = c.percent;
        facts.waiting = c.waiting;
        facts.newBelow = c.below;
        EXPECT_EQ(StatusText(facts).str(), c.text);
    }
    // The app fills in what it knows itself: transfer, waiting lines.
    cAppFixture f;
    f.session.facts.zone = "z:1";
    f.session.waiting = 2;
    // Fifty of two hundred gives 25%.
    f.app.ShowTransfer("File Upload", 50, 200);
    // Row 6 is the status row. The default link reads "not connected", and the app adds the
    // transfer and the session's two waiting lines.
    EXPECT_EQ(f.Row(6), " z:1 | not connected | File Upload 25% | 2 waiting");
    // Hiding the transfer drops only its part, and the waiting count stays.
    f.app.HideTransfer();
    EXPECT_EQ(f.Row(6), " z:1 | not connected | 2 waiting");
}

TEST(TuiLayout, OnANarrowTerminalTheActivityStaysInView) {
    cAppFixture f(8, 40);
    f.session.facts.zone = "a.very.long.zone.name.example.org:5000";
    for (int i = 0; i < 20; ++i) f.Receive("line");
    // PgUp scrolls the view away from the end, so the arriving "more" counts as a new line below.
    f.Type("<PgUp>");
    f.Receive("more");
    // The zone is cut to "a.very.long.zo", and "not connected" is dropped. This lets the notice
    // fit the 40 columns exactly: 15, plus " | ", plus 22.
    EXPECT_EQ(f.Row(6), " a.very.long.zo | 1 new line below (End)");
}

}  // namespace
}  // namespace tuitest
