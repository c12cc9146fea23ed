// The test zone's flood command, which the end-to-end benchmarks drive:
// numbered public lines from a scripted player at a steady rate, and a line
// when it is done.
#include "e2e/test_cli_rig.h"

namespace clitest {
namespace {

TEST(TestZoneFlood, AScriptedPlayerSendsNumberedPublicLinesAndTheZoneSaysWhenDone) {
    cTempDir tmp;
    cZone zone;
    ASSERT_TRUE(zone.Ready()) << zone.Transcript();
    ASSERT_TRUE(zone.Do("flood 0 1"));
    EXPECT_TRUE(zone.Event("^error flood needs")) << zone.Transcript();
    ASSERT_TRUE(zone.Do("player add Ava 0 1"));

    cCli cli(zone, tmp.Subdir("cli"), "Listener");
    ASSERT_TRUE(cli.Enter(false)) << cli.Transcript();
    ASSERT_TRUE(zone.Do("flood 200 1"));
    EXPECT_TRUE(zone.Event("^flood done lines=200 ", In(10s))) << zone.Transcript();
    for (int i = 1; i <= 200; ++i)
        ASSERT_TRUE(cli.Match("^      Ava> flood " + std::to_string(i) + " of 200: ")) << i << cli.Transcript();
}

}  // namespace
}  // namespace clitest
