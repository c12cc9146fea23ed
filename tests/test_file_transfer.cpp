// Files from the zone (0x10), files the zone asks for (0x19), uploads by
// size, and the get-file and put-file commands.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/GameFixture.h"

namespace {

// Byte i is the low 8 bits of i*37 + i/128. For example, i=1 gives 37, and i=128 gives 4737 mod
// 256 = 129. The i>>7 term shifts the sequence every 128 bytes, so a piece placed at the wrong
// offset changes the compared bytes.
Bytes Pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 37 + (i >> 7));
    return b;
}

class FileTransfer : public GameFixture {
protected:
    // Every test here starts with the client already in an arena.
    void SetUp() override { InArena(); }
    // The upload packet the zone would rebuild from what the client sent.
    cSSPacket Upload() {
        auto uploads = SentOfType(0x16);
        EXPECT_EQ(uploads.size(), 1u);
        // When no upload was sent, an empty packet is returned, so callers can go on to their own
        // checks after the recorded failure.
        return uploads.empty() ? cSSPacket() : uploads[0];
    }
};

TEST_F(FileTransfer, FilesFromTheZone) {
    struct Case { std::string name; Bytes body; std::string stored; String line; };
    // An empty name is stored as news.txt. "abcdefghijklmnop" fills all 16 name bytes and leaves
    // no room for a terminator.
    const Case cases[] = {
        {"", Bytes{'n', 'e', 'w', 's'}, "news.txt", "File Recieved: news.txt"},
        {"notes.txt", Pattern(300), "notes.txt", "File Recieved: notes.txt"},
        {"empty.txt", {}, "empty.txt", "File Recieved: empty.txt"},  // a 17-byte packet
        {"abcdefghijklmnop", Bytes{1}, "abcdefghijklmnop", "File Recieved: abcdefghijklmnop"},
        {"big.bin", Pattern(5000), "big.bin", "File Recieved: big.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Reset();
        cSSPacket p = FileFromZone(c.name, c.body);
        if (c.body.empty()) {
            // With no body, only the 17-byte header is left: one type byte and a 16-byte name.
            EXPECT_EQ(p.Size(), 17u);
        }
        GameAny(p);
        EXPECT_EQ(Lines(), std::vector<String>{c.line});
        EXPECT_EQ(ui.appended.at(0).kind, 0);
        ASSERT_TRUE(Exists(ProgFile(c.stored)));
        EXPECT_EQ(ReadBytes(ProgFile(c.stored)), c.body);
    }
}

TEST_F(FileTransfer, ANewFileReplacesTheOldOne) {
    WriteBytes(ProgFile("news.txt"), Pattern(1000));
    Game(FileFromZone("", Bytes{'x'}));
    // The old file was 1000 bytes. Reading back exactly one byte shows that the store truncated
    // the old file rather than writing over its start.
    EXPECT_EQ(ReadBytes(ProgFile("news.txt")), Bytes{'x'});
}

TEST_F(FileTransfer, PendingDownloadPathIsUsedOnce) {
    std::filesystem::create_directories(tmp.File("elsewhere"));
    std::string chosen = tmp.File("elsewhere/a.txt");
    core->GetFile(chosen);
    auto chats = SentOfType(0x06);
    ASSERT_EQ(chats.size(), 1u);
    // Only the base name of the chosen path goes to the zone, while PendingDownload keeps the full
    // local path.
    EXPECT_EQ(chats[0].GetString(5, 0), "*getfile a.txt");
    EXPECT_EQ(chats[0].GetU8(1), 2);
    EXPECT_TRUE(Lines().empty());  // no echo
    EXPECT_EQ(Client().PendingDownload(), String(chosen));

    Game(FileFromZone("server.txt", Bytes{'1'}));
    EXPECT_EQ(ReadBytes(chosen), Bytes{'1'});
    // The file lands at the chosen path whatever name the zone sends, and nothing is written under
    // the zone's name in the program directory.
    EXPECT_FALSE(Exists(ProgFile("server.txt")));
    EXPECT_EQ(Lines(), std::vector<String>{"File Recieved: server.txt"});
    EXPECT_TRUE(Client().PendingDownload().Empty());

    // The pending path is cleared after one file, so the next file goes to the program directory
    // under its own name.
    Game(FileFromZone("server.txt", Bytes{'2'}));
    EXPECT_EQ(ReadBytes(chosen), Bytes{'1'});
    EXPECT_EQ(ReadBytes(ProgFile("server.txt")), Bytes{'2'});
}

TEST_F(FileTransfer, PendingDownloadThatCannotBeCreated) {
    core->GetFile(tmp.File("no/such/dir/a.txt"));
    SentGame();
    Game(FileFromZone("x.txt", Bytes{'1'}));
    // A pending path that cannot be created still consumes the pending download, and there is no
    // fallback write to the program directory.
    EXPECT_EQ(Lines(), std::vector<String>{"Recieve Failed: x.txt"});
    EXPECT_TRUE(Client().PendingDownload().Empty());
    EXPECT_FALSE(Exists(ProgFile("x.txt")));
}

TEST_F(FileTransfer, TraversalNamesFromTheZoneAreRefused) {
    // "Maps" is a plain name, but of a folder: it cannot be replaced either.
    WriteBytes(ProgFile("Maps/kept.lvl"), Bytes{1, 2, 3, 4});
    const char* names[] = {"../x", "/etc/passwd", "a/b", "..", ".", "a\\b", "../Murmur2BE.cfg", "Maps"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ui.Reset();
        auto before = Tree();
        Game(FileFromZone(name, Bytes{'e', 'v', 'i', 'l'}));
        EXPECT_EQ(Lines(), std::vector<String>{String::Format("Recieve Failed: %s", name)});
        // A refused name changes nothing on disk and does not end the link.
        EXPECT_EQ(Tree(), before);
        EXPECT_TRUE(Conn().LinkOpen());
    }
}

TEST_F(FileTransfer, RequestForAFileThatCannotBeSent) {
    const char* names[] = {"missing.txt", "../x", "/etc/passwd", "a/b", "..", ".", "", "Maps"};
    // The file sits one level up from the program directory, where "../x" would reach it if the
    // request were honoured.
    WriteBytes(tmp.File("x"), Bytes{'s', 'e', 'c', 'r', 'e', 't'});  // one level up from the program dir
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ui.Reset();
        Game(FileRequest(name, "srv.txt"));
        EXPECT_EQ(Lines(), std::vector<String>{String::Format("Failed to open: %s", name)});
        EXPECT_EQ(ui.appended.at(0).kind, 0);
        EXPECT_TRUE(SentOfType(0x16).empty());
    }
}

