// The HTML log, byte for byte: header, one line per view line in its colour,
// escaping, time stamps, the buffer copy, restarts and the closing line.
#include <string>
#include <vector>

#include "chat/ChatLog.h"
#include "support/ChatTestHelpers.h"

namespace {

using chattest::TestColour;

// Every log file starts with these two CRLF-terminated lines. kTail is added only when a log is
// closed, by "?log off" or by destroying the core, and not when another log replaces it.
const std::string kHead =
    "<html><head><title> Title </title></head>\r\n"
    "<body text=\"#FFFFFF\" bgcolor=\"#000000\">\r\n";
const std::string kTail = "</body></html>\r\n";

// Colours of the test slots as the log writes them (RRGGBB).
const std::string kClientHex = "3A2A1A";  // slot 10: 0x001A2A3A
const std::string kArenaHex = "302010";   // slot 0:  0x00102030
const std::string kPublicHex = "322212";  // slot 2:  0x00122232
const std::string kChannelHex = "FF8000";  // slot 9 keeps its default 0x000080FF

// Builds the expected HTML for one shown line, with the text already escaped and in the given
// RRGGBB colour. Passing newLine as false drops the leading <br>, which is how a message follows
// its time stamp on the same rendered line.
std::string Line(const std::string& hex, const std::string& text, bool newLine = true) {
    return std::string(newLine ? "<br>" : "") + "<font size=\"2\" face=\"Tahoma\" color=\"#" + hex + "\"><b>" + text +
           "</b></font>\r\n";
}

const std::string kUseLogOff = "Use \"?log off\" to turn it off.";

class ChatLogTest : public chattest::ChatTest {
protected:
    void SetUp() override {
        InArenaWithBobAndCarl();
        // kChannelHex assumes slot 9 still has its default colour, so stop here if the fixture
        // changed it.
        ASSERT_EQ(config.Color(ChannelColor), 0x000080FFu);
    }
    std::vector<String> Run(const char* line) {
        EXPECT_TRUE(core->RunClientCommand(line, ""));
        return TakeShown();
    }
    // A bare "?log" answers with one status line. Any other count yields "?", so the comparison
    // fails visibly instead of indexing past the end.
    std::string LoggingIs() {
        std::vector<String> answer = Run("?log");
        return answer.size() == 1 ? answer[0].str() : std::string("?");
    }
};

// HexColour writes the lowest byte first and ignores the top byte. For example, 0x000080FF gives
// FF, 80, 00, so "FF8000", and 0xFF010203 gives "030201".
TEST(ChatLogText, ColoursAreRedGreenBlueInCapitals) {
    const struct {
        uint32_t colour;
        const char* hex;
    } cases[] = {
        {0x000080FF, "FF8000"}, {0x00ABCDEF, "EFCDAB"}, {0x00000000, "000000"}, {0xFF010203, "030201"},
    };
    for (const auto& c : cases) EXPECT_EQ(cChatLog::HexColour(c.colour), c.hex);
}

// Only < and > become entities and & is left alone, so an existing "&amp;" passes through. Spaces
// are replaced in pairs, so a single space stays plain and three spaces become two &nbsp; and then
// one plain space. A tab becomes four &nbsp;.
TEST(ChatLogText, EscapingOrder) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"a<b>c", "a&lt;b&gt;c"},
        {"<<>>", "&lt;&lt;&gt;&gt;"},
        {"a b", "a b"},
        {"a  b", "a&nbsp;&nbsp;b"},
        {"a   b", "a&nbsp;&nbsp; b"},
        {"a    b", "a&nbsp;&nbsp;&nbsp;&nbsp;b"},
        {"\t", "&nbsp;&nbsp;&nbsp;&nbsp;"},
        {" \t ", " &nbsp;&nbsp;&nbsp;&nbsp; "},
        {"&amp; & <", "&amp; & &lt;"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cChatLog::Escape(c.text), c.escaped) << c.text;
}

