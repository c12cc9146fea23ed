// What runs on every arena entry: channels joined, the user's auto-commands
// with their keywords and skip rules, the lists read again; and the three
// time texts.
#include <string>
#include <vector>

#include "chat/TimeTexts.h"
#include "support/ChatTestHelpers.h"

namespace {

using chattest::cSentChat;

// Each test starts in an arena with Bob and Carl present; EnterArena replays the zone's 0x02 to
// run the entry actions again.
class AutoCommandTest : public chattest::ChatTest {
protected:
    void SetUp() override { InArenaWithBobAndCarl(); }

    // The zone says the client is in the game: the entry actions run.
    void EnterArena() { Game(cSSPacket{0x02}); }
};

TEST_F(AutoCommandTest, FirstEntrySwitchesAndLogsAndTheNextSkipsAll) {
    // The commands are split on "/". "<date>" becomes chattest::kDate, so the log goes to
    // Logs/chat<kDate>.htm under the program directory.
    config.SetAutoCommands("?nopubchat/?nenter/?log chat<date>");
    const std::string logName = std::string("chat") + chattest::kDate + ".htm";

    EnterArena();
    EXPECT_EQ(TakeShown(), (std::vector<String>{"Public Chat Disabled.", "Player Enter Notify Enabled.",
                                                String("Logging Started on File: chat") + chattest::kDate,
                                                "Use \"?log off\" to turn it off."}));
    EXPECT_TRUE(core->State().noPublic);
    EXPECT_TRUE(core->State().notifyEnter);
    ASSERT_TRUE(core->IsLogging());
    EXPECT_EQ(core->Log().Path(), tmp.Dir() + String("Logs/") + String(logName));
    EXPECT_TRUE(SentChats().empty());
    // Kept to compare with the file after the second entry: an unchanged file proves logging was
    // not restarted.
    const std::string logged = LogFile(logName);
    EXPECT_NE(logged.find("Use \"?log off\" to turn it off."), std::string::npos);

    // Each toggle is already in its state, so all three are skipped: nothing is shown, sent, or
    // written to the log.
    EnterArena();
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_TRUE(core->State().noPublic);
    EXPECT_TRUE(core->State().notifyEnter);
    EXPECT_TRUE(core->IsLogging());
    EXPECT_EQ(LogFile(logName), logged);  // not restarted
    EXPECT_TRUE(SentChats().empty());
}

struct SplitCase {
    const char* commands;
    std::vector<cSentChat> sent;
    std::vector<String> shown;
};

// Only the lowercase keywords "<date>" and "<time>" are replaced, even when directly next to
// another keyword. "<DATE>", "<TIME>" and "<Time>" stay as written.
TEST_F(AutoCommandTest, SplittingAndKeywords) {
    const SplitCase cases[] = {
        {"", {}, {}},
        {"hello <DATE> <date> <time> <TIME> <Time><date>",
         {{2, 0, String("hello <DATE> ") + chattest::kDate + " " + chattest::kTime + " <TIME> <Time>" + chattest::kDate}},
         {}},
        // Lines for the zone go without echo, by the outgoing rules.
        {"?arena/'team/:Zed:psst/;2;chan", {{2, 0, "?arena"}, {3, 0, "team"}, {7, 0, ":Zed:psst"}, {9, 0, ";2;chan"}}, {}},
        // A leading "/" stays with the first command: a private message
        // with nobody selected.
        {"/hi/?nenter", {}, {"No User Selected for Private Message.", "Player Enter Notify Enabled."}},
        {"/", {}, {"No User Selected for Private Message."}},
        // Empty pieces are commands of their own.
        {"a//b", {{2, 0, "a"}, {2, 0, ""}, {2, 0, "b"}}, {}},
        {"a/", {{2, 0, "a"}, {2, 0, ""}}, {}},
        {"?nenter/?away back at <time>", {}, {"Player Enter Notify Enabled.",
                                              String("Away Message is set to back at ") + chattest::kTime + " "}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.commands);
        // Resetting the flags keeps an earlier case from making a toggle skip. Without it, the
        // "?nenter" of the last case would be skipped after "/hi/?nenter" had set it.
        core->State() = cChatFlags{};
        config.SetAutoCommands(c.commands);
        core->RunAutoCommands();
        EXPECT_EQ(SentChats(), c.sent);
        EXPECT_EQ(TakeShown(), c.shown);
    }
}

const char* const kToggles =
    "?nopubchat/?noarenachat/?noteamchat/?nowarnings/?nomodmsg/?nochat 3/?nenter/?nleave/?ndeath/"
    "?away gone/?log first/?logbuffer second/?away";

// The first run shows twelve lines. "?logbuffer second" is skipped because logging is already on,
// so Logs/second.htm never appears. The final "?away" is skipped because away is already set.
TEST_F(AutoCommandTest, TogglesRunOnceAndAreSkippedWhileInTheirState) {
    config.SetAutoCommands(kToggles);
    core->RunAutoCommands();
    EXPECT_EQ(TakeShown(),
              (std::vector<String>{"Public Chat Disabled.", "Arena Messages are Disabled.", "Team Chat Disabled.",
                                   "Server Warnings are Disabled.", "Moderator Messages are Disabled.",
                                   "Channel 3 is now Disabled.", "Player Enter Notify Enabled.",
                                   "Player Leave Notify Enabled.", "Player Death Notify Enabled.",
                                   "Away Message is set to gone ", "Logging Started on File: first",
                                   "Use \"?log off\" to turn it off."}));
    // "?logbuffer second" and the last "?away" came after their state was set.
    EXPECT_FALSE(Exists(tmp.File("Logs/second.htm")));
    EXPECT_TRUE(core->State().away);

    // A second run finds every toggle in its state: nothing is shown or sent, and every flag
    // holds. The away message is stored without the trailing blank the shown line has.
    core->RunAutoCommands();
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_TRUE(SentChats().empty());
    const cChatFlags& f = core->State();
    EXPECT_TRUE(f.noPublic && f.noArena && f.noTeam && f.noServer && f.noModMsg && f.channelOff[3]);
    EXPECT_TRUE(f.notifyEnter && f.notifyLeave && f.notifyDeath && f.away);
    EXPECT_EQ(f.awayMessage, "gone");
}

TEST_F(AutoCommandTest, NochatWithoutNumberIsNeverSkipped) {
    core->State().channelOff[3] = true;
    // Four commands show only two lines. "?nochat 3" is skipped because channel 3 is already off,
    // so it is not flipped back on.
    config.SetAutoCommands("?nochat/?nochat 3/?nochat 4/?nochat x");
    core->RunAutoCommands();
    EXPECT_EQ(TakeShown(), (std::vector<String>{"Channel 3 is Disabled.", "Channel 4 is now Disabled."}));
    EXPECT_TRUE(core->State().channelOff[3]);
}

TEST_F(AutoCommandTest, NochatNumberIsReadAsTheCommandReadsIt) {
    // A blank before the next "/" (or two after the word) still names the
    // channel the command toggles, so a re-entry must not flip it back.
    config.SetAutoCommands("?nochat 3 /?nochat  4");
    // "?nochat 3 " and "?nochat  4" both read as channels 3 and 4, so the second run skips both
    // and shows nothing.
    core->RunAutoCommands();
    EXPECT_EQ(TakeShown(), (std::vector<String>{"Channel 3 is now Disabled.", "Channel 4 is now Disabled."}));
    core->RunAutoCommands();
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_TRUE(core->State().channelOff[3] && core->State().channelOff[4]);
}

TEST_F(AutoCommandTest, ChannelsAreJoinedFirstWithoutEcho) {
    const struct {
        const char* chats;
        std::vector<cSentChat> sent;
    } cases[] = {
        {"", {{2, 0, "hello"}}},
        {"1,2,3", {{2, 0, "?chat 1,2,3"}, {2, 0, "hello"}}},
    };
    // "hello" is not a toggle, so it is sent on every entry. The "?chat 1,2,3" join goes before
    // it, and nothing is echoed to the screen.
    config.SetAutoCommands("hello");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chats);
        config.SetChats(c.chats);
        EnterArena();
        EXPECT_EQ(SentChats(), c.sent);
        EXPECT_TRUE(ui.appended.empty());
    }
}