TEST_F(FileTransfer, ReadOnlyFileIsRefused) {
    if (geteuid() == 0) {
        // root opens any file for writing, so "r+b" cannot refuse it here.
        GTEST_SKIP() << "root ignores file permissions";
    }
    WriteBytes(ProgFile("ro.txt"), Bytes{'r'});
    // With mode 0444 the file can be read but not opened for update, so the request must fail and
    // nothing is uploaded.
    ASSERT_EQ(chmod(ProgFile("ro.txt").c_str(), 0444), 0);
    Game(FileRequest("ro.txt", "srv.txt"));
    EXPECT_EQ(Lines(), std::vector<String>{"Failed to open: ro.txt"});
    EXPECT_TRUE(SentOfType(0x16).empty());
}

TEST_F(FileTransfer, UploadRoutingBySize) {
    struct Case { size_t fileSize; size_t datagrams; bool chunked; };
    // The game packet is 17 + fileSize bytes. The cases bracket the boundaries: 502 bytes still
    // fits one reliable datagram, 503 bytes needs the chunked route, and every datagram stays
    // within 520 bytes.
    const Case cases[] = {
        {0, 1, false},    // 17 bytes, reliable
        {400, 1, false},  // 417 bytes, reliable, one piece
        {485, 1, false},  // 502: with its reliable header still one datagram
        {486, 2, true},   // 503: its reliable header makes it a chunked one
        {502, 2, true},   // 519: the largest sent reliably
        {503, 2, true},   // 520: sent as chunks
        {600, 2, true},   // 617: two chunks
        {983, 2, true},   // 1000: the largest chunked one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileSize);
        Bytes body = Pattern(c.fileSize);
        WriteBytes(ProgFile("up.bin"), body);
        ui.Reset();
        // The 23-character remote name checks the cut to 16 bytes in the packet.
        Game(FileRequest("up.bin", "server-name-is-too-long"));
        auto d = SentDatagrams();
        ASSERT_EQ(d.size(), c.datagrams);
        std::vector<cSSPacket> game;
        for (const cSSPacket& x : d) {
            EXPECT_EQ(x.GetU8(0), 0x00);
            EXPECT_EQ(x.GetU8(1), 0x03);  // every piece reliable
            EXPECT_LE(x.Size(), 520u);
            // Unwrap collects the game packets carried by each datagram, so chunked pieces must
            // reassemble into exactly one packet.
            Unwrap(x, game);
        }
        ASSERT_EQ(game.size(), 1u);
        const cSSPacket& p = game[0];
        ASSERT_EQ(p.Size(), 17 + c.fileSize);
        EXPECT_EQ(p.GetU8(0), 0x16);
        EXPECT_EQ(p.GetString(1, 16), "server-name-is-t");  // cut to 16, no terminator
        EXPECT_EQ(p.SubBytes(17, 0), body);
        if (c.chunked) {
            // Byte 7 of the first datagram is 0x08 only on the chunked route.
            EXPECT_EQ(d[0].GetU8(7), 0x08);
        }
        EXPECT_EQ(Lines(), std::vector<String>{"Sending File: up.bin"});
    }
}

