// The arena map: map file records, the checksums the zone asks for, the map
// information and the compressed map from the zone, the security answer.
#include <string>

#include "support/GameFixture.h"

namespace {

// Expected view lines, compared word for word with Lines() in the download tests, so any change to
// the client's wording has to be made here as well.
const char* const kFound = "Local Map File found, Checksums Match, Loading...";
const char* const kMismatch = "Map File Checksums are Incorrect, attempting to download a new map from the Server.";
const char* const kCorrupted = "Local Map File exists, but is Corrupted. (Try deleting and redownloading it.)";
const char* const kCreateFailed = "Fatal Error: Could not create Local Map File.";
const char* const kComplete = "Map File Download Complete. Loading Map File...";
const char* const kUndecompressable = "Unable to Decompress Server Map File.";

using Tile = MapTile;

// Little-endian bytes, low byte first. For example, 0x05003002 gives 02 30 00 05.
Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// Takes the first vector by value and appends the second, so calls can nest, as in Cat(Cat(a, b),
// c), without changing the caller's bytes.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// A bitmap of the given length ("BM", its length, filler) in front of records.
// Read as records in any phase, the filler would put tile 1 at (257, 16).
Bytes Bitmap(uint32_t length) {
    // Six header bytes: 'B', 'M' and the 32-bit length.
    Bytes b = Cat({'B', 'M'}, Le32(length));
    // Pads to the stated length with 0x01. The max keeps the six header bytes when the length is
    // below 6. With Bitmap(100), records begin at offset 100.
    b.resize(std::max<size_t>(length, 6), 0x01);
    return b;
}

// Only tiles 1 to 160 and 171 enter the map checksum. CountedTiles checks each of the 256 values
// against this.
bool Counted(unsigned t) { return (t >= 1 && t <= 160) || t == 171; }

// The servers' rule, written out plainly: remainders that take the key's
// sign, coordinates wrapped onto the far edge.
uint32_t ReferenceMapChecksum(uint32_t key, const cMapTiles& tiles) {
    // Reads the key as a signed 32-bit number. For example, 0xFFFFFFFF becomes -1 and 0xFFFFFFE0
    // becomes -32.
    int64_t s = key >= 0x80000000u ? int64_t(key) - (int64_t(1) << 32) : int64_t(key);
    // A truncating remainder whose sign follows the key's. For s = -32, rows start at 0 and
    // columns at -(32 % 31) = -1.
    auto signedRem = [s](int64_t m) {
        int64_t r = (s < 0 ? -s : s) % m;
        return s < 0 ? -r : r;
    };
    // The sum starts at the key, so a map with no counted tiles returns the key itself (see
    // EmptyMap).
    uint32_t sum = key;
    // A negative start adds an extra row or column before 0. With s = -1, the rows are -1, 31,
    // ..., 1023, so row 1023 is read twice: once wrapped and once directly.
    for (int64_t y = signedRem(32); y < 1024; y += 32)
        for (int64_t x = signedRem(31); x < 1024; x += 31) {
            // Adding 1024 before the modulo wraps -1 to 1023 and leaves 0 to 1023 unchanged.
            unsigned t = tiles.At(int((x + 1024) % 1024), int((y + 1024) % 1024));
            // Each counted tile adds tile XOR key, and uint32_t arithmetic lets the sum wrap.
            if (Counted(t)) sum += uint32_t(t) ^ key;
        }
    return sum;
}

// The plain walk, for keys that are non-negative as signed numbers.
uint32_t PlainMapChecksum(uint32_t key, const cMapTiles& tiles) {
    // Unsigned remainders match the signed ones only while the key's top bit is clear. The
    // comparison with this walk is therefore limited to keys below 0x80000000.
    uint32_t sum = key;
    for (uint32_t y = key % 32; y < 1024; y += 32)
        for (uint32_t x = key % 31; x < 1024; x += 31)
            if (Counted(tiles.At(int(x), int(y)))) sum += uint32_t(tiles.At(int(x), int(y))) ^ key;
    return sum;
}

// Adds all 357 little-endian words (1428 / 4), each XORed with the key. A zero block with key 1
// therefore gives 357.
uint32_t ReferenceSettingsChecksum(uint32_t key, const uint8_t* block) {
    uint32_t sum = 0;
    for (size_t off = 0; off < 1428; off += 4)
        sum += (uint32_t(block[off]) | uint32_t(block[off + 1]) << 8 | uint32_t(block[off + 2]) << 16 |
                uint32_t(block[off + 3]) << 24) ^ key;
    return sum;
}

// Every cell filled from a fixed sequence, so every key's walk meets counted
// and uncounted tiles alike.
const cMapTiles& DenseMap() {
    // A function-local static, built on first use and shared by every test that calls DenseMap, so
    // the 1024 x 1024 fill runs once.
    static const cMapTiles map = [] {
        cMapTiles m;
        uint32_t v = 12345;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x) {
                // A fixed recurrence, so every run fills the same tiles and the expected checksums
                // are reproducible. Each cell takes bits 16 to 23.
                v = v * 1103515245u + 12345u;
                m.Set(x, y, uint8_t(v >> 16));
            }
        return m;
    }();
    return map;
}

