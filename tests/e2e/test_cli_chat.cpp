// Two murmur-cli in one murmur-testzone over real UDP on 127.0.0.1: the map
// comes once and is found on disk after, and each client sees what the
// other says in every kind, formatted and coloured as the chat view shows it.
#include "e2e/test_cli_rig.h"

namespace clitest {
namespace {

TEST(CliChat, TwoClientsSeeEachOthersLinesInEveryKind) {
    cTempDir tmp;
    std::string aliceDir = tmp.Subdir("alice"), bobDir = tmp.Subdir("bob");
    cZone zone;
    ASSERT_TRUE(zone.Ready()) << zone.Transcript();
    cCli alice(zone, aliceDir, "Alice");
    ASSERT_TRUE(alice.Enter(false)) << alice.Transcript();
    ASSERT_TRUE(zone.Event("^arena 1 name=0 id=1$"));
    // Bob's terminal gets colours, a different one for every kind.
    Configure(bobDir, [](cConfig& c) {
        for (int slot = 0; slot < kColorSlotCount; ++slot) c.SetColor(slot, SlotColour(slot));
    });
    cCli bob(zone, bobDir, "Bob", {"--color=always"});
    ASSERT_TRUE(bob.Match("Login Successfull\\.", In(10s))) << bob.Transcript();
    ASSERT_TRUE(bob.Match(Literal(cCli::kMapDownloaded), In(10s))) << bob.Transcript();
    ASSERT_TRUE(zone.Event("^arena 2 name=0 id=2$"));

    // The map on disk is the zone's, byte for byte.
    std::string map = tmp.File("zone.lvl");
    e2e::cProcess writer(MURMUR_TESTZONE_PATH, {"--write-map", map});
    ASSERT_EQ(writer.WaitExit(In(10s)), 0) << writer.Transcript();
    EXPECT_EQ(ReadFile(aliceDir + "/Maps/testzone.lvl"), ReadFile(map));
    EXPECT_EQ(ReadFile(bobDir + "/Maps/testzone.lvl"), ReadFile(map));

    ASSERT_TRUE(alice.Type("?nleave"));
    ASSERT_TRUE(alice.Line("Player Leave Notify Enabled."));
    ASSERT_TRUE(bob.Type("\\select Alice"));

    const struct {
        bool fromAlice;
        const char* typed;
        const char* event;   // what the zone receives
        const char* echo;    // what the sender shows
        const char* shown;   // what the other one shows
        int slot;            // the kind's colour slot
    } rows[] = {
        {true, "hi bob", "kind=2 target=0 text=hi bob", "      Alice> hi bob", "      Alice> hi bob", PublicColor},
        {false, "hi alice", "kind=2 target=0 text=hi alice", "      Bob> hi alice", "      Bob> hi alice",
         PublicColor},
        {true, "'team talk", "kind=3 target=0 text=team talk", "      Alice> team talk", "      Alice> team talk",
         TeamColor},
        {false, "//also team", "kind=3 target=0 text=also team", "      Bob> also team", "      Bob> also team",
         TeamColor},
        {true, "\"freq talk", "kind=4 target=0 text=freq talk", "      Alice> freq talk", "      Alice> freq talk",
         FreqColor},
        {false, "/just you", "kind=5 target=1 text=just you", "      Bob> just you", "      Bob> just you",
         PrivateColor},
        {true, ":BOB:by name", "kind=5 target=2 text=by name", "      Alice> by name", "      Alice> by name",
         PrivateColor},
        {true, ";2;channel two", "kind=9 target=0 text=;2;channel two", "2:Alice> channel two",
         "2:Alice> channel two", ChannelColor},
        {false, ";first channel", "kind=9 target=0 text=;1;first channel", "1:Bob> first channel",
         "1:Bob> first channel", ChannelColor},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        cCli& from = r.fromAlice ? alice : bob;
        cCli& to = r.fromAlice ? bob : alice;
        ASSERT_TRUE(from.Type(r.typed));
        EXPECT_TRUE(zone.Event(std::string("^chat ") + (r.fromAlice ? "1 " : "2 ") + Literal(r.event) + "$"))
            << zone.Transcript();
        EXPECT_TRUE(from.Line(r.fromAlice ? r.echo : Coloured(r.echo, SlotColour(r.slot)))) << from.Transcript();
        EXPECT_TRUE(to.Line(r.fromAlice ? Coloured(r.shown, SlotColour(r.slot)) : r.shown)) << to.Transcript();
    }

    // Bob moves on; the map is on his disk now. Alice sees him go, and
    // ":name:" to a player elsewhere becomes a remote message.
    ASSERT_TRUE(bob.Type("?go duel"));
    EXPECT_TRUE(bob.Line(Coloured("Moving to Arena: duel", SlotColour(ArenaColor))));
    EXPECT_TRUE(bob.Line(Coloured(cCli::kMapFromDisk, SlotColour(ClientColor)))) << bob.Transcript();
    ASSERT_TRUE(alice.Line("Leaving: Bob")) << alice.Transcript();
    ASSERT_TRUE(alice.Type(":Bob:over there"));
    EXPECT_TRUE(zone.Event("^chat 1 kind=7 target=0 text=:Bob:over there$")) << zone.Transcript();
    EXPECT_TRUE(alice.Line("      :Bob:over there"));
    EXPECT_TRUE(bob.Line(Coloured("      (Alice)>over there", SlotColour(RemoteColor)))) << bob.Transcript();
    ASSERT_TRUE(bob.Type(":alice:and back"));
    EXPECT_TRUE(bob.Line(Coloured("      :alice:and back", SlotColour(RemoteColor))));
    EXPECT_TRUE(alice.Line("      (Bob)>and back")) << alice.Transcript();

    EXPECT_EQ(zone.Seen("^maprequest 1$").size(), 1u);
    EXPECT_EQ(zone.Seen("^maprequest 2$").size(), 1u) << "the second entry loaded the map from disk";

    // Everything Alice was shown, in order: no line twice, none of her own
    // chat coming back, nothing from Bob lost.
    std::vector<std::string> want = {
        alice.Connecting(),
        "Login Successfull.",
        cCli::kMapStale,
        cCli::kMapDownloaded,
        "Player Leave Notify Enabled.",
    };
    for (const auto& r : rows) want.push_back(r.fromAlice ? r.echo : r.shown);
    for (const char* line : {"Leaving: Bob", "      :Bob:over there", "      (Bob)>and back"}) want.push_back(line);
    EXPECT_EQ(alice.Lines(), want);
}

}  // namespace
}  // namespace clitest