TEST_F(FileTransfer, LargeUploadGoesAsAStreamWithProgress) {
    // 1471 + 17 = 1488 = 3 × 496, so the stream splits into exactly three full 496-byte pieces.
    Bytes body = Pattern(1471);
    WriteBytes(ProgFile("big.bin"), body);
    // With the stream job on, the upload is queued for the pump instead of being sent at the
    // request, as the empty datagram check below shows.
    Conn().SwitchJob(cSSConnection::kStreamJob, true);
    Game(FileRequest("big.bin", "remote.bin"));
    EXPECT_EQ(Lines(), std::vector<String>{"Sending File: big.bin"});
    EXPECT_TRUE(SentDatagrams().empty());  // queued for the pump
    std::vector<cSSPacket> pieces;
    // Four rounds of five ticks run the pump four times: three rounds send pieces, and the fourth
    // finds nothing left.
    for (int call = 0; call < 4; ++call) {
        Ticks(5);  // the pump runs on every fifth tick
        for (cSSPacket& d : SentDatagrams())
            if (d.GetU8(0) == 0x00 && d.GetU8(1) == 0x03 && d.GetU8(7) == 0x0A) pieces.push_back(d);
    }
    ASSERT_EQ(pieces.size(), 3u);
    std::vector<cSSPacket> game;
    for (const cSSPacket& piece : pieces) {
        // Each piece is 508 bytes, 6 + 6 header bytes plus 496 payload bytes, and every piece
        // carries the total of 1488 at offset 8.
        EXPECT_EQ(piece.Size(), 6u + 6u + 496u);
        EXPECT_EQ(piece.GetU32(8), 1488u);
        Unwrap(piece, game);
    }
    ASSERT_EQ(game.size(), 1u);
    EXPECT_EQ(game[0].Size(), 1488u);
    EXPECT_EQ(game[0].GetString(1, 16), "remote.bin");
    EXPECT_EQ(game[0].SubBytes(17, 0), body);
    // The progress shows the remote name and the bytes sent before each piece (0, 496, 992); 1488
    // of 1488 never appears.
    EXPECT_EQ(ui.transfers, (std::vector<String>{
                                "Sending File: remote.bin          Sent Bytes (0) of (1488)|0|1488",
                                "Sending File: remote.bin          Sent Bytes (496) of (1488)|496|1488",
                                "Sending File: remote.bin          Sent Bytes (992) of (1488)|992|1488",
                            }));
    EXPECT_EQ(ui.hides, 1);  // the fourth call hides the progress
}

TEST_F(FileTransfer, PendingUploadPathIsUsedOnce) {
    std::filesystem::create_directories(tmp.File("elsewhere"));
    std::string chosen = tmp.File("elsewhere/mine.txt");
    WriteBytes(chosen, Bytes{'m', 'i', 'n', 'e'});
    WriteBytes(ProgFile("mine.txt"), Bytes{'p', 'r', 'o', 'g'});
    core->PutFile(chosen);
    auto chats = SentOfType(0x06);
    ASSERT_EQ(chats.size(), 1u);
    // As with getfile, only the base name goes to the zone, and the chosen full path is kept
    // locally.
    EXPECT_EQ(chats[0].GetString(5, 0), "*putfile mine.txt");
    EXPECT_TRUE(Lines().empty());  // no echo

    Game(FileRequest("mine.txt", "mine.txt"));
    // The first request for mine.txt reads the user's chosen file, not the program directory's
    // copy, and then clears the pending path.
    EXPECT_EQ(Upload().SubBytes(17, 0), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_TRUE(Client().PendingUpload().Empty());
    Game(FileRequest("mine.txt", "mine.txt"));
    // With the pending path cleared, the same request now reads the program directory's copy.
    EXPECT_EQ(Upload().SubBytes(17, 0), (Bytes{'p', 'r', 'o', 'g'}));
}

TEST_F(FileTransfer, EmptyPathsSendNothing) {
    core->GetFile("");
    core->PutFile("");
    // An empty path sends no game packet and leaves neither pending path set.
    EXPECT_TRUE(SentGame().empty());
    EXPECT_TRUE(Client().PendingDownload().Empty());
    EXPECT_TRUE(Client().PendingUpload().Empty());
}

}  // namespace