std::vector<uint32_t> Keys() {
    // Hand-picked keys sit around the remainders of 31 and 32 and on both sides of the sign bit,
    // including keys whose walks start at -1 or 0.
    std::vector<uint32_t> keys = {0,           1,           30,          31,          32,          33,
                                  992,         0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFFu, 0xFFFFFFE0u,
                                  0xFFFFFFC1u, 0xB15BB2BDu, 0x12345678u, 0xDEADBEEFu, 0xFFFFFC1Fu};
    uint32_t v = 99;
    // Adds 200 more keys from a fixed recurrence, giving 217 in all.
    for (int i = 0; i < 200; ++i) keys.push_back(v = v * 2654435761u + 0x9E3779B9u);
    return keys;
}

// --- map file records

TEST(MapRecords, LoadMapBytes) {
    // A case is a raw file image, the cells it must set and cells that must stay zero.
    struct Case {
        const char* what;
        Bytes file;
        std::vector<Tile> expected;  // tiles that must be set
        std::vector<std::pair<int, int>> zero;  // cells that must stay 0
    };
    // A record is a little-endian word: x in the low 12 bits, y in the next 12, the tile in the
    // top byte. Here that is x 2, y 3, tile 5. Cell (3, 2) staying zero shows x and y are not
    // swapped.
    const Bytes v05003002 = Le32(0x05003002u);
    // "BA" is not a bitmap header, so its four bytes are read as the record 0x07004142: x 0x142, y
    // 4, tile 7. A header length of 500 beyond the file leaves nothing loaded, and three trailing
    // bytes are not a record.
    const Case cases[] = {
        {"record v=0x05003002", v05003002, {{2, 3, 5}}, {{3, 2}}},
        {"BM with a bitmap of 100", Cat(Bitmap(100), MapRecords({{1, 1, 9}, {1023, 1023, 171}})),
         {{1, 1, 9}, {1023, 1023, 171}},
         {{257, 16}}},
        {"B without M reads from 0", Bytes{'B', 'A', 0x00, 0x07}, {{0x142, 4, 7}}, {}},
        {"x of 1024 or more is skipped", MapRecords({{1024, 0, 4}, {4095, 5, 4}, {7, 7, 6}}),
         {{7, 7, 6}}, {{0, 1}, {1023, 5}}},
        {"y of 1024 or more is skipped", MapRecords({{0, 1024, 4}, {5, 4095, 4}}), {}, {{0, 0}, {5, 1023}}},
        {"partial trailing record", Cat(v05003002, Bytes{0x09, 0x00, 0x00}), {{2, 3, 5}}, {{9, 0}}},
        {"bitmap longer than the file", Cat(Cat({'B', 'M'}, Le32(500)), MapRecords({{3, 3, 3}})), {},
         {{3, 3}}},
        {"a single B", Bytes{'B'}, {}, {{0, 0}}},
        {"empty", Bytes{}, {}, {{0, 0}}},
        {"a later record wins", MapRecords({{4, 4, 1}, {4, 4, 2}}), {{4, 4, 2}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh zeroed grid for each case, so a cell left zero proves this case did not write
        // it.
        cMapTiles tiles;
        cMapTools::LoadMapBytes(c.file.data(), c.file.size(), tiles);
        for (const Tile& t : c.expected) EXPECT_EQ(tiles.At(int(t.x), int(t.y)), t.tile);
        for (auto [x, y] : c.zero) EXPECT_EQ(tiles.At(x, y), 0) << x << "," << y;
    }
}

TEST(MapRecords, BitmapRecordCount) {
    // (length - 100) / 4 records from offset 100: exactly these and nothing
    // from the bitmap.
    std::vector<Tile> records;
    // Fifty records at (i, 2i) with tile i + 1. Every tile is non-zero and every cell distinct, so
    // each record sets exactly one cell.
    for (uint32_t i = 0; i < 50; ++i) records.push_back({i, 2 * i, uint8_t(i + 1)});
    Bytes file = Cat(Bitmap(100), MapRecords(records));
    cMapTiles tiles;
    cMapTools::LoadMapBytes(file.data(), file.size(), tiles);
    size_t set = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) set += tiles.At(x, y) != 0;
    // If the 0x01 filler were read as records, extra cells such as (257, 16) would be set and the
    // count would be too high.
    EXPECT_EQ(set, (file.size() - 100) / 4);
}

// Loading writes only the cells the records name. The grid is not cleared first, so (10, 10) keeps
// 77.
TEST(MapRecords, LoadingWritesOnlyTheNamedTiles) {
    cMapTiles tiles;
    tiles.Set(10, 10, 77);
    Bytes file = MapRecords({{11, 10, 3}});
    cMapTools::LoadMapBytes(file.data(), file.size(), tiles);
    EXPECT_EQ(tiles.At(10, 10), 77);
    EXPECT_EQ(tiles.At(11, 10), 3);
}

class MapFiles : public GameFixture {};

TEST_F(MapFiles, LoadMapFileAndFileCrc32) {
    struct Case { const char* name; Bytes bytes; bool create; uint32_t crc; };
    // A large patterned file, checked against Crc() over the same bytes.
    Bytes big(200000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 31 + (i >> 8));
    // A missing file and an empty one both give checksum 0. Only LoadMapFile's result tells them
    // apart: false for missing, true for any existing file. 0xCBF43926 is the standard CRC-32
    // check value for "123456789".
    const Case cases[] = {
        {"missing", {}, false, 0},
        {"empty", {}, true, 0},
        {"check", {'1', '2', '3', '4', '5', '6', '7', '8', '9'}, true, 0xCBF43926u},
        {"big", big, true, Crc(big)},
        {"record", Le32(0x05003002u), true, Crc(Le32(0x05003002u))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = ProgFile(c.name);
        if (c.create) WriteBytes(path, c.bytes);
        EXPECT_EQ(cMapTools::FileCrc32(path), c.crc);
        cMapTiles tiles;
        EXPECT_EQ(cMapTools::LoadMapFile(path, tiles), c.create);
        if (std::string(c.name) == "record") {
            EXPECT_EQ(tiles.At(2, 3), 5);
        }
    }
}

// --- checksums

TEST(MapChecksum, SmallFixtureMapByHand) {
    // One tile 5 at the far right of row 0, one 171 at the far corner.
    cMapTiles m;
    // Key 0 reaches this cell on row 0, because 1023 = 33 * 31.
    m.Set(1023, 0, 5);
    m.Set(1023, 1023, 171);
    m.Set(0, 0, 200);  // never counted
    struct Case { uint32_t key, sum; };
    // For key 0, the sum is 0 + (5 ^ 0) = 5. Key 1 starts rows and columns at 1, so it meets
    // neither tile.
    const Case cases[] = {
        {0, 5 + 0},                                   // x = 1023 = 33 * 31 is visited on row 0
        {0xFFFFFFE0u, 0xFFFFFFE0u + (5 ^ 0xFFFFFFE0u)},  // y from 0, x from -1: reads (1023, 0)
        // y and x from -1: (1023, 1023) is read twice, as row -1 and as row 1023
        {0xFFFFFFFFu, 0xFFFFFFFFu + 2 * (171 ^ 0xFFFFFFFFu)},
        {1, 1},                                       // y from 1: neither
    };
    // The hand-worked sums test the reference rule as well as the client, so the reference can be
    // trusted in the wider tests.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(cMapTools::MapChecksum(c.key, m), c.sum);
        EXPECT_EQ(ReferenceMapChecksum(c.key, m), c.sum);
    }
}

TEST(MapChecksum, AgreesWithTheServersRuleForEveryKey) {
    const cMapTiles& map = DenseMap();
    for (uint32_t key : Keys()) {
        SCOPED_TRACE(key);
        // Compared against the reference for all 217 keys. Keys with the top bit clear are also
        // compared with the plain unsigned walk.
        uint32_t got = cMapTools::MapChecksum(key, map);
        EXPECT_EQ(got, ReferenceMapChecksum(key, map));
        if (key < 0x80000000u) {
            EXPECT_EQ(got, PlainMapChecksum(key, map));
        }
    }
}

// On the dense map each of these keys meets counted tiles, so a result equal to the key would mean
// the walk visited nothing.
TEST(MapChecksum, NegativeKeysNoLongerReturnTheKey) {
    const cMapTiles& map = DenseMap();
    for (uint32_t key : {0xFFFFFFE0u, 0xB15BB2BDu, 0xFFFFFFFFu, 0x80000000u}) {
        SCOPED_TRACE(key);
        EXPECT_NE(cMapTools::MapChecksum(key, map), key);
    }
}

TEST(MapChecksum, EmptyMap) {
    cMapTiles empty;
    // Nothing is counted on an all-zero map, so each key comes back unchanged.
    for (uint32_t key : {0u, 1u, 0xFFFFFFFFu, 0xB15BB2BDu}) EXPECT_EQ(cMapTools::MapChecksum(key, empty), key);
}

TEST(MapChecksum, CountedTiles) {
    for (unsigned t = 0; t < 256; ++t) {
        cMapTiles m;
        m.Set(0, 0, uint8_t(t));
        // 992 = 31 * 32 is the last row below 1024 for key 0. With key 0, XOR leaves t, so two
        // counted tiles give 2t and the rest give 0.
        m.Set(1023, 992, uint8_t(t));  // the last cell key 0 visits
        EXPECT_EQ(cMapTools::MapChecksum(0, m), Counted(t) ? 2 * t : 0u) << t;
    }
}

TEST(SettingsChecksum, Values) {
    std::array<uint8_t, 1428> zero{}, counting{}, lastWord{};
    for (size_t i = 0; i < 1428; ++i) counting[i] = uint8_t(i * 13 + 7);
    // Bytes 1424 to 1427 form the last word, 0x80000001. This shows the loop reaches offset 1424
    // and treats byte 1427 as the most significant.
    lastWord[1424] = 1;
    lastWord[1427] = 0x80;
    struct Case { const char* what; const uint8_t* block; uint32_t key; };
    const Case cases[] = {
        {"zero, key 0", zero.data(), 0},
        {"zero, key 1", zero.data(), 1},
        {"counting", counting.data(), 0xB15BB2BDu},
        {"counting, key 0", counting.data(), 0},
        {"last word", lastWord.data(), 0},
        {"last word, negative key", lastWord.data(), 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cMapTools::SettingsChecksum(c.key, c.block), ReferenceSettingsChecksum(c.key, c.block));
    }
    EXPECT_EQ(cMapTools::SettingsChecksum(0, zero.data()), 0u);
    // Each of the 357 zero words becomes 0 ^ 1 = 1.
    EXPECT_EQ(cMapTools::SettingsChecksum(1, zero.data()), 357u);
    EXPECT_EQ(cMapTools::SettingsChecksum(0, lastWord.data()), 0x80000001u);
}

// --- the map from the zone

class MapDownload : public GameFixture {
protected:
    // Each test starts in an arena with an empty view, so Lines() holds only what the test itself
    // causes.
    void SetUp() override {
        InArena();
        ui.Reset();
    }
    // Map files are read from and written to Maps/ under the program directory.
    std::string MapFilePath(const std::string& name) { return ProgFile("Maps/" + name); }
    // Announces a map with checksum 0x1234 that no file written here has. Sent datagrams and view
    // lines are then drained, so the test sees only what the map file triggers.
    void Requested() {
        Game(MapInfo("m.lvl", 0x1234));
        SentDatagrams();
        ui.Reset();
        ASSERT_TRUE(Conn().MapRequested());
    }
    // Entering the arena switches both jobs on. Each is then due one full period after the current
    // clock, not at once.
    void ExpectInArena() {
        EXPECT_TRUE(Conn().InArena());
        EXPECT_TRUE(Conn().JobOn(cSSConnection::kSyncJob));
        EXPECT_TRUE(Conn().JobOn(cSSConnection::kStreamJob));
        // Both just switched on: a whole period to their first run.
        for (auto job : {cSSConnection::kSyncJob, cSSConnection::kStreamJob})
            EXPECT_EQ(Conn().JobDueMs(job), clock.NowMs() + cJob::IntervalMs(Conn().JobPeriod(job))) << job;
        EXPECT_FALSE(Conn().MapRequested());
    }
    // "Disconnecting..." always ends the lines. The link closes and no reconnect job is left on.
    void ExpectEnded(std::vector<String> lines) {
        lines.push_back("Disconnecting...");
        EXPECT_EQ(Lines(), lines);
        EXPECT_FALSE(Conn().LinkOpen());
        EXPECT_FALSE(Conn().InArena());
        EXPECT_FALSE(Conn().JobOn(cSSConnection::kReconnectJob));
    }
};

TEST_F(MapDownload, MatchingChecksumLoadsFromDisk) {
    Bytes file = MapRecords({{2, 3, 5}, {100, 200, 171}});
    WriteBytes(MapFilePath("m.lvl"), file);
    Game(MapInfo("m.lvl", Crc(file)));
    EXPECT_EQ(Lines(), std::vector<String>{kFound});
    // Each appended line, the found message included, has kind 10.
    for (const cAppended& a : ui.appended) EXPECT_EQ(a.kind, 10);
    EXPECT_EQ(Client().Tiles().At(2, 3), 5);
    EXPECT_EQ(Client().Tiles().At(100, 200), 171);
    ExpectInArena();
    // A matching file on disk means no map request (type 0x0C) goes out.
    EXPECT_TRUE(SentOfType(0x0C).empty());
}

// A sixteen-character name is read in full and finds the file saved under exactly that name.
TEST_F(MapDownload, SixteenCharacterNameWithoutTerminator) {
    Bytes file = MapRecords({{1, 1, 1}});
    WriteBytes(MapFilePath("abcdefghijklmnop"), file);
    cSSPacket info = MapInfo("abcdefghijklmnop", Crc(file));
    Game(info);
    EXPECT_EQ(Lines(), std::vector<String>{kFound});
}

TEST_F(MapDownload, MismatchRequestsTheMap) {
    struct Case { const char* what; bool present; uint32_t crc; };
    const Case cases[] = {{"missing file", false, 0x1234}, {"stale file", true, 0}, {"stale file 2", true, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the flag and the file so each case starts from the same state.
        Conn().SetMapRequested(false);
        std::filesystem::remove(MapFilePath("m.lvl"));
        if (c.present) WriteBytes(MapFilePath("m.lvl"), Bytes{1, 2, 3, 4});
        ui.Reset();
        Game(MapInfo("m.lvl", c.crc));
        EXPECT_EQ(Lines(), std::vector<String>{kMismatch});
        EXPECT_TRUE(Conn().MapRequested());
        EXPECT_FALSE(Conn().InArena());
        auto d = SentDatagrams();
        ASSERT_EQ(d.size(), 1u);
        // The datagram starts 0x00 0x03, and its payload from offset 6 is the bare one-byte
        // request 0x0C.
        EXPECT_EQ(d[0].GetU8(0), 0x00);  // reliable
        EXPECT_EQ(d[0].GetU8(1), 0x03);
        EXPECT_EQ(d[0].SubPacket(6, 0), cSSPacket{0x0C});
    }
}

// A missing file has checksum 0, so it matches an announced 0. The found line appears, but loading
// fails, the corrupted line follows and the link ends.
TEST_F(MapDownload, MissingFileWithChecksumZeroIsCorrupted) {
    Game(MapInfo("none.lvl", 0));
    ExpectEnded({kFound, kCorrupted});
    // After 1600 ticks the pipe has still been opened only once, so no reconnect followed.
    Ticks(1600);
    EXPECT_EQ(pipe.opens, 1);
}

// An unasked-for map file is dropped: the directory tree, the view and the arena state are
// unchanged, and the link stays open.
TEST_F(MapDownload, MapFileIgnoredWhenNotRequested) {
    auto before = Tree();
    GameAny(MapFile("m.lvl", Compress(MapRecords({{1, 1, 1}}))));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Tree(), before);
    EXPECT_FALSE(Conn().InArena());
    EXPECT_TRUE(Conn().LinkOpen());
}

TEST_F(MapDownload, DownloadWritesLoadsAndIsFoundTheSecondTime) {
    Requested();
    Bytes file = Cat(Bitmap(100), MapRecords({{2, 3, 5}, {1023, 1023, 171}}));
    GameAny(MapFile("m.lvl", Compress(file)));
    EXPECT_EQ(Lines(), std::vector<String>{kComplete});
    EXPECT_EQ(ReadBytes(MapFilePath("m.lvl")), file);
    EXPECT_EQ(Client().Tiles().At(2, 3), 5);
    EXPECT_EQ(Client().Tiles().At(1023, 1023), 171);
    ExpectInArena();
    // The next arena entry finds it on disk.
    ui.Reset();
    // Leaving the arena state makes the next map information act as a fresh arena entry.
    Conn().SetInArena(false);
    Game(MapInfo("m.lvl", Crc(file)));
    EXPECT_EQ(Lines(), std::vector<String>{kFound});
    EXPECT_TRUE(SentOfType(0x0C).empty());
    EXPECT_TRUE(Conn().InArena());
}

TEST_F(MapDownload, DecompressionGrowsItsBuffer) {
    // An expansion far beyond three times the compressed size, and a whole
    // 1024 x 1024 map behind a bitmap, which the size ceiling lets through.
    struct Case { const char* what; Bytes file; size_t ratio; };
    // 300000 copies of one four-byte record, about 1.2 MB, which compresses more than a
    // hundredfold.
    std::vector<Tile> same(300000, Tile{5, 5, 9});
    std::vector<Tile> full;
    for (uint32_t y = 0; y < 1024; ++y)
        for (uint32_t x = 0; x < 1024; ++x) full.push_back({x, y, uint8_t((x * 7 + y * 3) % 172)});
    const Case cases[] = {
        {"1.2 MB of one record", MapRecords(same), 100},
        {"a whole map", Cat(Bitmap(4096), MapRecords(full)), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Requested();
        Bytes z = Compress(c.file);
        // Checks that the compressed body really is that much smaller, so the case exercises the
        // growth it names.
        ASSERT_GT(c.file.size(), c.ratio * z.size());
        GameAny(MapFile("m.lvl", z));
        EXPECT_EQ(Lines(), std::vector<String>{kComplete});
        EXPECT_TRUE(ReadBytes(MapFilePath("m.lvl")) == c.file);
        ExpectInArena();
    }
    // The second case is loaded last. Its corner tile is (7161 + 3069) % 172 = 10230 % 172 = 82.
    EXPECT_EQ(Client().Tiles().At(1023, 1023), uint8_t((1023 * 7 + 1023 * 3) % 172));
}

TEST_F(MapDownload, UndecompressableMapEndsTheLinkAndKeepsTheOldFile) {
    // Twenty MiB of zeros, expected to be refused like the other three bodies.
    Bytes bomb = Compress(Bytes(20u << 20, 0));  // 20 MiB of zeros
    Bytes good = Compress(MapRecords({{1, 2, 3}}));
    Bytes garbage(3000);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 151 + 7);
    // The last five bytes of a valid stream are dropped.
    Bytes truncated(good.begin(), good.end() - 5);
    struct Case { const char* what; Bytes body; };
    const Case cases[] = {
        {"zlib bomb", bomb}, {"garbage", garbage}, {"truncated", truncated}, {"empty", {}},
    };
    Bytes old = MapRecords({{9, 9, 9}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case ended the link, so each case rebuilds the client and enters the arena
        // again.
        Rebuild();
        InArena();
        WriteBytes(MapFilePath("m.lvl"), old);
        Requested();
        auto before = Tree();
        GameAny(MapFile("m.lvl", c.body));
        ExpectEnded({kUndecompressable});
        // The old file survives every failure and no other file appears in the tree.
        EXPECT_EQ(ReadBytes(MapFilePath("m.lvl")), old);
        EXPECT_EQ(Tree(), before);
    }
}

TEST_F(MapDownload, NamesThatLeaveMapsAreRefused) {
    // Names with parent steps, an absolute path, either separator, bare dots or no characters at
    // all.
    const char* names[] = {"../x", "..", ".", "/etc/passwd", "a/b", "a\\b", "", "../Murmur2BE.cfg"};
    Bytes body = Compress(MapRecords({{1, 1, 1}}));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        for (bool viaFile : {false, true}) {
            Rebuild();
            InArena();
            auto before = Tree();
            if (viaFile) {
                Conn().SetMapRequested(true);
                GameAny(MapFile(name, body));
            } else {
                Game(MapInfo(name, 0x1234));
                // A refused name from the map information sends no map request before the link
                // ends.
                EXPECT_TRUE(SentOfType(0x0C).empty());
            }
            ExpectEnded({kCreateFailed});
            EXPECT_EQ(Tree(), before);
        }
    }
}

// --- the security request

TEST_F(MapDownload, SecurityRequestKeyZeroGetsNoAnswer) {
    // A key of zero gets no answer at all.
    Game(SecurityRequest(0));
    EXPECT_TRUE(SentDatagrams().empty());
}

TEST_F(MapDownload, SecurityResponse) {
    // The dense map and patterned settings make both checksums depend on real data.
    Client().Tiles() = DenseMap();
    auto& settings = core->Game().ArenaSettings();
    for (size_t i = 0; i < settings.size(); ++i) settings[i] = uint8_t(i * 5 + 3);
    for (uint32_t key : {1u, 0x12345678u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFE0u, 0xB15BB2BDu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(key);
        Game(SecurityRequest(key));
        auto d = SentDatagrams();
        ASSERT_EQ(d.size(), 1u);  // unreliable, one datagram
        const cSSPacket& r = d[0];
        // Forty bytes: type 0x1A at 0, a zero word at 1, the settings checksum at 5, the key mix
        // at 9, the map checksum at 13, then 23 zero bytes up to byte 39.
        ASSERT_EQ(r.Size(), 40u);
        EXPECT_EQ(r.GetU8(0), 0x1A);
        EXPECT_EQ(r.GetU32(1), 0u);
        EXPECT_EQ(r.GetU32(5), ReferenceSettingsChecksum(key, settings.data()));
        // The executable field: a fixed value ("Murm") mixed with the key.
        EXPECT_EQ(r.GetU32(9), key ^ 0x4D75726Du);
        EXPECT_EQ(r.GetU32(13), ReferenceMapChecksum(key, DenseMap()));
        EXPECT_EQ(r.SubBytes(17, 23), Bytes(23, 0));
    }
}

TEST_F(MapDownload, ShortSecurityRequestReadsAKeyOfZero) {
    // The key starts at offset 13 and only its low byte is present. The missing bytes count as
    // zero, so the key is 13 and, being non-zero, gets an answer.
    Game(cSSPacket{0x18, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});  // one byte of the key
    auto d = SentDatagrams();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].GetU32(9), 13u ^ 0x4D75726Du);
}

}  // namespace
