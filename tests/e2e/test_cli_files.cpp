// Staff file transfer with murmur-cli over real UDP against murmur-testzone
// serving a files directory: "\putfile" and "\getfile" round trip byte for
// byte, and file names chosen by the zone stay inside the program directory.
#include <unistd.h>

#include "e2e/test_cli_rig.h"

namespace clitest {
namespace {

TEST(CliFiles, StaffUploadAndDownloadRoundTripByteForByte) {
    cTempDir tmp;
    std::string dir = tmp.Subdir("alice"), files = tmp.Subdir("files"), elsewhere = tmp.Subdir("elsewhere"),
                back = tmp.Subdir("back");
    cZone zone({"--files", files});
    ASSERT_TRUE(zone.Ready()) << zone.Transcript();
    cCli alice(zone, dir, "Alice");
    ASSERT_TRUE(alice.Enter(false)) << alice.Transcript();

    // A path the user chose may be anywhere; only its last part goes to the zone.
    std::string report = Noise(5000, 3);
    std::string local = elsewhere + "/report.bin";
    WriteFile(local, report);
    ASSERT_TRUE(alice.Type("\\putfile " + local));
    EXPECT_TRUE(zone.Event("^chat 1 kind=2 target=0 text=\\*putfile report\\.bin$")) << zone.Transcript();
    EXPECT_TRUE(zone.Event("^putfile 1 name=report\\.bin$"));
    EXPECT_TRUE(alice.Line("Sending File: report.bin")) << alice.Transcript();
    EXPECT_TRUE(zone.Event("^upload 1 name=report\\.bin size=5000 crc=" + Hex8(Crc(report)) + " stored=1$", In(10s)))
        << zone.Transcript();
    EXPECT_EQ(ReadFile(files + "/report.bin"), report);

    ASSERT_TRUE(alice.Type("\\getfile " + back + "/report.bin"));
    EXPECT_TRUE(zone.Event("^getfile 1 name=report\\.bin ok$")) << zone.Transcript();
    EXPECT_TRUE(alice.Line("File Recieved: report.bin", In(10s))) << alice.Transcript();
    EXPECT_EQ(ReadFile(back + "/report.bin"), report);
    EXPECT_FALSE(std::filesystem::exists(dir + "/report.bin")) << "the chosen path, not the program directory";

    // The pending path was used up: the next file goes by its own name.
    ASSERT_TRUE(zone.Do("file again.txt " + tmp.Write("again.src", "second")));
    EXPECT_TRUE(alice.Line("File Recieved: again.txt"));
    EXPECT_EQ(ReadFile(dir + "/again.txt"), "second");
    EXPECT_FALSE(std::filesystem::exists(back + "/again.txt"));
}

TEST(CliFiles, NamesFromTheZoneStayInsideTheProgramDirectory) {
    cTempDir tmp;
    std::string dir = tmp.Subdir("alice");
    cZone zone({"--files", tmp.Subdir("files")});
    ASSERT_TRUE(zone.Ready()) << zone.Transcript();
    cCli alice(zone, dir, "Alice");
    ASSERT_TRUE(alice.Enter(false)) << alice.Transcript();

    // At most 16 characters travel; an absolute name must fit them.
    std::string absolute = "/tmp/mmabs" + std::to_string(::getpid() % 100000);
    std::filesystem::remove(absolute);
    std::string source = tmp.Write("payload", "not for you");
    const struct {
        std::string name;  // as the zone sends it
        std::string line;
    } cases[] = {
        {"-", "File Recieved: news.txt"},
        {"../escape.txt", "Recieve Failed: ../escape.txt"},
        {"a/b.txt", "Recieve Failed: a/b.txt"},
        {"..", "Recieve Failed: .."},
        {absolute, "Recieve Failed: " + absolute},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(zone.Do("file " + c.name + " " + source));
        EXPECT_TRUE(alice.Line(c.line)) << alice.Transcript();
    }
    EXPECT_EQ(ReadFile(dir + "/news.txt"), "not for you");
    EXPECT_FALSE(std::filesystem::exists(tmp.File("escape.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir + "/a"));
    EXPECT_FALSE(std::filesystem::exists(absolute));
    std::filesystem::remove(absolute);

    // Nor does a file the zone asks for come from outside it.
    tmp.Write("secret.txt", "private");
    ASSERT_TRUE(zone.Do("request ../secret.txt stolen.txt"));
    EXPECT_TRUE(alice.Line("Failed to open: ../secret.txt")) << alice.Transcript();
    WriteFile(dir + "/fine.txt", "shared");
    ASSERT_TRUE(zone.Do("request fine.txt fine.txt"));
    EXPECT_TRUE(alice.Line("Sending File: fine.txt"));
    EXPECT_TRUE(zone.Event("^upload 1 name=fine\\.txt size=6 crc=" + Hex8(Crc("shared")) + " stored=1$"))
        << zone.Transcript();
    EXPECT_EQ(zone.Seen("^upload 1 name=stolen").size(), 0u);
}

}  // namespace
}  // namespace clitest
