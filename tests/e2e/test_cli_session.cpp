// murmur-cli against murmur-testzone over real UDP on 127.0.0.1: the link
// itself. Key exchange, encrypted traffic and 3000-byte reliable packets
// both ways, the security answers, the reconnect after a server disconnect,
// and a clean goodbye however the client is told to stop.
#include "e2e/test_cli_rig.h"

namespace clitest {
namespace {

uint32_t HexField(const std::string& line, const std::string& field) {
    size_t at = line.find(" " + field + "=0x");
    return at == std::string::npos ? 0 : uint32_t(std::stoul(line.substr(at + field.size() + 4, 8), nullptr, 16));
}

// The zone answers the client's key k with -k; 0 would mean "no
// encryption" to a real zone and leave the login unreadable.
void ExpectNegatedKey(const std::optional<std::string>& key) {
    ASSERT_TRUE(key);
    uint32_t clientKey = HexField(*key, "clientkey"), serverKey = HexField(*key, "key");
    EXPECT_NE(clientKey, 0u) << *key;
    EXPECT_EQ(serverKey, 0u - clientKey) << *key;
}

TEST(CliSession, EncryptedTrafficAndLargeReliablePacketsFlowBothWays) {
    cTempDir tmp;
    std::string dir = tmp.Subdir("alice"), files = tmp.Subdir("files");
    cZone zone({"--files", files});
    ASSERT_TRUE(zone.Ready()) << zone.Transcript();
    cCli alice(zone, dir, "Alice");

    ExpectNegatedKey(zone.Event("^key 1 "));
    // The login and everything after it travel encrypted: a name read right
    // by the zone and answers read right by the client show both ciphers agree.
    EXPECT_TRUE(zone.Event("^login 1 name=Alice newuser=0$")) << zone.Transcript();
    ASSERT_TRUE(alice.Enter(false)) << alice.Transcript();
    EXPECT_TRUE(zone.Event("^arena 1 name=0 id=1$"));

    ASSERT_TRUE(alice.Type("hello zone"));
    EXPECT_TRUE(alice.Line("      Alice> hello zone"));
    EXPECT_TRUE(zone.Event("^chat 1 kind=2 target=0 text=hello zone$")) << zone.Transcript();
    ASSERT_TRUE(zone.Do("chat 8 65535 the server speaks"));
    EXPECT_TRUE(alice.Line("the server speaks")) << alice.Transcript();

    // Zone to client: a 3020-byte file packet goes as stream pieces and
    // lands whole.
    std::string down = Noise(3003, 7);
    std::string source = tmp.Write("big.bin", down);
    ASSERT_TRUE(zone.Do("file big.bin " + source));
    EXPECT_TRUE(zone.Event("^file name=big\\.bin size=3003 crc=" + Hex8(Crc(down)) + " clients=1$"));
    EXPECT_TRUE(alice.Line("File Recieved: big.bin", In(10s))) << alice.Transcript();
    EXPECT_EQ(ReadFile(dir + "/big.bin"), down);

    // Client to zone: the zone asks for a 3000-byte file; 3017 bytes go back
    // as stream pieces.
    std::string up = Noise(3000, 11);
    WriteFile(dir + "/up.bin", up);
    ASSERT_TRUE(zone.Do("request up.bin stored.bin"));
    EXPECT_TRUE(alice.Line("Sending File: up.bin")) << alice.Transcript();
    EXPECT_TRUE(zone.Event("^transfer 1 via=stream size=3017$", In(10s))) << zone.Transcript();
    EXPECT_TRUE(zone.Event("^upload 1 name=stored\\.bin size=3000 crc=" + Hex8(Crc(up)) + " stored=1$"))
        << zone.Transcript();
    EXPECT_EQ(ReadFile(files + "/stored.bin"), up);

    // Still in step after both transfers.
    ASSERT_TRUE(alice.Type("still here"));
    EXPECT_TRUE(zone.Event("^chat 1 kind=2 target=0 text=still here$")) << zone.Transcript();
}

TEST(CliSession, SecurityRequestsAreAnsweredOnlyForNonZeroKeys) {
    cTempDir tmp;
    cZone zone;
    ASSERT_TRUE(zone.Ready()) << zone.Transcript();
    cCli alice(zone, tmp.Subdir("alice"), "Alice");
    ASSERT_TRUE(alice.Enter(false)) << alice.Transcript();

    // Arena entry brought a key-0 request (seeds only). An answer to it would
    // show as "unexpected", or, arriving late, as a mismatch below. Keys
    // negative as signed numbers need the zone's sum over wrapped rows.
    for (uint32_t key : {0xFFFFFFE0u, 0xB15BB2BDu, 0x80000000u, 0x12345678u, 0x7FFFFFFFu, 1u}) {
        ASSERT_TRUE(zone.Do("security " + std::to_string(key)));
        EXPECT_TRUE(zone.Event("^security 1 ok key=" + Hex8(key) + "$")) << zone.Transcript();
    }
    // A second arena entry brings another key-0 request.
    ASSERT_TRUE(alice.Type("?go 2"));
    EXPECT_TRUE(alice.Line("Moving to Public 2"));
    EXPECT_TRUE(alice.Line(cCli::kMapFromDisk)) << alice.Transcript();
    ASSERT_TRUE(zone.Do("security 0xB15BB2BD"));
    EXPECT_TRUE(zone.Event("^security 1 ok key=0xb15bb2bd$")) << zone.Transcript();
    EXPECT_EQ(zone.Seen("^security 1 (unexpected|mismatch)"), std::vector<std::string>{});
}

TEST(CliSession, ServerDisconnectBringsAFreshKeyExchangeAndLoginAbout15SecondsLater) {
    cTempDir tmp;
    cZone zone;
    ASSERT_TRUE(zone.Ready()) << zone.Transcript();
    cCli alice(zone, tmp.Subdir("alice"), "Alice");
    ASSERT_TRUE(alice.Enter(false)) << alice.Transcript();
    ExpectNegatedKey(zone.Event("^key 1 "));

    ASSERT_TRUE(zone.Do("disconnect"));
    auto dropped = e2e::Clock::now();
    EXPECT_TRUE(zone.Event("^disconnect 1 reason=server$"));
    EXPECT_TRUE(alice.Line("Disconnected by Server.. ReConnecting...")) << alice.Transcript();

    // The reconnect job waits 1501 ticks of 10 ms, then starts over: a new
    // socket (so a new client to the zone), a plain key request, a new login.
    ASSERT_TRUE(alice.Line(alice.Connecting(), In(25s))) << alice.Transcript();
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(e2e::Clock::now() - dropped);
    EXPECT_GE(waited.count(), 13000) << "no reconnect before the reconnect job is due";
    ExpectNegatedKey(zone.Event("^key 2 "));
    EXPECT_TRUE(zone.Event("^login 2 name=Alice newuser=0$")) << zone.Transcript();
    ASSERT_TRUE(alice.Line("Login Successfull.")) << alice.Transcript();
    EXPECT_TRUE(alice.Line(cCli::kMapFromDisk)) << alice.Transcript();
    EXPECT_TRUE(zone.Event("^arena 2 name=0 id=2$"));
    ASSERT_TRUE(alice.Type("back again"));
    EXPECT_TRUE(zone.Event("^chat 2 kind=2 target=0 text=back again$")) << zone.Transcript();
    EXPECT_EQ(zone.Seen("^maprequest ").size(), 1u) << "the map came once; the reconnect found it on disk";
}

TEST(CliSession, EndOfInputAndSignalsEndTheSessionCleanly) {
    cTempDir tmp;
    cZone zone;
    ASSERT_TRUE(zone.Ready()) << zone.Transcript();
    const struct {
        const char* how;
        int signal;  // 0: end of standard input
    } cases[] = {{"end of input", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    int client = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::string dir = tmp.Subdir(std::string("run") + std::to_string(++client));
        cCli cli(zone, dir, "Quitter", {"--arena", "duel"});
        ASSERT_TRUE(cli.Enter(false)) << cli.Transcript();
        std::string n = std::to_string(client);
        ASSERT_TRUE(zone.Event("^arena " + n + " name=duel id=" + n + "$")) << zone.Transcript();

        if (c.signal) ::kill(cli.Process().Pid(), c.signal);
        else cli.Process().CloseStdin();
        EXPECT_EQ(cli.Process().WaitExit(In(5s)), 0) << cli.Transcript();
        ASSERT_FALSE(cli.Lines().empty());
        EXPECT_EQ(cli.Lines().back(), "Disconnecting...") << cli.Transcript();
        // The leave and the disconnect both reached the zone.
        EXPECT_TRUE(zone.Event("^leave " + n + " arena=duel$")) << zone.Transcript();
        EXPECT_TRUE(zone.Event("^disconnect " + n + " reason=client$")) << zone.Transcript();
        // The configuration was saved on the way out, without this run's
        // command-line overrides.
        cConfig saved(String(dir + "/"));
        EXPECT_EQ(std::filesystem::file_size(dir + "/Murmur2BE.cfg"), cConfig::kFileSize);
        EXPECT_EQ(saved.Name().str(), "");
        EXPECT_EQ(saved.ZonePort(), 0);
        EXPECT_EQ(saved.Password().str(), "") << "the password from the environment is not stored";
    }
}

TEST(CliSession, RegistrationFormComesFromOptionsOrTheLoginEnds) {
    cTempDir tmp;
    cZone zone;
    ASSERT_TRUE(zone.Ready()) << zone.Transcript();
    ASSERT_TRUE(zone.Do("logincode 1"));
    ASSERT_TRUE(zone.Do("registration on"));

    {
        cCli newbie(zone, tmp.Subdir("newbie"), "Newbie",
                    {"--reg-email", "me@example.org", "--reg-name", "Real Name", "--reg-city", "Town", "--reg-state",
                     "Land", "--reg-age", "300", "--reg-sex", "M"});
        EXPECT_TRUE(zone.Event("^login 1 name=Newbie newuser=0$")) << zone.Transcript();
        // An age of 300 travels in one byte.
        EXPECT_TRUE(zone.Event("^registration 1 email=me@example\\.org name=Real Name city=Town state=Land sex=M age=44 "
                               "home=0 work=0 school=0 cpu=[0-9]+ owner=.* org=.* size=766$"))
            << zone.Transcript();
        EXPECT_TRUE(zone.Event("^login 1 name=Newbie newuser=1$")) << zone.Transcript();
        EXPECT_TRUE(newbie.Line("Unknown User, please submit Registration Form.")) << newbie.Transcript();
        EXPECT_TRUE(newbie.Line("Login Successfull.")) << newbie.Transcript();
        EXPECT_TRUE(newbie.Line(cCli::kMapDownloaded, In(10s))) << newbie.Transcript();
    }

    // No answers and no terminal to ask on: the form is closed with
    // "Disconnect", so no code message, no second login and no arena.
    cCli shy(zone, tmp.Subdir("shy"), "Shy");
    EXPECT_TRUE(zone.Event("^login 2 name=Shy newuser=0$")) << zone.Transcript();
    EXPECT_TRUE(zone.Event("^disconnect 2 reason=client$")) << zone.Transcript();
    ASSERT_TRUE(shy.Line("Disconnecting...")) << shy.Transcript();
    shy.Process().CloseStdin();
    EXPECT_EQ(shy.Process().WaitExit(In(5s)), 0);
    EXPECT_EQ(shy.Lines(), (std::vector<std::string>{shy.Connecting(), "Disconnecting..."}));
    EXPECT_EQ(zone.Seen("^(registration|arena) 2 ").size(), 0u) << zone.Transcript();
    EXPECT_EQ(zone.Seen("^login 2 ").size(), 1u) << zone.Transcript();
}

}  // namespace
}  // namespace clitest
