// murmur-cli's command line as a user meets it: what it prints for a mistake
// and with which exit status, and that the shared options reach the
// configuration it would use (--show-zone). No zone is needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/support/Process.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;
using e2e::In;

namespace {

struct cRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs murmur-cli with a program directory of its own and no password.
cRun RunCli(const cTempDir& home, std::vector<std::string> args) {
    e2e::cProcess cli(MURMUR_CLI_PATH, args,
                      {"MURMUR_DIR=" + home.Subdir("program"), "HOME=" + home.Path(), "MURMUR_PASSWORD="});
    cRun run;
    run.exitCode = cli.WaitExit(In(10s)).value_or(-1);
    for (const std::string& line : cli.AllLines()) run.out += line + "\n";
    run.err = cli.Stderr();
    return run;
}

TEST(CliOptions, AnswersToItsCommandLine) {
    const std::string kUsage = "Usage: murmur-cli [options]\n";
    // A mistake: its line on standard error, the usage after it, status 2.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string outStart, errFirstLine;
    } cases[] = {
        {{"--zone"}, 2, "", "murmur-cli: --zone needs a value"},
        {{"--dir"}, 2, "", "murmur-cli: --dir needs a value"},
        {{"--name"}, 2, "", "murmur-cli: --name needs a value"},
        {{"--arena"}, 2, "", "murmur-cli: --arena needs a value"},
        {{"--zone", "nohost"}, 2, "", "murmur-cli: --zone needs HOST:PORT"},
        {{"--zone", "h:0"}, 2, "", "murmur-cli: --zone needs HOST:PORT"},
        {{"--zone", "h:70000", "--plain"}, 2, "", "murmur-cli: --zone needs HOST:PORT"},
        {{"--min-pop"}, 2, "", "murmur-cli: --min-pop needs a value"},
        {{"--color=bad"}, 2, "", "murmur-cli: --color takes auto, always or never"},
        {{"--plain=yes"}, 2, "", "murmur-cli: unknown option --plain=yes"},
        {{"--zone=zone.example:7", "--show-zone"}, 0, "zone.example:7\n", ""},
        {{"--password=x"}, 2, "",
         "murmur-cli: the password is not taken from the command line: set it in the configuration or "
         "$MURMUR_PASSWORD"},
        {{"--help"}, 0, kUsage, ""},
        {{"-h", "--plain"}, 0, kUsage, ""},
        {{"--version"}, 0, "murmur-cli " MURMUR_VERSION "\n", ""},
        {{"--zone", "zone.example:5000", "--show-zone"}, 0, "zone.example:5000\n", ""},
        {{"--name", "Bob", "--zone", "a:1", "--arena", "duel", "--zone", "b:2", "--show-zone"}, 0, "b:2\n", ""},
    };
    cTempDir home;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const cRun run = RunCli(home, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.errFirstLine.empty()) {
            EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.errFirstLine);
            EXPECT_NE(run.err.find("\n" + kUsage), std::string::npos) << run.err;
        }
    }
}

}  // namespace
