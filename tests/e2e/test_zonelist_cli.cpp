// `murmur-cli --zones` over real UDP on 127.0.0.1 against murmur-testzone in
// directory mode, and its failures: a silent server and an unknown host.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/support/Process.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;
using e2e::In;

namespace {

// A directory server process serving a list file.
struct cDirectory {
    // Blocks until the server prints its listening line (up to 10s) and keeps the digits after the
    // colon; if the line never comes, port stays empty, which every test checks before using it.
    explicit cDirectory(std::vector<std::string> args) : process(MURMUR_TESTZONE_PATH, args) {
        auto line = process.WaitForLine("^listening 127\\.0\\.0\\.1:([0-9]+)$", In(10s));
        if (line) port = line->substr(line->find(':') + 1);
    }
    // Asks the server to exit only when the process actually started, so a failed launch is not
    // written to.
    ~cDirectory() {
        if (process.Started()) process.WriteLine("quit");
    }
    e2e::cProcess process;
    std::string port;
};

// Result of one CLI run: stdout as lines and stderr as one string, so the zone listing can be
// compared apart from the banner and errors.
struct cCliRun {
    // Stays -1 when the CLI does not exit within the limit, because RunCli uses value_or(-1) on
    // the wait.
    int exitCode = -1;
    std::vector<std::string> out;
    std::string err;
};

// Waits for the CLI to exit before collecting its output, so out and err hold everything it
// printed.
cCliRun RunCli(const std::vector<std::string>& args, std::chrono::seconds limit = 30s) {
    e2e::cProcess cli(MURMUR_CLI_PATH, args);
    cCliRun run;
    run.exitCode = cli.WaitExit(In(limit)).value_or(-1);
    run.out = cli.AllLines();
    run.err = cli.Stderr();
    return run;
}

// Tab-separated list with a leading comment line; Alpha has population 0, and Mid Zone's comment
// holds an escape byte, which the expected output shows dropped ("line [2J one").
const char* const kZones =
    "# name\tip\tport\tpop\tscoring\tsubgame\tcomment\n"
    "Trench Wars\t192.168.1.10\t5000\t120\t1\t3\tBest zone\n"
    "Alpha\t10.0.0.1\t5001\t0\t0\t0\t\n"
    "Mid Zone\t127.0.0.1\t2000\t5\t0\t2\tline\x1b[2J one\n";

TEST(ZoneListCli, PrintsTheDirectorysZonesSortedByName) {
    cTempDir tmp;
    const std::string list = tmp.Write("zones.txt", kZones);
    struct Case {
        const char* what;
        std::vector<std::string> serverArgs, cliArgs;
        const char* event;
        std::vector<std::string> lines;
    };
    // The default minimum population of 1 leaves out Alpha; 70000 does not fit in 16 bits, so the
    // server sees 70000 - 65536 = 4464 and sends no zones, only a size of 1.
    const Case cases[] = {
        {"default minimum population, one datagram",
         {},
         {},
         "^list 1 minpop=1 zones=2 size=[0-9]+ via=datagram$",
         {"Mid Zone     127.0.0.1:2000         5  line [2J one",
          "Trench Wars  192.168.1.10:5000    120  Best zone"}},
        {"every zone, stream pieces",
         {"--stream"},
         {"--min-pop", "0"},
         "^list 1 minpop=0 zones=3 size=[0-9]+ via=stream$",
         {"Alpha        10.0.0.1:5001          0", "Mid Zone     127.0.0.1:2000         5  line [2J one",
          "Trench Wars  192.168.1.10:5000    120  Best zone"}},
        {"minimum population 70000 travels as 4464",
         {},
         {"--min-pop", "70000"},
         "^list 1 minpop=4464 zones=0 size=1 via=datagram$",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Port 0 lets the server choose a free port, which cDirectory reads from the listening
        // line.
        std::vector<std::string> serverArgs = {"--port", "0", "--directory", list};
        serverArgs.insert(serverArgs.end(), c.serverArgs.begin(), c.serverArgs.end());
        cDirectory directory(serverArgs);
        ASSERT_FALSE(directory.port.empty()) << directory.process.Transcript();

        std::vector<std::string> cliArgs = {"--zones", "127.0.0.1:" + directory.port};
        cliArgs.insert(cliArgs.end(), c.cliArgs.begin(), c.cliArgs.end());
        cCliRun run = RunCli(cliArgs);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.lines);
        // The banner naming the server goes to stderr, leaving stdout to the zone lines alone.
        EXPECT_NE(run.err.find("Zones listed by 127.0.0.1:" + directory.port), std::string::npos) << run.err;
        EXPECT_TRUE(directory.process.WaitForLine(c.event, In(5s))) << directory.process.Transcript();
        // After the list the client says goodbye.
        EXPECT_TRUE(directory.process.WaitForLine("^disconnect 1 reason=client$", In(5s)))
            << directory.process.Transcript();
    }
}

// Builds 400 zones with varying comment lengths; the server reports via=stream here although
// --stream is not passed.
TEST(ZoneListCli, ALongListArrivesWhole) {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "Zone " + std::to_string(1000 + i) + "\t10.1." + std::to_string(i / 256) + "." +
                std::to_string(i % 256) + "\t" + std::to_string(5000 + i) + "\t" + std::to_string(i + 1) + "\t1\t" +
                std::to_string(i) + "\t" + std::string(size_t(i % 90), 'c') + "\n";
    cTempDir tmp;
    const std::string list = tmp.Write("zones.txt", text);
    cDirectory directory({"--port", "0", "--directory", list});
    ASSERT_FALSE(directory.port.empty()) << directory.process.Transcript();

    cCliRun run = RunCli({"--zones", "127.0.0.1:" + directory.port, "--min-pop", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.out.size(), 400u);
    // Zone 0 has an empty comment, so its line ends right after the population with no two-space
    // separator.
    EXPECT_EQ(run.out[0], "Zone 1000  10.1.0.0:5000        1");
    EXPECT_EQ(run.out[399], "Zone 1399  10.1.1.143:5399    400  " + std::string(399 % 90, 'c'));
    EXPECT_TRUE(directory.process.WaitForLine("^list 1 minpop=0 zones=400 size=[0-9]+ via=stream$", In(5s)));
}

TEST(ZoneListCli, ASilentServerIsReportedAfterTheTimeout) {
    // A bound socket that never answers: datagrams to it vanish without an error.
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 on loopback picks a free port; getsockname then reads back which one.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    std::string port = std::to_string(ntohs(addr.sin_port));

    cCliRun run = RunCli({"--zones", "127.0.0.1:" + port});
    ::close(fd);
    // Exit code 1 and an empty stdout mark a failure with nothing listed.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("No zone list from directory server 127.0.0.1:" + port + " within"), std::string::npos)
        << run.err;
}

TEST(ZoneListCli, AnUnknownHostIsReported) {
    // The .invalid top-level name is reserved and never resolves, so the failure comes from name
    // lookup and not from the network.
    cCliRun run = RunCli({"--zones", "no-such-host.invalid"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("Cannot resolve directory server no-such-host.invalid"), std::string::npos) << run.err;
}

}  // namespace
