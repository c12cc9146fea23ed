// murmur-cli's own features over real UDP against murmur-testzone: the
// auto-commands of every arena entry, "?go", time stamps, a pushed news file
// and the HTML log of the session, read back line by line.
#include "chat/TimeTexts.h"
#include "e2e/test_cli_rig.h"

namespace clitest {
namespace {

struct cShown {
    std::string text;
    int slot;
};

// The log's escaping, written out plainly.
std::string HtmlText(std::string text) {
    auto replace = [&](const std::string& from, const std::string& to) {
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
    };
    replace("<", "&lt;");
    replace(">", "&gt;");
    replace("  ", "&nbsp;&nbsp;");
    replace("\t", "&nbsp;&nbsp;&nbsp;&nbsp;");
    return text;
}

std::string FontLine(bool br, int slot, const std::string& html) {
    uint32_t c = cConfig::DefaultColor(slot);
    char colour[7];
    std::snprintf(colour, sizeof colour, "%02X%02X%02X", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF),
                  unsigned((c >> 16) & 0xFF));
    return std::string(br ? "<br>" : "") + "<font size=\"2\" face=\"Tahoma\" color=\"#" + colour + "\"><b>" + html +
           "</b></font>";
}

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    if (start < text.size()) lines.push_back(text.substr(start));  // an unterminated rest shows as a line
    return lines;
}

