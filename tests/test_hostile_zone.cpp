// What a hostile or broken zone must not be able to do: read or replace the
// client's own files, create files with control characters in their names,
// or have game packets handled before this link's key exchange and login.
// Each of these was possible before; the tables below pin the refusals.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "support/GameFixture.h"

namespace {

const Bytes kEvil{'e', 'v', 'i', 'l'};

class HostileZone : public GameFixture {
protected:
    void SetUp() override {
        cConfig own(Prog());
        own.SetName("Tester");
        own.SetPassword("hunter2");
        ASSERT_TRUE(own.Save());
        WriteBytes(ProgFile("ignore.txt"), Bytes{'b', 'o', 'b', '\r', '\n'});
        WriteBytes(ProgFile("moderate.txt"), Bytes{'m', 'o', 'd', '\r', '\n'});
        WriteBytes(ProgFile("murmur-desktop.ini"), Bytes{'[', 'w', ']'});
        WriteBytes(ProgFile("Murmur2BE.cfg.Ab12Cd"), Bytes{'t', 'm', 'p'});
        WriteBytes(ProgFile("Logs/today.htm"), Bytes{'l', 'o', 'g'});
        WriteBytes(ProgFile("Maps/kept.lvl"), Bytes{1, 2, 3, 4});
        InArena();
    }
};

// Names a zone may send that must not touch the disk: the client's own files
// (any letter case, its folders), names with control characters, and the
// traversal names refused before. All fit the 16 characters of a file packet.
const char* const kRefusedNames[] = {
    "Murmur2BE.cfg", "murmur2be.CFG", "ignore.txt", "IGNORE.TXT", "moderate.txt", "Maps", "Logs",
    "new\nline", "esc\x1b[2J", "bell\x07", "del\x7f", "tab\tname", "\r",
    "../x", "a/b", "..", ".",
};
// Longer own names a file request (256 characters) can name.
const char* const kLongOwnNames[] = {"murmur-desktop.ini", "Murmur2BE.cfg.Ab12Cd", "ignore.txt.x1Y2z3",
                                     "MODERATE.TXT.aaaaaa"};

}  // namespace

TEST_F(HostileZone, FilesFromTheZoneNeverLandOnTheClientsOwnFiles) {
    for (const char* name : kRefusedNames) {
        SCOPED_TRACE(testing::PrintToString(std::string(name)));
        ui.Reset();
        auto before = Tree();
        Game(FileFromZone(name, kEvil));
        EXPECT_EQ(Lines(), std::vector<String>{String::Format("Recieve Failed: %s", name)});
        EXPECT_EQ(Tree(), before);
    }
    cConfig reloaded(Prog());
    EXPECT_EQ(reloaded.Name(), "Tester");
    EXPECT_EQ(reloaded.Password(), "hunter2");
    // An ordinary name still arrives.
    ui.Reset();
    Game(FileFromZone("notes.txt", kEvil));
    EXPECT_EQ(Lines(), std::vector<String>{"File Recieved: notes.txt"});
}

TEST_F(HostileZone, FileRequestsNeverReadTheClientsOwnFiles) {
    std::vector<const char*> names(std::begin(kRefusedNames), std::end(kRefusedNames));
    names.insert(names.end(), std::begin(kLongOwnNames), std::end(kLongOwnNames));
    for (const char* name : names) {
        SCOPED_TRACE(testing::PrintToString(std::string(name)));
        ui.Reset();
        Game(FileRequest(name, "loot.txt"));
        EXPECT_EQ(Lines(), std::vector<String>{String::Format("Failed to open: %s", name)});
        EXPECT_TRUE(SentOfType(0x16).empty()) << "nothing is sent";
    }
}

TEST_F(HostileZone, AFileTheUserChoseIsSentWhateverItsName) {
    // "Send File" / \putfile: the user picked the configuration on purpose.
    core->PutFile(ProgFile("ignore.txt"));
    SentGame();
    Game(FileRequest("ignore.txt", "srv.txt"));
    auto uploads = SentOfType(0x16);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].SubBytes(17, 5), (Bytes{'b', 'o', 'b', '\r', '\n'}));
}

TEST_F(HostileZone, MapNamesWithControlCharactersEndTheLinkLikeTraversal) {
    const char* names[] = {"map\n.lvl", "\x1b[31m.lvl", "bell\x07", "../x.lvl"};
    for (const char* name : names) {
        SCOPED_TRACE(testing::PrintToString(std::string(name)));
        InArena();
        auto before = Tree();
        Game(MapInfo(name, 0x1234));
        EXPECT_EQ(Lines(), std::vector<String>({"Fatal Error: Could not create Local Map File.", "Disconnecting..."}));
        EXPECT_TRUE(SentOfType(0x0C).empty()) << "not requested";
        EXPECT_EQ(Tree(), before);
        EXPECT_FALSE(Conn().LinkOpen());
    }
    // A map file under such a name, sent while a map was asked for.
    InArena();
    Game(MapInfo("good.lvl", 0x1234));
    ASSERT_TRUE(Conn().MapRequested());
    ui.Reset();
    auto before = Tree();
    GameAny(MapFile("bad\n.lvl", Compress(MapRecords({{1, 1, 1}}))));
    EXPECT_EQ(Lines(), std::vector<String>({"Fatal Error: Could not create Local Map File.", "Disconnecting..."}));
    EXPECT_EQ(Tree(), before);
}

// --- game packets before the link is up

namespace {

struct EarlyPacket {
    const char* what;
    cSSPacket packet;
};

}  // namespace

