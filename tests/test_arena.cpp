// Arena entry and moves, the settings block, the position packet, the
// king-of-the-hill answer and the arena list.
#include <string>

#include "support/GameFixture.h"

namespace {

// Each test starts from the state InArena builds with one other player, id 7 named Bob, which is
// why the roster counts two players in SeventeenCharactersAreRefused.
class Arena : public GameFixture {
protected:
    void SetUp() override { InArena({{7, "Bob"}}); }

    // Builds an arena list packet of type 0x2F: each entry is the name with its NUL terminator,
    // then its count as two bytes, low byte first. For example, {"duel", 65534} appends
    // 'd','u','e','l',0,0xFE,0xFF.
    static cSSPacket ArenaList(std::vector<std::pair<std::string, uint16_t>> entries) {
        cSSPacket p{0x2F};
        for (auto& [name, count] : entries) {
            p.Append(reinterpret_cast<const uint8_t*>(name.c_str()), name.size() + 1);
            p.Append(cSSPacket{uint8_t(count), uint8_t(count >> 8)});
        }
        return p;
    }
    // Byte i holds i*7+1 cut to 8 bits (byte 1 is 8, byte 37 is 4), so a copy that starts at the
    // wrong offset shows. Byte 0 is then overwritten with the 0x0F type.
    static cSSPacket Settings(size_t size) {
        cSSPacket p(size);
        for (size_t i = 0; i < size; ++i) p.SetU8(uint8_t(i * 7 + 1), i);
        p.SetU8(0x0F, 0);
        return p;
    }
};

// A name that starts with digits, after optional blanks and followed by a blank or its end, picks
// a public arena by number. "70000" keeps only its low 16 bits, 70000-65536 = 4464. An empty name
// sends 0xFFFF. Any other name, including "12ab", sends 0xFFFD and puts up to 16 bytes of the name
// in the field.
TEST_F(Arena, EntryEncodingsThroughChangeArena) {
    const std::string s16 = "abcdefghijklmnop";
    struct Case { std::string name; String line; uint16_t number; Bytes nameField; };
    const Case cases[] = {
        {"", "Moving to Public (Default)", 0xFFFF, Bytes(16, 0)},
        {"3", "Moving to Public 3", 3, Bytes(16, 0)},
        {"0", "Moving to Public 0", 0, Bytes(16, 0)},
        {"  12", "Moving to Public   12", 12, Bytes(16, 0)},
        {"   ", "Moving to Public    ", 0, Bytes(16, 0)},
        {"12 ab", "Moving to Public 12 ab", 12, Bytes(16, 0)},
        {"70000", "Moving to Public 70000", uint16_t(70000), Bytes(16, 0)},
        {"duel", "Moving to Arena: duel", 0xFFFD, {'d', 'u', 'e', 'l', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"12ab", "Moving to Arena: 12ab", 0xFFFD, {'1', '2', 'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {s16, String("Moving to Arena: ") + String(s16), 0xFFFD, Bytes(s16.begin(), s16.end())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the lines shown so far, so Lines() and appended.at(0) see only this case.
        ui.Reset();
        Client().ChangeArena(c.name);
        EXPECT_EQ(Lines(), std::vector<String>{c.line});
        EXPECT_EQ(ui.appended.at(0).kind, 0);
        auto sent = SentGame();
        // Two packets per case: if SentGame kept earlier cases' packets, this count would grow.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0], cSSPacket{0x02});  // leave first
        const cSSPacket& e = sent[1];
        // Layout of the 26-byte entry: type at 0, fixed values at 1 to 7, the arena number at 8
        // and the 16-byte name field at 10.
        ASSERT_EQ(e.Size(), 26u);
        EXPECT_EQ(e.GetU8(0), 0x01);
        EXPECT_EQ(e.GetU8(1), 8);
        EXPECT_EQ(e.GetU16(2), 1);
        EXPECT_EQ(e.GetU16(4), 640);
        EXPECT_EQ(e.GetU16(6), 480);
        EXPECT_EQ(e.GetU16(8), c.number);
        EXPECT_EQ(e.SubBytes(10, 16), c.nameField);
    }
}

// The 16-bit number wraps the same way as above, so "65536" becomes 0. "65535" gives 0xFFFF, the
// same value an empty name sends.
TEST_F(Arena, StartArenaLongerThan16) {
    // Only the configuration can name one: the entry carries 16 characters
    // of a name, and the low 16 bits of a number of any length.
    struct Case { const char* name; uint16_t number; const char* field; };
    const Case cases[] = {
        {"abcdefghijklmnopqrstu", 0xFFFD, "abcdefghijklmnop"},
        {"123456789012345678901", 27701, ""},  // beyond 64 bits
        {"65536", 0, ""},
        {"65535", 0xFFFF, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sends the entry alone, with no leave packet before it, so exactly one packet is
        // expected.
        Client().SendArenaEntry(c.name);
        auto sent = SentGame();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Size(), 26u);
        EXPECT_EQ(sent[0].GetU16(8), c.number);
        EXPECT_EQ(sent[0].GetString(10, 16), c.field);
    }
}

// The refusal changes nothing: no packet goes out, the position job and in-arena flag stay on, and
// the roster keeps both players.
TEST_F(Arena, SeventeenCharactersAreRefused) {
    Game(cSSPacket{0x02});  // in the game: position job on
    Conn().SetInArena(true);
    // Drops what the entry produced, so SentGame at the end sees only what ChangeArena sends.
    SentDatagrams();
    ui.Reset();
    Client().ChangeArena("abcdefghijklmnopq");
    EXPECT_EQ(Lines(), std::vector<String>{"Arena name too long."});
    EXPECT_EQ(ui.appended[0].kind, 0);
    EXPECT_TRUE(SentGame().empty());
    EXPECT_TRUE(Conn().JobOn(cSSConnection::kPositionJob));
    EXPECT_TRUE(Conn().InArena());
    EXPECT_EQ(core->Players().size(), 2u);
}

// Leaving for another arena stops the position, sync and reconnect jobs, clears the arena and map
// flags, and forgets every player, including the client's own id. The link itself stays open.
TEST_F(Arena, ChangeArenaSwitchesJobsAndEmptiesTheRoster) {
    Game(cSSPacket{0x02});
    Conn().SwitchJob(cSSConnection::kSyncJob, true);
    Conn().SwitchJob(cSSConnection::kReconnectJob, true);
    Conn().SetInArena(true);
    Conn().SetMapRequested(true);
    Client().ChangeArena("duel");
    EXPECT_FALSE(Conn().JobOn(cSSConnection::kPositionJob));
    EXPECT_FALSE(Conn().JobOn(cSSConnection::kSyncJob));
    EXPECT_FALSE(Conn().JobOn(cSSConnection::kReconnectJob));
    EXPECT_FALSE(Conn().InArena());
    EXPECT_FALSE(Conn().MapRequested());
    EXPECT_TRUE(core->Players().empty());
    EXPECT_EQ(core->OwnPlayerId(), kNoPlayer);
    EXPECT_TRUE(Conn().LinkOpen());
}

// Entering the game (0x02) swaps the reconnect job for the position job.
TEST_F(Arena, ArenaJoinedStartsPositionAndStopsReconnect) {
    Conn().SwitchJob(cSSConnection::kReconnectJob, true);
    Game(cSSPacket{0x02});
    EXPECT_TRUE(Conn().JobOn(cSSConnection::kPositionJob));
    // Just switched on: its first run is a whole period away.
    EXPECT_EQ(Conn().JobDueMs(cSSConnection::kPositionJob),
              clock.NowMs() + cJob::IntervalMs(Conn().PositionPeriod()));
    EXPECT_FALSE(Conn().JobOn(cSSConnection::kReconnectJob));
}

TEST_F(Arena, ArenaJoinedRunsTheEntryActions) {
    config.SetChats("alpha");
    Game(cSSPacket{0x02});
    // The configured channels go out as a type 0x06 chat packet whose text starts at offset 5.
    auto chats = SentOfType(0x06);
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].GetString(5, 0), "?chat alpha");
}

// Counts above 65000 are shown in braces as 65536 minus the count: 65534 gives {2}, 65001 gives
// {535} and 65535 gives {1}. 65000 itself stays in square brackets. Names that start with digits
// get "Public"; an empty name prints nothing before its count.
TEST_F(Arena, ArenaListText) {
    struct Case { cSSPacket packet; String line; };
    const Case cases[] = {
        {cSSPacket{0x2F}, "Arenas: "},
        {ArenaList({{"0", 5}, {"duel", 65534}}), "Arenas: Public 0 [5], duel {2}"},
        {ArenaList({{"a", 65000}, {"b", 65001}, {"c", 65535}, {"d", 0}}), "Arenas: a [65000], b {535}, c {1}, d [0]"},
        {ArenaList({{"12 x", 1}}), "Arenas: Public 12 x [1]"},
        {ArenaList({{"", 3}}), "Arenas:  [3]"},
        // A last name without terminator or count reads zeros.
        {cSSPacket{0x2F, 'e', 'n', 'd'}, "Arenas: end [0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.c_str());
        ui.Reset();
        Game(c.packet);
        EXPECT_EQ(Lines(), std::vector<String>{c.line});
        EXPECT_EQ(ui.appended.at(0).kind, 0);
    }
}

// The 22-byte position packet puts the clock in tenths at offset 2 (123456 ms gives 12345), y at 8
// before x at 12, and a checksum at 10.
TEST_F(Arena, PositionPacketLayout) {
    struct Case { uint32_t now; uint16_t x, y; };
    const Case cases[] = {{123456, 8192, 8192}, {0, 0, 0}, {0xFFFFFFFFu, 0xFFFF, 1}};
    for (const Case& c : cases) {
        clock.Set(c.now);
        Client().SendPosition(c.x, c.y);
        auto d = SentDatagrams();
        // Sent unreliably, the datagram is the packet itself, so offsets count from the type byte.
        ASSERT_EQ(d.size(), 1u);  // unreliable: no header
        const cSSPacket& p = d[0];
        ASSERT_EQ(p.Size(), 22u);
        EXPECT_EQ(p.GetU8(0), 0x03);
        EXPECT_EQ(p.GetU32(2), c.now / 10);
        EXPECT_EQ(p.GetU16(8), c.y);
        EXPECT_EQ(p.GetU16(12), c.x);
        // The checksum is the XOR of the 21 other bytes; byte 10 is skipped because it holds the
        // sum.
        uint8_t sum = 0;
        for (size_t i = 0; i < 22; ++i)
            if (i != 10) sum ^= p.GetU8(i);
        EXPECT_EQ(p.GetU8(10), sum);
        for (size_t i : {1, 6, 7, 11, 14, 15, 16, 17, 18, 19, 20, 21}) EXPECT_EQ(p.GetU8(i), 0) << i;
    }
}

TEST_F(Arena, PositionPeriodFromTheSettings) {
    // One packet every 21 ticks for a setting of 5 (the job counts period + 1).
    cSSPacket s(1428);
    s.SetU8(0x0F, 0);
    // Puts the period of 5 at offset 1256 of a full-size settings block.
    s.SetU16(5, 1256);
    GameAny(s);
    Game(cSSPacket{0x02});
    // Drops what entering sent, so only packets sent during the 63 ticks are counted.
    SentDatagrams();
    std::vector<int> at;
    for (int tick = 1; tick <= 63; ++tick) {
        Ticks(1);
        for (auto& p : SentGame())
            if (p.GetU8(0) == 0x03 && p.Size() == 22) at.push_back(tick);
    }
    EXPECT_EQ(at, (std::vector<int>{21, 42, 63}));
}

TEST_F(Arena, KothResetIsAnsweredReliably) {
    Game(cSSPacket{0x2C, 1, 2, 3});
    auto d = SentDatagrams();
    ASSERT_EQ(d.size(), 1u);
    // A reliable datagram: header 0x00 0x03 and four more bytes, with the 0x1E answer as payload
    // from offset 6.
    EXPECT_EQ(d[0].GetU8(0), 0x00);
    EXPECT_EQ(d[0].GetU8(1), 0x03);
    EXPECT_EQ(d[0].SubPacket(6, 0), cSSPacket{0x1E});
}

TEST_F(Arena, SettingsBlockCopy) {
    cSSPacket full = Settings(1428);
    GameAny(full);
    EXPECT_TRUE(std::equal(full.Data(), full.Data() + 1428, core->Game().ArenaSettings().begin()));
    // A longer packet brings its first 1428 bytes only.
    cSSPacket longer = Settings(1500);
    GameAny(longer);
    EXPECT_TRUE(std::equal(longer.Data(), longer.Data() + 1428, core->Game().ArenaSettings().begin()));
    // A short one leaves zeros behind it, never the bytes of the last arena.
    cSSPacket shorter = Settings(100);
    Game(shorter);
    EXPECT_TRUE(std::equal(shorter.Data(), shorter.Data() + 100, core->Game().ArenaSettings().begin()));
    for (size_t i = 100; i < 1428; ++i) ASSERT_EQ(core->Game().ArenaSettings()[i], 0) << i;
}

// The zone hears the arena leave before the link's end, whatever ends it.
TEST_F(Arena, EndingTheLinkLeavesTheArenaFirst) {
    SentDatagrams();
    core->Disconnect();
    // Exactly two datagrams: the reliable leave (0x02 inside a 0x00 0x03 header) and then the 0x00
    // 0x07 that ends the link.
    auto sent = SentDatagrams();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].GetU8(1), 0x03);
    EXPECT_EQ(sent[0].SubPacket(6, 0), cSSPacket{0x02});
    EXPECT_EQ(sent[1], (cSSPacket{0x00, 0x07}));
}

TEST_F(Arena, SettingsSurviveADisconnect) {
    GameAny(Settings(1428));
    core->Disconnect();
    // Byte 1 of the block is still 8 after the disconnect.
    EXPECT_EQ(core->Game().ArenaSettings()[1], Settings(1428).GetU8(1));
}

}  // namespace