TEST_F(AutoCommandTest, ListsAreReadAgainAfterTheAutoCommands) {
    WriteFile(tmp.File("ignore.txt"), "bob\r\n");
    WriteFile(tmp.File("moderate.txt"), "Mod\r\n");
    config.SetAutoCommands("?viewmods/?pignore");
    // The auto-commands run before the lists are read again, so the first entry shows both lists
    // empty. The second entry shows what the first entry read ("Mod", "bob") and then adds carl.
    EnterArena();
    EXPECT_EQ(TakeShown(), (std::vector<String>{"Zone Moderators:", "Perm Ignores:"}));
    EXPECT_TRUE(core->Ignores().IsIgnored("Bob"));
    WriteFile(tmp.File("ignore.txt"), "carl\r\n");
    EnterArena();
    EXPECT_EQ(TakeShown(), (std::vector<String>{"Zone Moderators:  Mod", "Perm Ignores:  bob"}));
    // Bob is still ignored after ignore.txt has changed to carl, and the lowercase file entries
    // match the capitalised names.
    EXPECT_TRUE(core->Ignores().IsIgnored("Bob"));
    EXPECT_TRUE(core->Ignores().IsIgnored("Carl"));
}

// Dates are MM-DD-YY with a two-digit year (2000 gives "00"), times are [HH-MM], and stamps are
// [HH:MM] followed by a blank. tm_year counts from 1900 and tm_mon from 0.
TEST(TimeTexts, PicturesWithZeroPaddedFields) {
    struct Case {
        int year, month, day, hour, minute;
        const char *date, *time, *stamp;
    } cases[] = {
        {2009, 1, 2, 5, 7, "(01-02-09)", "[05-07]", "[05:07] "},
        {2023, 11, 14, 22, 13, "(11-14-23)", "[22-13]", "[22:13] "},
        {2000, 12, 31, 0, 0, "(12-31-00)", "[00-00]", "[00:00] "},
        {2099, 7, 4, 23, 59, "(07-04-99)", "[23-59]", "[23:59] "},
    };
    for (const Case& c : cases) {
        std::tm t{};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        EXPECT_EQ(DateText(t), c.date);
        EXPECT_EQ(TimeText(t), c.time);
        EXPECT_EQ(StampText(t), c.stamp);
    }
}

TEST(TimeTexts, LocalTimeOfTheFixedClock) {
    chattest::cUtcZone utc;
    // While utc is alive, the texts for 1700000000 must equal the kDate, kTime and kStamp
    // constants the auto-command tests expect.
    std::tm t = LocalTime(1700000000);
    EXPECT_EQ(DateText(t), chattest::kDate);
    EXPECT_EQ(TimeText(t), chattest::kTime);
    EXPECT_EQ(StampText(t), chattest::kStamp);
}

}  // namespace
