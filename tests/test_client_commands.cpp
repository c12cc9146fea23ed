// The client's own "?" commands: which lines they take, what they answer,
// and the near misses that go to the zone instead.
#include <string>
#include <vector>

#include "support/ChatTestHelpers.h"

namespace {

using chattest::cSentChat;
using chattest::TestColour;

// Fixture for the client's "?" commands: SetUp places each test in an arena with Bob and Carl
// present before anything runs.
class ClientCommandTest : public chattest::ChatTest {
protected:
    void SetUp() override { InArenaWithBobAndCarl(); }

    // Runs a command and returns its answer lines; each must be a client line.
    std::vector<String> Run(const char* line, bool expectHandled = true) {
        // RunClientCommand reports whether the client took the line itself; a mismatch with
        // expectHandled prints the line, so each step of a table run is identifiable.
        EXPECT_EQ(core->RunClientCommand(line, "Bob"), expectHandled) << line;
        // Every entry of ui.appended is checked for the client kind and for the colour the test
        // palette maps from ClientColor, so an answer printed in any other style fails the step.
        for (const cAppended& a : ui.appended) {
            EXPECT_EQ(a.kind, kClient) << line;
            EXPECT_EQ(a.colour, TestColour(ClientColor)) << line;
        }
        // The answer is whatever TakeShown yields after the command, compared whole, order
        // included.
        return TakeShown();
    }
};

// The exact help text, tabs, spellings and the blank separator line included: 22 entries, which
// the first assertion below counts before comparing them.
const std::vector<String> kHelp = {
    "HELP: Murmur v2 Brisk Edition Help Information",
    " = Toggle Recieving of Message Type On/Off =",
    "-  ?nopubchat\t-   Public Chat.",
    "-  ?noteamchat\t-   Team Chat.",
    "-  ?nowarnings\t-   Sysop Warning Messages.",
    "-  ?nochat {#}\t-   Chat Channel. (ex: '?nochat 1')",
    "-  ?nomodmsg\t-    Mod Messages (ex: ?host or ?help)",
    "-  ?noarenachat\t-   Arena Chat (?lag, ?chat and many others use Arena Messages).",
    "-  ?msgstats\t-    Show Toggle Status of Message Recieving.",
    "",
    "-  ?clag\t-    Display Client Lag Info.",
    "-  ?bwinfo\t-    Display Bandwidth Info.",
    "-  ?arena\t-    Display Arenas. {} = Your Arena.",
    "-  ?nleave\t-    Toggle Notify when players Leave.",
    "-  ?nenter\t-    Toggle Notify when players Enter.",
    "-  ?ndeath\t-    Toggle Notify when Players Die.",
    "-  ?go {#/arena}\t-    Jump to Public or Private Arena.",
    "-  ?away {message}\t-    Toggle Away Message.",
    "-  ?log       [file]\t-    Start Logging.",
    "-  ?logbuffer [file]\t-    Log Buffer and Start Logging.",
    "-  ?ignore {name}\t-    Temporary Ignore {name}. (Blank = Display List)",
    "-  ?pignore {name}\t-    Perminent Ignore {name}. (Blank = Display List)",
};

TEST_F(ClientCommandTest, HelpIsTwentyTwoLinesExactly) {
    std::vector<String> help = Run("?help");
    // Checking the count first stops the test before the element comparison when the sizes differ,
    // giving a shorter failure message.
    ASSERT_EQ(help.size(), 22u);
    EXPECT_EQ(help, kHelp);
}

// One command line, whether RunClientCommand must take it, and the exact lines it must answer with
// (empty when it prints nothing).
struct Step {
    const char* line;
    bool handled;
    std::vector<String> answer;
};

// One session of commands in order: toggles answer according to the state
// the earlier steps left behind.
const Step kSession[] = {
    {"?nopubchat", true, {"Public Chat Disabled."}},
    {"?nopubchat", true, {"Public Chat Enabled."}},
    {"?noteamchat", true, {"Team Chat Disabled."}},
    {"?nowarnings", true, {"Server Warnings are Disabled."}},
    {"?nomodmsg", true, {"Moderator Messages are Disabled."}},
    {"?noarenachat", true, {"Arena Messages are Disabled."}},
    {"?msgstats",
     true,
     {"Public Chat is Enabled", "Team Chat is Disabled", "Server Warnings are Disabled",
      "Moderator Messages are Disabled", "Arena Messages are Disabled"}},
    {"?nochat", true, {}},
    {"?nochat 3", true, {"Channel 3 is now Disabled."}},
    {"?nochat 10", true, {"Channel 10 is now Disabled."}},
    {"?nochat", true, {"Channel 3 is Disabled.", "Channel 10 is Disabled."}},
    {"?nochat 3", true, {"Channel 3 is now Enabled."}},
    {"?nochat 0", true, {}},
    {"?nochat 11", true, {}},
    {"?nochat x", true, {}},
    {"?nochatx", false, {}},
    {"?nochat ", false, {}},
    {"?nochat_3", false, {}},
    {"?chanalarm", true, {}},
    {"?chanalarm 2", true, {"Alarm for Channel 2 is now Enabled."}},
    {"?chanalarm", true, {"An alarm has been set for Channel 2."}},
    {"?chanalarm 2", true, {"Alarm for Channel 2 is now Disabled."}},
    {"?chanalarm 0", true, {}},
    {"?chanalarm ", false, {}},
    {"?nleave", true, {"Player Leave Notify Enabled."}},
    {"?nleave", true, {"Player Leave Notify Disabled."}},
    {"?nenter", true, {"Player Enter Notify Enabled."}},
    {"?ndeath", true, {"Player Death Notify Enabled."}},
    {"?logbuffer", true, {"Use \"?log\" to determine status of Logging. Use \"?log off\" to stop Logging."}},
    {"?logbuffer ", false, {}},
    {"?log", true, {"Logging is Disabled."}},
    {"?log ", false, {}},
    {"?log off.txt", true, {"Logging Started on File: off.txt", "Use \"?log off\" to turn it off."}},
    {"?log", true, {"Logging is Enabled."}},
    {"?log OFF", true, {"Logging Stopped."}},
    {"?log", true, {"Logging is Disabled."}},
    {"?logbuffer buf",
     true,
     {"Logging Buffer to File: buf", "Logging Started on File: buf", "Use \"?log off\" to turn it off."}},
    {"?log off", true, {"Logging Stopped."}},
    {"?log off", true, {"Logging Stopped."}},
    {"?away", true, {"Away is now Off"}},
    {"?away brb, back soon", true, {"Away Message is set to brb, back soon "}},
    {"?away ", false, {}},
    {"?awayx", false, {}},
    {"?ignore", true, {"Temp Ignores:"}},
    {"?ignore Bob", true, {"Added (bob) to Temp Ignore."}},
    {"?ignore Al", true, {"Added (al) to Temp Ignore."}},
    {"?ignore", true, {"Temp Ignores:  al, bob"}},
    {"?ignore ", false, {}},
    {"?pignore", true, {"Perm Ignores:"}},
    {"?pignore Zed", true, {"Added (zed) to Temp Ignore."}},
    {"?pignore", true, {"Perm Ignores:  zed"}},
    {"?pignore ", false, {}},
    {"?viewmods", true, {"Zone Moderators:"}},
    {"?viewmods please", true, {"Zone Moderators:"}},
    {"?HELP", false, {}},
    {"?help ", false, {}},
    {"?arena", false, {}},
    {"?chat a,b", false, {}},
    {"?goo", false, {}},
    {"?go ", false, {}},
    {"", false, {}},
    {"hello", false, {}},
};

// Runs the whole session in order and then checks the flags it leaves behind, so a toggle that
// answers correctly but stores the wrong state still fails.
TEST_F(ClientCommandTest, EveryCommandAndItsNearMisses) {
    for (const Step& s : kSession) {
        // SCOPED_TRACE tags every failure inside the loop with the command line being run.
        SCOPED_TRACE(s.line);
        EXPECT_EQ(Run(s.line, s.handled), s.answer);
    }
    // ?nopubchat was toggled twice and ends off, while ?noteamchat, ?nowarnings, ?nomodmsg and
    // ?noarenachat were each toggled once and end on.
    const cChatFlags& f = core->State();
    EXPECT_FALSE(f.noPublic);
    EXPECT_TRUE(f.noTeam && f.noServer && f.noModMsg && f.noArena);
    // Channel 10 was disabled once; channel 3 was disabled then enabled; the alarm on channel 2
    // was set and then cleared.
    EXPECT_TRUE(f.channelOff[10]);
    EXPECT_FALSE(f.channelOff[3]);
    EXPECT_FALSE(f.channelAlarm[2]);
    // ?nleave ran twice and ends off; ?nenter and ?ndeath ran once and end on.
    EXPECT_TRUE(f.notifyEnter && f.notifyDeath);
    EXPECT_FALSE(f.notifyLeave);
    // The message is stored without the trailing space that the confirmation line shows.
    EXPECT_TRUE(f.away);
    EXPECT_EQ(f.awayMessage, "brb, back soon");
    // Log files go under Logs/ with ".htm" appended. "?log off.txt" started a log named off.txt,
    // because only the bare word "off" (in either case, as "?log OFF" shows) stops logging.
    EXPECT_TRUE(Exists(tmp.File("Logs/off.txt.htm")));
    EXPECT_TRUE(Exists(tmp.File("Logs/buf.htm")));
    // Commands never talk to the zone themselves.
    EXPECT_TRUE(SentChats().empty());
}

// Each step the client refused, except the empty line, is typed as the user would type it and must
// leave as exactly one chat carrying the line unchanged.
TEST_F(ClientCommandTest, UnmatchedLinesGoToTheZoneAsPublicChat) {
    for (const Step& s : kSession) {
        if (s.handled || *s.line == '\0') continue;
        SCOPED_TRACE(s.line);
        // Typed lines leave at a pace: one interval apart, each goes at once.
        clock.Advance(cOutgoingQueue::kIntervalMs);
        core->SubmitLine(s.line, "");
        // Each pass expects exactly one chat, its own line. SentChats must therefore report only
        // what went out since the previous call.
        EXPECT_EQ(SentChats(), (std::vector<cSentChat>{{2, 0, s.line}}));
    }
}

// A fresh state has no away message. A bare ?away reports Off, leaves away false, and still stores
// "away" as the message.
TEST_F(ClientCommandTest, AwayWithoutMessageResetsItToAway) {
    EXPECT_EQ(core->State().awayMessage, "");
    EXPECT_EQ(Run("?away"), std::vector<String>{"Away is now Off"});
    EXPECT_FALSE(core->State().away);
    EXPECT_EQ(core->State().awayMessage, "away");
}

TEST_F(ClientCommandTest, GoChangesArena) {
    struct Case {
        const char* line;
        uint16_t arenaField;  // offset 8 of the arena entry packet
        const char* said;
    } cases[] = {
        {"?go", 0xFFFF, "Moving to Public (Default)"},
        {"?go 3", 3, "Moving to Public 3"},
        {"?go duel", 0xFFFD, "Moving to Arena: duel"},
    };
    // The fixture's arena entry is repeated for each case and the earlier answers cleared, so
    // every case starts with Bob and Carl present and no lines shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InArenaWithBobAndCarl();
        ui.appended.clear();
        EXPECT_TRUE(core->RunClientCommand(c.line, ""));
        // Exactly two game packets go out, leave then enter. The 16-bit field at offset 8 of the
        // enter packet is 0xFFFF for no argument, the number itself for a digit, and 0xFFFD for a
        // name.
        std::vector<cSSPacket> sent = SentGame();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].GetU8(0), 0x02);  // leave
        EXPECT_EQ(sent[1].GetU8(0), 0x01);  // enter
        EXPECT_EQ(sent[1].GetU16(8), c.arenaField);
        EXPECT_EQ(TakeShown(), std::vector<String>{c.said});
        // After the move no players are known and the client's own id reads 0xFFFF.
        EXPECT_TRUE(core->Players().empty());
        EXPECT_EQ(core->OwnPlayerId(), 0xFFFF);
    }
}

