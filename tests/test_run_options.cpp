// The options both clients share on their command line, read the way each
// client's own parser reads them: in turn, its own options in between,
// stopping at the first mistake.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/RunOptions.h"

namespace {

struct cParsed {
    cRunOptions options;
    std::string error;
    std::vector<std::string> left;  // what a client would read itself
};

// Builds an argv with "client" at index 0 and offers each later index to TakeRunOption. A value
// that an option takes never lands in left, so TakeRunOption must step i over it. Reading stops at
// the first Bad, and NotOurs keeps the argument for the client's own parser.
cParsed Parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"client"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    cParsed parsed;
    String error;
    for (int i = 1; i < int(argv.size()); ++i) {
        RunOptionResult r = TakeRunOption(int(argv.size()), argv.data(), i, parsed.options, error);
        if (r == RunOptionResult::Bad) {
            EXPECT_FALSE(error.Empty()) << "a mistake is always told";
            break;
        }
        // A successful step must leave the error text empty.
        EXPECT_TRUE(error.Empty());
        if (r == RunOptionResult::NotOurs) parsed.left.push_back(argv[i]);
    }
    parsed.error = error.str();
    return parsed;
}

// Turns an optional String into an optional std::string, so it can be compared with the table.
std::optional<std::string> Text(const std::optional<String>& s) {
    if (!s) return std::nullopt;
    return s->str();
}

// Each option takes its value from the next argument or after '='. The zone splits at its last
// colon and needs a port from 1 to 65535, and a later option overrides an earlier one. Unknown or
// differently cased options go to left, and so does the "h:5" after "--Zone", since nothing takes
// it.
TEST(RunOptions, AcceptedForms) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string dir;
        std::optional<std::pair<std::string, uint16_t>> zone;
        std::optional<std::string> name, arena;
        bool help, version;
        std::vector<std::string> left;
    } cases[] = {
        {"nothing", {}, "", {}, {}, {}, false, false, {}},
        {"directory", {"--dir", "/tmp/m"}, "/tmp/m", {}, {}, {}, false, false, {}},
        {"zone", {"--zone", "127.0.0.1:5000"}, "", {{"127.0.0.1", 5000}}, {}, {}, false, false, {}},
        {"highest port", {"--zone", "zone.example:65535"}, "", {{"zone.example", 65535}}, {}, {}, false, false, {}},
        {"last colon splits", {"--zone", "[::1]:5"}, "", {{"[::1]", 5}}, {}, {}, false, false, {}},
        {"later zone wins", {"--zone", "a:1", "--zone", "b:2"}, "", {{"b", 2}}, {}, {}, false, false, {}},
        {"name and arena", {"--name", "Bob", "--arena", "duel"}, "", {}, "Bob", "duel", false, false, {}},
        {"empty name is given", {"--name", ""}, "", {}, "", {}, false, false, {}},
        {"a value may start with a dash", {"--name", "-mgveron"}, "", {}, "-mgveron", {}, false, false, {}},
        {"help", {"--help"}, "", {}, {}, {}, true, false, {}},
        {"short help", {"-h"}, "", {}, {}, {}, true, false, {}},
        {"version", {"--version"}, "", {}, {}, {}, false, true, {}},
        {"others in between", {"--plain", "--dir", "d", "-platform", "offscreen", "--arena", "a"}, "d", {}, {}, "a",
         false, false, {"--plain", "-platform", "offscreen"}},
        {"joined values", {"--dir=/tmp/n", "--zone=h:5", "--name=A=B", "--arena="}, "/tmp/n", {{"h", 5}}, "A=B", "",
         false, false, {}},
        {"a joined value of another option", {"--color=never", "--plain=1"}, "", {}, {}, {}, false, false,
         {"--color=never", "--plain=1"}},
        {"case matters", {"--Zone", "h:5", "--HELP"}, "", {}, {}, {}, false, false, {"--Zone", "h:5", "--HELP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const cParsed p = Parse(c.args);
        EXPECT_EQ(p.error, "");
        EXPECT_EQ(p.options.dir.str(), c.dir);
        ASSERT_EQ(p.options.zone.has_value(), c.zone.has_value());
        if (c.zone) {
            EXPECT_EQ(p.options.zone->host.str(), c.zone->first);
            EXPECT_EQ(p.options.zone->port, c.zone->second);
        }
        EXPECT_EQ(Text(p.options.name), c.name);
        EXPECT_EQ(Text(p.options.arena), c.arena);
        EXPECT_EQ(p.options.help, c.help);
        EXPECT_EQ(p.options.version, c.version);
        EXPECT_EQ(p.left, c.left);
    }
}

// A missing value names the option. A zone with no colon, an empty host or port, a port that is
// not all digits, or a port of 0 or above 65535 gives the HOST:PORT message, whether the zone is
// written apart or joined.
TEST(RunOptions, MistakesStopTheReadingAndSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--dir"}, "--dir needs a value"},
        {{"--zone"}, "--zone needs a value"},
        {{"--name"}, "--name needs a value"},
        {{"--arena"}, "--arena needs a value"},
        {{"--zone", "h:5", "--name"}, "--name needs a value"},
        {{"--zone", "nohost"}, "--zone needs HOST:PORT"},
        {{"--zone", "127.0.0.1"}, "--zone needs HOST:PORT"},
        {{"--zone", "h:0"}, "--zone needs HOST:PORT"},
        {{"--zone", "h:70000"}, "--zone needs HOST:PORT"},
        {{"--zone", "h:123456"}, "--zone needs HOST:PORT"},
        {{"--zone", "h:abc"}, "--zone needs HOST:PORT"},
        {{"--zone", "h:"}, "--zone needs HOST:PORT"},
        {{"--zone", ":5000"}, "--zone needs HOST:PORT"},
        {{"--zone", ""}, "--zone needs HOST:PORT"},
        {{"--zone=nohost"}, "--zone needs HOST:PORT"},
        {{"--zone="}, "--zone needs HOST:PORT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const cParsed p = Parse(c.args);
        EXPECT_EQ(p.error, c.error);
    }
}

// The bad zone does not replace the good one read before it, and "--help" after it is never read.
TEST(RunOptions, ABadZoneLeavesAnEarlierOneAndStopsBeforeTheRest) {
    const cParsed p = Parse({"--zone", "good:1", "--zone", "bad", "--help"});
    EXPECT_EQ(p.error, "--zone needs HOST:PORT");
    ASSERT_TRUE(p.options.zone);
    EXPECT_EQ(p.options.zone->host.str(), "good");
    EXPECT_FALSE(p.options.help);
}

// TakeOptionValue returns the next argument even when it starts with dashes and moves i onto it.
// At the last index it returns nullptr, leaves i alone and names argv[i] in the error.
TEST(RunOptions, AnOptionValueIsTheNextArgumentWhateverItIs) {
    const char* argv[] = {"client", "--reg-age", "--plain", "--min-pop"};
    String error;
    int i = 1;
    EXPECT_STREQ(TakeOptionValue(4, argv, i, error), "--plain");
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(error.Empty());
    i = 3;
    EXPECT_EQ(TakeOptionValue(4, argv, i, error), nullptr);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(error, "--min-pop needs a value");
}

}  // namespace
