// The test zone's "flood RATE SECONDS": Ava's public lines at a steady rate.
#include "e2e/test_cli_rig.h"

namespace clitest {
namespace {

TEST(TestZoneFlood, AvaSendsNumberedPublicLinesAndSaysWhenDone) {
    cTempDir tmp;
    cZone zone;
    ASSERT_TRUE(zone.Ready()) << zone.Transcript();
    ASSERT_TRUE(zone.Do("flood 100 1"));
    EXPECT_TRUE(zone.Event("^error flood needs the scripted player Ava")) << zone.Transcript();
    ASSERT_TRUE(zone.Do("player add Ava 0 1"));
    ASSERT_TRUE(zone.Do("flood 0 1"));
    EXPECT_TRUE(zone.Event("^error flood needs RATE")) << zone.Transcript();

    cCli cli(zone, tmp.Dir("cli"), "Listener");
    ASSERT_TRUE(cli.Enter(false)) << cli.Transcript();
    ASSERT_TRUE(zone.Do("flood 200 1"));
    EXPECT_TRUE(zone.Event("^flood done 200$", In(10s))) << zone.Transcript();
    for (int i = 1; i <= 200; ++i) ASSERT_TRUE(cli.Line("      Ava> flood line " + std::to_string(i))) << i;
}

}  // namespace
}  // namespace clitest