class EarlyGamePackets : public GameFixture {
protected:
    static std::vector<EarlyPacket> EarlyPackets() {
        cSSPacket settings(400);  // short enough for one datagram; its first byte would be copied
        settings.SetU8(0x0F, 0);
        cSSPacket chat(6);
        chat.SetU8(0x07, 0);
        chat.SetU8(0, 1);
        chat.SetU16(0xFFFF, 3);
        chat.Append(reinterpret_cast<const uint8_t*>("spoof"), 6);
        return {
            {"own player id", cSSPacket{0x01, 7, 0}},
            {"arena joined", cSSPacket{0x02}},
            {"player entering", PlayerRecord(9, "Mallory")},
            {"chat", chat},
            {"login response", LoginResponse(0)},
            {"arena settings", settings},
            {"file", FileFromZone("dropped.txt", kEvil)},
            {"security request", SecurityRequest(0x55)},
            {"file request", FileRequest("notes.txt", "x")},
            {"map information", MapInfo("early.lvl", 0)},
            {"koth reset", cSSPacket{0x2C}},
            {"arena list", cSSPacket{0x2F, '0', 0, 1, 0}},
        };
    }

    void SetUp() override {
        WriteBytes(ProgFile("notes.txt"), Bytes{'n'});
        config.SetAutoCommands("hello from the auto-commands");  // sent, were "arena joined" taken
    }
    // Each packet arrives plain and inside a reliable packet; nothing of it
    // shows, is sent or is written.
    void ExpectNothingHandled(const char* when, bool loginSent) {
        for (const EarlyPacket& e : EarlyPackets()) {
            // Once the login is out, a login response is the answer it waits for.
            if (loginSent && e.packet.GetU8(0) == 0x0A) continue;
            SCOPED_TRACE(std::string(when) + ": " + e.what);
            ui.Reset();
            auto before = Tree();
            Game(e.packet);
            GameReliable(e.packet);
            EXPECT_TRUE(Lines().empty());
            EXPECT_TRUE(ui.listOps.empty());
            EXPECT_EQ(Tree(), before);
            for (const cSSPacket& sent : SentGame()) ADD_FAILURE() << "sent type " << int(sent.GetU8(0));
            EXPECT_EQ(core->OwnPlayerId(), kNoPlayer);
            EXPECT_EQ(core->Game().ArenaSettings()[0], 0);
        }
    }
};

TEST_F(EarlyGamePackets, NothingCountsBeforeTheKeyResponseOrTheLoginThenTheLoginWorks) {
    core->Connect();
    SentDatagrams();
    ExpectNothingHandled("before the key response", false);  // plain text, as anyone could send
    Feed(core::KeyResponse(0x1234567));
    serverCipher.InitCipher(0x1234567);
    serverOutId = 0;  // the link's reliable ids start here, whatever came before
    ASSERT_EQ(SentOfType(0x09).size(), 1u) << "the login went out";
    ExpectNothingHandled("before the login response", true);

    ui.Reset();
    GameReliable(LoginResponse(0));
    EXPECT_EQ(Lines(), std::vector<String>{"Login Successfull."});
    EXPECT_EQ(SentOfType(0x01).size(), 1u) << "arena entry requested";
    Game(cSSPacket{0x01, 7, 0});
    EXPECT_EQ(core->OwnPlayerId(), 7);
}

TEST_F(EarlyGamePackets, ARefusedLoginLeavesGamePacketsUnhandled) {
    Establish();
    GameReliable(LoginResponse(2));  // wrong password: the link ends
    ui.Reset();
    Game(ChatFromZone(0, 0xFFFF, "after the refusal"));
    EXPECT_TRUE(Lines().empty());
}

// --- temporary files left by a save that was killed

TEST(StaleTemporaryFiles, OnlyUnlockedTemporaryFilesOfOwnSavesAreRemoved) {
    cProgramDir tmp;
    auto make = [&](const std::string& name) { WriteBytes(tmp.File(name), Bytes{'x'}); };
    const std::vector<std::string> stale = {"Murmur2BE.cfg.Ab12Cd", "ignore.txt.000000", "moderate.txt.zZ9yY8",
                                            "murmur-desktop.ini.aaaaaa"};
    const std::vector<std::string> kept = {
        "Murmur2BE.cfg",         "ignore.txt",         "notes.txt.Ab12Cd",    // not a save of the client's own
        "Murmur2BE.cfg.Ab12C",   "Murmur2BE.cfg.Ab12Cde", "Murmur2BE.cfg.Ab-2Cd",  // not the pattern
        "Murmur2BE.cfg.Locked",  // a save still running holds its lock
        "Maps/Murmur2BE.cfg.Ab12Cd",                                              // not in the program directory
    };
    for (const std::string& n : stale) make(n);
    for (const std::string& n : kept) make(n);
    int held = ::open(tmp.File("Murmur2BE.cfg.Locked").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ::symlink(tmp.File("notes.txt.Ab12Cd").c_str(), tmp.File("ignore.txt.Link12").c_str());

    EXPECT_EQ(RemoveStaleTemporaryFiles(tmp.Dir()), int(stale.size()));
    for (const std::string& n : stale) EXPECT_FALSE(Exists(tmp.File(n))) << n;
    for (const std::string& n : kept) EXPECT_TRUE(Exists(tmp.File(n))) << n;
    EXPECT_TRUE(std::filesystem::is_symlink(tmp.File("ignore.txt.Link12"))) << "links are not followed or removed";
    ::close(held);
}

TEST(StaleTemporaryFiles, ASaveAfterTheCleanUpStillWorks) {
    cTempDir tmp;
    WriteBytes(tmp.File("Murmur2BE.cfg.Ab12Cd"), Bytes{'x'});
    RemoveStaleTemporaryFiles(tmp.Dir());
    cConfig config(tmp.Dir());
    config.SetName("After");
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(cConfig(tmp.Dir()).Name(), "After");
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "only the configuration; no temporary file left";
}
