// What a front end's title, status bar or status line reads: the link's
// stage, the zone, arena, name, players, lag and lines waiting, and a
// change note each time any of it moves.
#include "support/ChatFixture.h"

namespace {

using Link = cSessionStatus::Link;

class SessionStatusTest : public ChatFixture {};

TEST_F(SessionStatusTest, FollowsTheLinkFromOfflineIntoTheArena) {
    EXPECT_EQ(core->Status().link, Link::Offline);
    EXPECT_EQ(core->Status().zone, "127.0.0.1:5000") << "HOST:PORT while the zone has no name";
    int changes = ui.statusChanges;
    config.SetZoneName("Test Zone");
    core->Update();
    EXPECT_EQ(core->Status().zone, "Test Zone");
    EXPECT_EQ(ui.statusChanges, changes + 1) << "a setting shown in the status is noted at the next pass";
    core->Update();
    EXPECT_EQ(ui.statusChanges, changes + 1) << "nothing moved, nothing noted";

    changes = ui.statusChanges;
    core->Connect();
    EXPECT_EQ(core->Status().link, Link::Connecting);
    EXPECT_EQ(core->Status().attempts, 1u);
    EXPECT_GT(ui.statusChanges, changes);

    Feed(core::KeyResponse(0x1234567));
    serverCipher.InitCipher(0x1234567);
    EXPECT_EQ(core->Status().link, Link::Connecting) << "logged in only once the zone says so";
    LogIn();
    EXPECT_EQ(core->Status().link, Link::LoggedIn);
    EXPECT_EQ(core->Status().name, "Tester");

    Game(cSSPacket{0x01, 1, 0});
    cSSPacket entering = PlayerRecord(1, "Tester");
    entering.Append(PlayerRecord(2, "Alice"));
    Game(entering);
    EXPECT_EQ(core->Status().link, Link::LoggedIn) << "in the arena once its map is in place";
    Conn().SetInArena(true);  // what a map in place does (the map tests show when)
    const cSessionStatus s = core->Status();
    EXPECT_EQ(s.link, Link::InArena);
    EXPECT_EQ(s.players, 2u);
    EXPECT_EQ(s.arena, "Public");

    changes = ui.statusChanges;
    core->Disconnect();
    EXPECT_EQ(core->Status().link, Link::Offline);
    EXPECT_EQ(core->Status().players, 0u);
    EXPECT_GT(ui.statusChanges, changes);
}

// Unknown until the first round trip; a zone on this machine answers in
// under a hundredth, and that is a lag of 0, not an unknown one.
TEST_F(SessionStatusTest, LagIsKnownFromTheFirstRoundTrip) {
    Establish();
    LogIn();
    EXPECT_EQ(core->Status().lagMs, -1);
    const struct {
        uint32_t age;  // hundredths between the request and its answer
        int lagMs;
    } steps[] = {{0, 0}, {25, 250}, {3, 30}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.age);
        const int changes = ui.statusChanges;
        Feed(core::SyncResponse(clock.Hundredths() - step.age, 0));
        EXPECT_EQ(core->Status().lagMs, step.lagMs);
        EXPECT_EQ(ui.statusChanges, changes + 1);
    }
}

}  // namespace
