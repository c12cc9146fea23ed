// A paste into murmur-cli against the test zone, whose flood rule shuts up a
// player who sends about ten lines a second: the lines arrive in order, at
// the client's pace, and the client is never shut up. Also: temporary files
// a killed save left behind are gone after the next start.
#include "e2e/test_cli_rig.h"

namespace clitest {
namespace {

TEST(CliPacing, APasteArrivesInOrderWithoutBeingShutUp) {
    cTempDir tmp;
    std::string dir = tmp.Subdir("paster");
    tmp.Write("paster/Murmur2BE.cfg.Ab12Cd", "left by a killed save");
    tmp.Write("paster/notes.txt.Ab12Cd", "not ours");
    cZone zone;
    ASSERT_TRUE(zone.Ready()) << zone.Transcript();
    cCli cli(zone, dir, "Paster");
    ASSERT_TRUE(cli.Enter(false)) << cli.Transcript();
    EXPECT_FALSE(std::filesystem::exists(dir + "/Murmur2BE.cfg.Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/notes.txt.Ab12Cd"));

    const int kLines = 16;
    std::string paste;
    for (int i = 0; i < kLines; ++i) paste += (i ? "\n" : "") + std::string("pasted line ") + std::to_string(i);
    ASSERT_TRUE(cli.Type(paste));
    // The client's own command is answered while the paste still waits.
    ASSERT_TRUE(cli.Type("?msgstats"));
    EXPECT_TRUE(cli.Line("Public Chat is Enabled")) << cli.Transcript();
    for (int i = 0; i < kLines; ++i)
        ASSERT_TRUE(zone.Event("^chat 1 kind=2 target=0 text=pasted line " + std::to_string(i) + "$", In(20s)))
            << zone.Transcript();
    EXPECT_TRUE(zone.Seen("^flood ").empty()) << zone.Transcript();
    EXPECT_TRUE(zone.Seen("text=\\?msgstats").empty()) << "a client command never goes to the zone";
}

}  // namespace
}  // namespace clitest