// Sends one line from each colour source through an open log. The arena line exercises both
// escaping rules. The public line from player 7 gains the padded "      Bob> " prefix, whose six
// spaces become six &nbsp;. AddLine with kind 12 is written in the client colour.
TEST_F(ChatLogTest, FileBytesForAFixedSequence) {
    EXPECT_EQ(Run("?log test"), (std::vector<String>{"Logging Started on File: test", kUseLogOff.c_str()}));
    core->ShowChat("a<b>c   d\te&f", kArena, 0xFFFF);
    core->ShowChat("hi", kPublic, 7);
    core->ShowChat("3:Bob> x", kChannel, 7);
    core->AddLine("odd kind", 12, true);
    ui.appended.clear();
    const std::string body = kHead + Line(kClientHex, "Logging Started on File: test") + Line(kClientHex, kUseLogOff) +
                             Line(kArenaHex, "a&lt;b&gt;c&nbsp;&nbsp; d&nbsp;&nbsp;&nbsp;&nbsp;e&f") +
                             Line(kPublicHex, "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Bob&gt; hi") +
                             Line(kChannelHex, "3:Bob&gt; x") + Line(kClientHex, "odd kind");
    // Every line is on the disk while the log is still open.
    EXPECT_EQ(LogFile("test.htm"), body);
    // Closing appends kTail but does not log its own "Logging Stopped." line, and chat shown
    // afterwards does not reach the file.
    EXPECT_EQ(Run("?log off"), std::vector<String>{"Logging Stopped."});
    EXPECT_EQ(LogFile("test.htm"), body + kTail);
    core->ShowChat("after", kArena, 0xFFFF);
    EXPECT_EQ(LogFile("test.htm"), body + kTail);
}

// With time stamps on, each log line gets a stamp line of its own in client colour. The message
// then follows without <br>, so stamp and text render side by side.
TEST_F(ChatLogTest, TimeStampAndMessageShareOneHtmlLine) {
    config.SetTimeStamps(1);
    Run("?log ts");
    core->ShowChat("hi", kPublic, 7);
    EXPECT_EQ(LogFile("ts.htm"), kHead + Line(kClientHex, chattest::kStamp) +
                                     Line(kClientHex, "Logging Started on File: ts", false) +
                                     Line(kClientHex, chattest::kStamp) + Line(kClientHex, kUseLogOff, false) +
                                     Line(kClientHex, chattest::kStamp) +
                                     Line(kPublicHex, "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Bob&gt; hi", false));
}

// ?logbuffer first writes the lines already in the view, each with the colour and stamp it had
// when shown, then its own answer lines, and then keeps logging. "first" carries a stamp because
// stamps were on when it was shown, while "plain" and the later lines carry none.
TEST_F(ChatLogTest, LogBufferCopiesTheViewFirst) {
    core->AddLine("", kClient, true);
    config.SetTimeStamps(1);
    core->ShowChat("first", kArena, 0xFFFF);
    config.SetTimeStamps(0);
    core->AddLine("plain", kPublic, true);
    ui.Reset();
    EXPECT_EQ(Run("?logbuffer buf"), (std::vector<String>{"Logging Buffer to File: buf", "Logging Started on File: buf",
                                                           kUseLogOff.c_str()}));
    core->ShowChat("after", kArena, 0xFFFF);
    EXPECT_EQ(LogFile("buf.htm"), kHead + Line(kClientHex, "Connecting to IP:( 127.0.0.1 ) Port:( 5000 )") + Line(kClientHex, "Login Successfull.") +
                                      Line(kClientHex, "") + Line(kClientHex, chattest::kStamp) +
                                      Line(kArenaHex, "first", false) + Line(kPublicHex, "plain") +
                                      Line(kClientHex, "Logging Buffer to File: buf") +
                                      Line(kClientHex, "Logging Started on File: buf") + Line(kClientHex, kUseLogOff) +
                                      Line(kArenaHex, "after"));
}

// The fixture's connection lines were shown before stamps were turned on, so they stay unstamped
// in the copy. Each later line, including the command's answers, gets its own stamp line.
TEST_F(ChatLogTest, LogBufferWithTimeStampsOn) {
    config.SetTimeStamps(1);
    core->ShowChat("first", kArena, 0xFFFF);
    Run("?logbuffer buf");
    const std::string stamp = Line(kClientHex, chattest::kStamp);
    EXPECT_EQ(LogFile("buf.htm"), kHead + Line(kClientHex, "Connecting to IP:( 127.0.0.1 ) Port:( 5000 )") + Line(kClientHex, "Login Successfull.") + stamp +
                                      Line(kArenaHex, "first", false) + stamp +
                                      Line(kClientHex, "Logging Buffer to File: buf", false) + stamp +
                                      Line(kClientHex, "Logging Started on File: buf", false) + stamp +
                                      Line(kClientHex, kUseLogOff, false));
}