// Right-aligns n with spaces to a width of six and never cuts it: 515 gives "   515", and 1234567
// stays "1234567".
std::string Pad6(uint32_t n) {
    std::string s = std::to_string(n);
    // The size check keeps 6 - s.size() from wrapping around as an unsigned value when the number
    // has more than six digits.
    return std::string(s.size() < 6 ? 6 - s.size() : 0, ' ') + s;
}

TEST_F(ClientCommandTest, LagAndBandwidthFigures) {
    // Two sync answers, 12 and 20 hundredths after their requests.
    Feed(core::SyncResponse(clock.NowMs() / 10 - 12, 0));
    Feed(core::SyncResponse(clock.NowMs() / 10 - 20, 0));
    EXPECT_EQ(Run("?clag"), std::vector<String>{"PING Current:200 ms  Average:140 ms  Low:120 ms  High:200 ms"});

    // The expected lines are built from the connection's own figures through Pad6, so this checks
    // layout and padding, not the byte counts. The assertion that the highest receive figure is
    // above zero keeps the check from passing on all-zero figures.
    Ticks(110);  // one statistics period with the traffic above in it
    Ticks(100);  // and a quieter one
    const cSSConnection& c = Conn();
    ASSERT_GT(c.HighestReceive(), 0u);
    EXPECT_EQ(Run("?bwinfo"),
              (std::vector<String>{
                  "Current ( Send: " + Pad6(c.CurrentSend()) + "   Recv: " + Pad6(c.CurrentReceive()) + " ) in B/s",
                  "Highest ( Send: " + Pad6(c.HighestSend()) + "   Recv: " + Pad6(c.HighestReceive()) + " ) in B/s",
              }));
}

}  // namespace
