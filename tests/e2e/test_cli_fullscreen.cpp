// murmur-cli full screen in a tmux pane of a fixed size against
// murmur-testzone: typed with send-keys, read with capture-pane.
#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "e2e/support/Tmux.h"
#include "e2e/test_cli_rig.h"

namespace clitest {
namespace {

using e2e::cTmux;

// Default pane size for the full-screen client.
constexpr int kCols = 80, kRows = 24;

std::string CliCommand(const cZone& zone, const std::string& dir, const std::string& name) {
    // The environment fixes a UTF-8 locale, which the character-set tests rely on when they read
    // the screen back as UTF-8 bytes.
    return std::string("env MURMUR_PASSWORD=secret LANG=C.UTF-8 LC_ALL=C.UTF-8 ") + MURMUR_CLI_PATH + " --dir " + dir +
           " --zone " + zone.Address() + " --name " + name;
}

// Substring match, anywhere in any row.
bool HasRow(const std::vector<std::string>& rows, const std::string& text) {
    for (const std::string& r : rows)
        if (r.find(text) != std::string::npos) return true;
    return false;
}

// The process whose command line holds needle, or -1. (tmux reaps a pane's
// program late, so its exit status is read from the shell instead, and a
// signal goes straight to murmur-cli.)
int PidOf(const std::string& needle) {
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        // Only numeric /proc entries are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string cmdline = ReadFile(e.path().string() + "/cmdline");
        // murmur-cli itself, not the shell whose command line names it.
        const std::string program = cmdline.substr(0, cmdline.find('\0'));
        // NULs become spaces so a needle spanning two arguments, such as "--name Quitter4", can
        // match.
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (program.ends_with("murmur-cli") && cmdline.find(needle) != std::string::npos)
            return std::atoi(name.c_str());
    }
    return -1;
}

// Trailing blanks only; an all-blank row gives find_last_not_of npos, and npos + 1 is 0, so the
// row becomes "".
std::string Trimmed(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// A zone with two scripted players and murmur-cli full screen in it.
struct cFullScreen {
    // Members are built in declaration order (tmp, zone, tmux), so tmp's path and the zone's
    // address exist before tmux starts the client; "exec" makes murmur-cli the pane's own program.
    explicit cFullScreen(int cols = kCols, int rows = kRows, bool waitForArena = true)
        : tmux(tmp.Path(), "exec " + CliCommand(zone, tmp.Subdir("alice"), "Alice"), cols, rows) {
        // Any failed step leaves ready false, which each test asserts.
        if (!zone.Ready() || !zone.Do("player add Ava 0 1") || !zone.Do("player add Brick 1 3")) return;
        ready = tmux.Started() && (!waitForArena || tmux.WaitForText("Map File Download Complete", In(10s)));
    }
    // The bottom row is the input line, compared without its padding.
    std::string Input() { return Trimmed(tmux.Screen().back()); }

    cTempDir tmp;
    cZone zone;
    cTmux tmux;
    bool ready = false;
};

// Skips rather than fails on machines without tmux.
#define REQUIRE_TMUX() \
    if (cTmux::Program().empty()) GTEST_SKIP() << "tmux is not installed (scripts/deps.sh installs it)"

TEST(CliFullScreen, ChatArrivesWhileALineIsTypedAndTabCompletesAName) {
    REQUIRE_TMUX();
    cFullScreen s;
    ASSERT_TRUE(s.ready) << s.tmux.LastScreenText() << s.zone.Transcript();
    // The player list shows the arena as the desktop list does.
    ASSERT_TRUE(s.tmux.WaitFor(
        [](const auto& rows) {
            // Alice starts as a spectator, on frequency 8025.
            return HasRow(rows, "Total Users: 3") && HasRow(rows, "Channel:    0    (1)") &&
                   HasRow(rows, "Channel:    1    (1)") && HasRow(rows, " Ava") && HasRow(rows, " Brick") &&
                   HasRow(rows, " Alice");
        },
        In(5s)))
        << s.tmux.LastScreenText();

    ASSERT_TRUE(s.tmux.Type("hello av"));
    ASSERT_TRUE(s.zone.Do("chat 2 32768 anyone up for a duel?"));
    ASSERT_TRUE(s.tmux.WaitForText("      Ava> anyone up for a duel?", In(5s))) << s.tmux.LastScreenText();
    // The line typed before the chat arrived is still on the input row untouched.
    EXPECT_EQ(s.Input(), "hello av") << "the half-typed line stays as it was";

    // Tab completes "av" against the player names.
    ASSERT_TRUE(s.tmux.Keys({"Tab"}));
    ASSERT_TRUE(s.tmux.WaitFor([](const auto& rows) { return Trimmed(rows.back()) == "hello Ava"; }, In(5s)))
        << s.tmux.LastScreenText();
    ASSERT_TRUE(s.tmux.Keys({"Enter"}));
    EXPECT_TRUE(s.zone.Event("^chat 1 kind=2 target=0 text=hello Ava$")) << s.zone.Transcript();
    EXPECT_TRUE(s.tmux.WaitForText("      Alice> hello Ava", In(5s))) << s.tmux.LastScreenText();
    // The input row is empty again after sending.
    EXPECT_EQ(s.Input(), "");
}

TEST(CliFullScreen, PageUpScrollsBackAndEndReturnsToTheNewest) {
    REQUIRE_TMUX();
    cFullScreen s;
    ASSERT_TRUE(s.ready) << s.tmux.LastScreenText();
    // Forty lines overflow the 24-row pane, so PageUp has something to go back to.
    for (int i = 1; i <= 40; ++i) ASSERT_TRUE(s.zone.Do("chat 0 65535 old line " + std::to_string(i)));
    ASSERT_TRUE(s.tmux.WaitForText("old line 40", In(5s))) << s.tmux.LastScreenText();

    ASSERT_TRUE(s.tmux.Keys({"PageUp"}));
    ASSERT_TRUE(s.tmux.WaitFor([](const auto& rows) { return HasRow(rows, "old line 10 ") && !HasRow(rows, "old line 40"); },
                               In(5s)))
        << s.tmux.LastScreenText();
    ASSERT_TRUE(s.zone.Do("chat 0 65535 the newest line"));
    // While scrolled back, a new line raises this notice instead of moving the view.
    ASSERT_TRUE(s.tmux.WaitForText("1 new line below (End)", In(5s))) << s.tmux.LastScreenText();
    EXPECT_FALSE(HasRow(s.tmux.LastScreen(), "the newest line")) << "the view holds its place";

    ASSERT_TRUE(s.tmux.Keys({"End"}));
    EXPECT_TRUE(s.tmux.WaitFor([](const auto& rows) { return HasRow(rows, "the newest line") && !HasRow(rows, "below (End)"); },
                               In(5s)))
        << s.tmux.LastScreenText();
}

TEST(CliFullScreen, AResizedTerminalIsLaidOutAnew) {
    REQUIRE_TMUX();
    cFullScreen s;
    ASSERT_TRUE(s.ready) << s.tmux.LastScreenText();
    ASSERT_TRUE(s.tmux.WaitForText("Total Users: 3", In(5s)));
    ASSERT_TRUE(s.tmux.Type("still here"));
    const struct {
        int cols, rows;
        bool list;
    } sizes[] = {{50, 16, false}, {100, 30, true}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cols << "x" << size.rows);
        ASSERT_TRUE(s.tmux.Resize(size.cols, size.rows));
        EXPECT_TRUE(s.tmux.WaitFor(
            [&](const auto& rows) {
                // The row count must equal the new height, the row above the input must begin with
                // the zone's local address, and the typed text must survive the resize.
                return int(rows.size()) == size.rows && rows[size_t(size.rows - 2)].rfind(" 127.0.0.1:", 0) == 0 &&
                       Trimmed(rows.back()) == "still here" && HasRow(rows, "Total Users: 3") == size.list &&
                       HasRow(rows, "Map File Download Complete");
            },
            In(5s)))
            << s.tmux.LastScreenText();
    }
}

TEST(CliFullScreen, ZoneTextIsShownInTheTerminalsCharacterSetAndTypedTextGoesBack) {
    REQUIRE_TMUX();
    cFullScreen s;
    ASSERT_TRUE(s.ready) << s.tmux.LastScreenText();
    // Windows-1252: e acute, the euro sign, a quotation mark at 0x9B (the
    // 8-bit CSI elsewhere), and an escape sequence a zone has no business sending.
    ASSERT_TRUE(s.zone.Do("chat 0 65535 caf\xE9 \x80 \x9B" "31m \x1b[2J end"));
    // The same text expected in UTF-8; the escape byte shows as '?', so the sequence does not
    // clear the screen.
    ASSERT_TRUE(s.tmux.WaitForText("caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\xBA" "31m ?[2J end", In(5s))) << s.tmux.LastScreenText();
    ASSERT_TRUE(s.tmux.Type("\xC3\xA7" "a va \xE2\x82\xAC"));
    ASSERT_TRUE(s.tmux.Keys({"Enter"}));
    // The zone logs bytes outside ASCII as "\x" escapes, and the regex doubles the backslash, so
    // the typed UTF-8 must arrive as single bytes.
    EXPECT_TRUE(s.zone.Event("^chat 1 kind=2 target=0 text=\\\\xe7a va \\\\x80$")) << s.zone.Transcript();
}

TEST(CliFullScreen, LineModeOnATerminalConvertsZoneTextToo) {
    REQUIRE_TMUX();
    cTempDir tmp;
    cZone zone;
    ASSERT_TRUE(zone.Ready());
    // "--plain" forces line mode inside the same kind of pane.
    cTmux tmux(tmp.Path(), "exec " + CliCommand(zone, tmp.Subdir("plain"), "Plain") + " --plain", kCols, kRows);
    ASSERT_TRUE(tmux.WaitForText("Map File Download Complete", In(10s))) << tmux.LastScreenText();
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0") << "line mode stays on the normal screen";
    ASSERT_TRUE(zone.Do("chat 0 65535 caf\xE9 \x9B" "31m \x1b[2J end"));
    EXPECT_TRUE(tmux.WaitForText("caf\xC3\xA9 \xE2\x80\xBA" "31m ?[2J end", In(5s))) << tmux.LastScreenText();
    ASSERT_TRUE(tmux.Type("\xC3\xA7" "a"));
    ASSERT_TRUE(tmux.Keys({"Enter"}));
    EXPECT_TRUE(zone.Event("^chat 1 kind=2 target=0 text=\\\\xe7a$")) << zone.Transcript();
}

TEST(CliFullScreen, ATerminalThatCannotHoldPanesGetsLineMode) {
    REQUIRE_TMUX();
    cTempDir tmp;
    cZone zone;
    ASSERT_TRUE(zone.Ready());
    cTmux tmux(tmp.Path(), "exec env TERM=dumb " + CliCommand(zone, tmp.Subdir("dumb"), "Dumb"), kCols, kRows);
    EXPECT_TRUE(tmux.WaitFor(
        [](const auto& rows) {
            return HasRow(rows, "murmur-cli: cannot drive the terminal type \"dumb\"; going on in line mode") &&
                   HasRow(rows, "Login Successfull.");
        },
        In(10s)))
        << tmux.LastScreenText();
    // With --tui it is an error instead.
    cTmux forced(tmp.Subdir("forced"),
                 "env TERM=dumb " + CliCommand(zone, tmp.Subdir("dumb2"), "Dumb2") + " --tui; echo \"exit status $?\"",
                 kCols, kRows);
    EXPECT_TRUE(forced.WaitForText("use --plain for line mode", In(5s))) << forced.LastScreenText();
    EXPECT_TRUE(forced.WaitForText("exit status 2", In(5s))) << forced.LastScreenText();
}

TEST(CliFullScreen, TheRegistrationFormIsAskedInsideTheScreen) {
    REQUIRE_TMUX();
    cTempDir tmp;
    cZone zone;
    ASSERT_TRUE(zone.Ready());
    // The zone is set before the client starts, so the form comes with the login.
    ASSERT_TRUE(zone.Do("logincode 1"));
    ASSERT_TRUE(zone.Do("registration on"));
    cTmux tmux(tmp.Path(), "exec " + CliCommand(zone, tmp.Subdir("new"), "Newbie"), kCols, kRows);
    ASSERT_TRUE(tmux.WaitForText("User Information", In(10s))) << tmux.LastScreenText();
    ASSERT_TRUE(tmux.Keys({"Enter"}));
    ASSERT_TRUE(tmux.WaitForText("EMail Address is Required", In(5s))) << tmux.LastScreenText();
    ASSERT_TRUE(tmux.Type("me@example.org"));
    // Tab moves to the next field, and the name is sent one key at a time.
    ASSERT_TRUE(tmux.Keys({"Tab", "R", "e", "a", "l", "Enter"}));
    // The pattern ends after the name's space; later fields are not checked.
    EXPECT_TRUE(zone.Event("^registration 1 email=me@example\\.org name=Real ")) << zone.Transcript();
    EXPECT_TRUE(tmux.WaitForText("Login Successfull.", In(5s))) << tmux.LastScreenText();
    EXPECT_FALSE(HasRow(tmux.LastScreen(), "User Information")) << "the form is gone from the screen";
}

TEST(CliFullScreen, EveryWayOutLeavesTheArenaAndGivesTheTerminalBack) {
    REQUIRE_TMUX();
    const struct {
        const char* how;
        std::vector<std::string> keys;  // typed, or
        int signal;                     // sent to murmur-cli
    } cases[] = {
        {"Ctrl+C", {"C-c"}, 0},
        {"Ctrl+D", {"C-d"}, 0},
        {"\\quit", {"\\quit", "Enter"}, 0},
        {"SIGTERM", {}, SIGTERM},
        {"SIGHUP", {}, SIGHUP},
    };
    cTempDir tmp;
    cZone zone;
    ASSERT_TRUE(zone.Ready());
    // Clients enter one after another, so n also matches the number the zone events carry for this
    // run.
    int client = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string n = std::to_string(++client);
        const std::string dir = tmp.Subdir("run" + n);
        // Keys: from a shell, whose prompt must come back clean. Signals: to
        // murmur-cli itself, whose exit status the shell then shows.
        const std::string name = "Quitter" + n;
        // Signal runs print the status and then sleep so the pane keeps it on screen; key runs
        // start a shell with a known prompt and type the client command into it.
        std::string command = c.signal ? CliCommand(zone, dir, name) + "; echo \"exit status $?\"; sleep 60"
                                       : "env PS1='prompt> ' sh";
        cTmux tmux(tmp.Subdir("tmux" + n), command, kCols, kRows);
        ASSERT_TRUE(tmux.Started());
        if (!c.signal) {
            ASSERT_TRUE(tmux.WaitForText("prompt>", In(5s))) << tmux.LastScreenText();
            // "clear" wipes the first prompt, so the later wait for "prompt>" can only match the
            // prompt printed after the client ends.
            ASSERT_TRUE(tmux.Type("clear; " + CliCommand(zone, dir, name)));
            ASSERT_TRUE(tmux.Keys({"Enter"}));
        }
        ASSERT_TRUE(zone.Event("^arena " + n + " name=0 ", In(10s))) << zone.Transcript();
        ASSERT_TRUE(tmux.WaitForText("Total Users", In(5s))) << tmux.LastScreenText();
        EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");

        if (c.signal) {
            // The pane's program is a shell here, so the client's pid is found through /proc.
            int pid = PidOf("--name " + name);
            ASSERT_GT(pid, 0);
            ::kill(pid, c.signal);
        } else if (c.keys.size() == 2) {
            ASSERT_TRUE(tmux.Type(c.keys[0]));
            ASSERT_TRUE(tmux.Keys({c.keys[1]}));
        } else {
            ASSERT_TRUE(tmux.Keys(c.keys));
        }
        EXPECT_TRUE(zone.Event("^leave " + n + " arena=0$")) << zone.Transcript();
        EXPECT_TRUE(zone.Event("^disconnect " + n + " reason=client$")) << zone.Transcript();

        if (c.signal) {
            // Status 0: each signal ends the client normally.
            EXPECT_TRUE(tmux.WaitForText("exit status 0", In(5s))) << tmux.LastScreenText();
            EXPECT_EQ(tmux.Format("#{alternate_on}"), "0") << "the terminal left the full screen";
            continue;
        }
        // The prompt is back on the normal screen, and the terminal echoes
        // and reads lines again.
        ASSERT_TRUE(tmux.WaitFor([](const auto& rows) { return HasRow(rows, "prompt>") && !HasRow(rows, "Total Users"); },
                                 In(5s)))
            << tmux.LastScreenText();
        EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
        // The cursor is visible again.
        EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
        // Arithmetic separates the echoed command from its output: "clean-42" appears only if the
        // shell read and ran the line.
        ASSERT_TRUE(tmux.Type("echo clean-$((6*7))"));
        ASSERT_TRUE(tmux.Keys({"Enter"}));
        EXPECT_TRUE(tmux.WaitFor(
            [](const auto& rows) { return HasRow(rows, "prompt> echo clean-$((6*7))") && HasRow(rows, "clean-42"); },
            In(5s)))
            << tmux.LastScreenText();
    }
}