TEST(CliCommands, AutoCommandsOnEveryEntryStampsNewsAndTheHtmlLog) {
    cTempDir tmp;
    std::string dir = tmp.Subdir("alice");
    Configure(dir, [](cConfig& c) {
        ASSERT_TRUE(c.SetAutoCommands("?nopubchat/?nenter/?log chat<date>"));
        ASSERT_TRUE(c.SetChats("1,2"));
        c.SetTimeStamps(1);
    });
    std::string dayBefore = DateText(LocalTime(std::time(nullptr))).str();
    cZone zone;
    ASSERT_TRUE(zone.Ready()) << zone.Transcript();
    cCli alice(zone, dir, "Alice");
    alice.SetStamped(true);
    ASSERT_TRUE(alice.Enter(false)) << alice.Transcript();
    auto started = alice.Match("^\\[[0-9]{2}:[0-9]{2}\\] Logging Started on File: chat\\([0-9]{2}-[0-9]{2}-[0-9]{2}\\)$");
    ASSERT_TRUE(started) << alice.Transcript();
    std::string logName = started->substr(started->find("chat("));
    std::string dayAfter = DateText(LocalTime(std::time(nullptr))).str();
    EXPECT_TRUE(logName == "chat" + dayBefore || logName == "chat" + dayAfter) << logName;
    // The channels of the configuration are joined on entry.
    EXPECT_TRUE(zone.Event("^chat 1 kind=2 target=0 text=\\?chat 1,2$")) << zone.Transcript();

    // A scripted player talks: public chat is off now, team chat is not.
    ASSERT_TRUE(zone.Do("player add Zed 0 1"));
    ASSERT_TRUE(zone.Do("chat 2 32768 public is off"));
    ASSERT_TRUE(zone.Do("chat 3 32768 a <b> & c  d\te"));
    EXPECT_TRUE(alice.Line("      Zed> a <b> & c  d\te")) << alice.Transcript();
    ASSERT_TRUE(alice.Type("'team <x>"));
    EXPECT_TRUE(alice.Line("      Alice> team <x>"));

    // An unnamed file from the zone is the news.
    std::string news = "Welcome back!\r\nServer news of the day.\r\n";
    ASSERT_TRUE(zone.Do("file - " + tmp.Write("news.src", news)));
    EXPECT_TRUE(alice.Line("File Recieved: news.txt")) << alice.Transcript();
    EXPECT_EQ(ReadFile(dir + "/news.txt"), news);

    // Another arena: the auto-commands run again but switch nothing back.
    ASSERT_TRUE(alice.Type("?go 1"));
    EXPECT_TRUE(alice.Line("Moving to Public 1"));
    EXPECT_TRUE(alice.Line(cCli::kMapFromDisk)) << alice.Transcript();
    EXPECT_TRUE(zone.Event("^arena 1 name=1 id=1$"));
    EXPECT_TRUE(zone.Event("^chat 1 kind=2 target=0 text=\\?chat 1,2$")) << "channels joined on every entry";
    ASSERT_TRUE(zone.Do("player add Yan 0 1 1"));
    ASSERT_TRUE(zone.Do("chat 2 32769 still off"));
    ASSERT_TRUE(zone.Do("chat 3 32769 after"));
    EXPECT_TRUE(alice.Line("      Yan> after")) << alice.Transcript();
    ASSERT_TRUE(alice.Type("?log"));
    EXPECT_TRUE(alice.Line("Logging is Enabled."));
    ASSERT_TRUE(alice.Type("?log off"));
    ASSERT_TRUE(alice.Line("Logging Stopped."));

    const std::vector<cShown> session = {
        {alice.Connecting(), ClientColor},
        {"Login Successfull.", ClientColor},
        {cCli::kMapStale, ClientColor},
        {"Public Chat Disabled.", ClientColor},
        {"Player Enter Notify Enabled.", ClientColor},
        {"Logging Started on File: " + logName, ClientColor},
        {"Use \"?log off\" to turn it off.", ClientColor},
        {cCli::kMapDownloaded, ClientColor},
        {"Entering: Zed", ClientColor},
        {"      Zed> a <b> & c  d\te", TeamColor},
        {"      Alice> team <x>", TeamColor},
        {"File Recieved: news.txt", ArenaColor},
        {"Moving to Public 1", ArenaColor},
        {"Entering: Alice", ClientColor},
        {cCli::kMapFromDisk, ClientColor},
        {"Entering: Yan", ClientColor},
        {"      Yan> after", TeamColor},
        {"Logging is Enabled.", ClientColor},
        {"Logging Stopped.", ClientColor},
    };
    // Every line on the terminal, each with its time stamp; nothing more.
    const std::vector<std::string>& shown = alice.Lines();
    ASSERT_EQ(shown.size(), session.size()) << alice.Transcript();
    std::regex stamp("^\\[[0-9]{2}:[0-9]{2}\\] $");
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(std::regex_match(shown[i].substr(0, 8), stamp)) << shown[i];
        EXPECT_EQ(shown[i].substr(8), session[i].text);
    }

    // The log holds the lines from its start to "?log off": each line's
    // stamp in the client colour on a new HTML line, then the line itself in
    // its kind's colour.
    std::vector<std::string> logs;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/Logs")) logs.push_back(entry.path().filename());
    ASSERT_EQ(logs, std::vector<std::string>{logName + ".htm"});
    std::string file = ReadFile(dir + "/Logs/" + logName + ".htm");
    std::vector<std::string> want = {"<html><head><title> Title </title></head>",
                                     "<body text=\"#FFFFFF\" bgcolor=\"#000000\">"};
    for (size_t i = 5; i + 1 < session.size(); ++i) {
        want.push_back(FontLine(true, ClientColor, shown[i].substr(0, 8)));
        want.push_back(FontLine(false, session[i].slot, HtmlText(session[i].text)));
    }
    want.push_back("</body></html>");
    EXPECT_EQ(SplitCrLf(file), want);
    EXPECT_EQ(file.size() >= 2 ? file.substr(file.size() - 2) : file, "\r\n");
    EXPECT_NE(file.find("<font size=\"2\" face=\"Tahoma\" color=\"#FFFF00\"><b>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                        "Zed&gt; a &lt;b&gt; & c&nbsp;&nbsp;d&nbsp;&nbsp;&nbsp;&nbsp;e</b></font>\r\n"),
              std::string::npos)
        << "team colour, blanks, tab and angle brackets as a browser must get them";
}

}  // namespace
}  // namespace clitest