// Reopening the same name truncates the file, so "one" is gone and no kTail is written between the
// two sessions.
TEST_F(ChatLogTest, SameNameTwiceRestartsTheFile) {
    Run("?log test");
    core->ShowChat("one", kArena, 0xFFFF);
    Run("?log test");
    const std::string restarted =
        kHead + Line(kClientHex, "Logging Started on File: test") + Line(kClientHex, kUseLogOff);
    EXPECT_EQ(LogFile("test.htm"), restarted);
    Run("?log off");
    EXPECT_EQ(LogFile("test.htm"), restarted + kTail);
}

// Switching from a to b leaves a.htm without its closing line, and b.htm gets kTail only when the
// core is destroyed.
TEST_F(ChatLogTest, ANewLogLeavesTheOldOneWithoutItsClosingLine) {
    Run("?log a");
    core->ShowChat("x", kArena, 0xFFFF);
    Run("?log b");
    const std::string started = Line(kClientHex, "Logging Started on File: %") + Line(kClientHex, kUseLogOff);
    // Fills the % in the shared start lines with the log's name.
    auto with = [&](const std::string& name) {
        std::string s = started;
        s.replace(s.find('%'), 1, name);
        return s;
    };
    EXPECT_EQ(LogFile("a.htm"), kHead + with("a") + Line(kArenaHex, "x"));
    core->ShowChat("y", kArena, 0xFFFF);
    core.reset();  // leaving the program closes the log properly
    EXPECT_EQ(LogFile("b.htm"), kHead + with("b") + Line(kArenaHex, "y") + kTail);
    EXPECT_EQ(LogFile("a.htm"), kHead + with("a") + Line(kArenaHex, "x"));
}

// Names with "..", a slash or a backslash are refused for both ?log and ?logbuffer. The answer
// lines are still shown and the open good log is closed, but nothing is created in Logs, Logs/a or
// the temporary root.
TEST_F(ChatLogTest, TypedNamesStayInsideLogs) {
    std::filesystem::create_directory(tmp.File("Logs/a"));
    const std::vector<std::string> rootBefore = DirectoryEntries(tmp.Path());
    const struct {
        const char* line;
        const char* file;
    } cases[] = {
        {"?log ../escape", "../escape"}, {"?log a/b", "a/b"},           {"?log /abs", "/abs"},
        {"?log ..", ".."},               {"?log a\\b", "a\\b"},          {"?log ../../up", "../../up"},
        {"?logbuffer ../buffered", "../buffered"},                        {"?logbuffer ..", ".."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Reopens a valid log each round, so every case has to close it.
        Run("?log good");
        std::vector<String> answer = Run(c.line);
        // The answer lines come all the same; the log is simply closed.
        ASSERT_FALSE(answer.empty());
        EXPECT_EQ(answer.back(), kUseLogOff.c_str());
        EXPECT_EQ(LoggingIs(), "Logging is Disabled.");
        EXPECT_EQ(DirectoryEntries(tmp.File("Logs")), (std::vector<std::string>{"a", "good.htm"}));
        EXPECT_TRUE(DirectoryEntries(tmp.File("Logs/a")).empty());
        EXPECT_EQ(DirectoryEntries(tmp.Path()), rootBefore);
    }
    EXPECT_FALSE(Exists("/tmp/up.htm"));
}

// When Logs does not exist, the usual start lines are still shown, but no log is opened and the
// directory is not created.
TEST_F(ChatLogTest, MissingLogsDirectoryLeavesTheLogClosed) {
    std::filesystem::remove_all(tmp.File("Logs"));
    EXPECT_EQ(Run("?log x"), (std::vector<String>{"Logging Started on File: x", kUseLogOff.c_str()}));
    EXPECT_EQ(LoggingIs(), "Logging is Disabled.");
    EXPECT_FALSE(Exists(tmp.File("Logs")));
}

}  // namespace