// A terminal that goes away under the client (a dropped SSH session: the
// terminal hangs up, and a hung-up terminal reads as ready for ever): it
// leaves the arena, disconnects and ends, rather than spinning on.
TEST(CliFullScreen, ATerminalThatGoesAwayEndsTheClient) {
    REQUIRE_TMUX();
    cTempDir tmp;
    cZone zone;
    ASSERT_TRUE(zone.Ready());
    auto tmux = std::make_unique<cTmux>(tmp.Subdir("tmux"), "exec " + CliCommand(zone, tmp.Subdir("run"), "Dropped"),
                                        kCols, kRows);
    ASSERT_TRUE(tmux->Started());
    ASSERT_TRUE(zone.Event("^arena 1 name=0 ", In(10s))) << zone.Transcript();
    ASSERT_TRUE(tmux->WaitForText("Total Users", In(5s))) << tmux->LastScreenText();
    // Read while the server is alive; exec made this pid murmur-cli itself.
    const int pid = tmux->PanePid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(tmux->KillServer());
    EXPECT_TRUE(zone.Event("^leave 1 arena=0$")) << zone.Transcript();
    EXPECT_TRUE(zone.Event("^disconnect 1 reason=client$")) << zone.Transcript();
    const auto deadline = In(5s);
    while (::kill(pid, 0) == 0 && e2e::Clock::now() < deadline) zone.Event("^never$", In(50ms));
    EXPECT_NE(::kill(pid, 0), 0) << "murmur-cli is still running";
    // A client that did not end is killed so it does not outlive the test.
    if (::kill(pid, 0) == 0) ::kill(pid, SIGKILL);
}

}  // namespace
}  // namespace clitest
