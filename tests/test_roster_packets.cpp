// The roster packets: players entering and leaving, the own id, and the
// death, score, frequency and ship events.
#include <tuple>

#include "support/GameFixture.h"

namespace {

class RosterPackets : public GameFixture {
protected:
    // Every test starts on an established, logged-in connection.
    void SetUp() override {
        Establish();
        LogIn();
    }
    // Joins two packets into one, since an entering packet may hold several records back to back.
    static cSSPacket Two(const cSSPacket& a, const cSSPacket& b) {
        cSSPacket p = a;
        p.Append(b);
        return p;
    }
    // A type byte and a little-endian u16 id at offset 1, the form used here for the own-id (0x01)
    // and leaving (0x04) packets.
    static cSSPacket U16At1(uint8_t type, uint16_t id) { return cSSPacket{type, uint8_t(id), uint8_t(id >> 8)}; }
    // Ten bytes: type 0x06, killer at 2, killed at 4 and bounty at 6. Bytes 1, 8 and 9 stay zero.
    static cSSPacket Death(uint16_t killer, uint16_t killed, uint16_t bounty) {
        cSSPacket p(10);
        p.SetU8(0x06, 0);
        p.SetU16(killer, 2);
        p.SetU16(killed, 4);
        p.SetU16(bounty, 6);
        return p;
    }
    // Fifteen bytes: type 0x09, id at 1, two u32 values at 3 and 7 whose sum becomes the points,
    // wins at 11 and losses at 13.
    static cSSPacket Score(uint16_t id, uint32_t a, uint32_t b, uint16_t wins, uint16_t losses) {
        cSSPacket p(15);
        p.SetU8(0x09, 0);
        p.SetU16(id, 1);
        p.SetU32(a, 3);
        p.SetU32(b, 7);
        p.SetU16(wins, 11);
        p.SetU16(losses, 13);
        return p;
    }
    static cSSPacket Freq(uint16_t id, uint16_t freq) {
        cSSPacket p(5);
        p.SetU8(0x0D, 0);
        p.SetU16(id, 1);
        p.SetU16(freq, 3);
        return p;
    }
    // In the 0x1D packet the ship byte comes at offset 1, before the id at 2 and the frequency at
    // 4.
    static cSSPacket ShipFreq(uint16_t id, uint8_t ship, uint16_t freq) {
        cSSPacket p(6);
        p.SetU8(0x1D, 0);
        p.SetU8(ship, 1);
        p.SetU16(id, 2);
        p.SetU16(freq, 4);
        return p;
    }
};

TEST_F(RosterPackets, EnteringPacketOfTwoRecordsAddsBoth) {
    // Points are the sum of the two u32 values, 10 + 20 = 30. In the list ops the last field is 0
    // for Alice in ship 1 and 1 for Bob in ship 8.
    Game(Two(PlayerRecord(7, "Alice", 100, 1, "Squad", 10, 20, 3, 4), PlayerRecord(9, "Bob", 0, 8)));
    ASSERT_EQ(core->Players().size(), 2u);
    const USERDATA* a = core->Player(7);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Alice");
    EXPECT_EQ(a->squad, "Squad");
    EXPECT_EQ(a->freq, 100);
    EXPECT_EQ(a->ship, 1);
    EXPECT_EQ(a->points, 30u);
    EXPECT_EQ(a->wins, 3u);
    EXPECT_EQ(a->losses, 4u);
    EXPECT_EQ(a->isSelf, 0);
    // Lookup by name ignores case, so "bob" finds Bob's id 9.
    EXPECT_EQ(core->PlayerIdByName("bob"), 9);
    EXPECT_EQ(ui.listOps, (std::vector<String>{"add Alice 100 0", "add Bob 0 1"}));
    EXPECT_EQ(ui.title, "Total Users: 2");
}

// The name field spans offsets 3 to 22 and the squad 23 to 42. A field filled to all 20 bytes has
// no zero after it and is read in full.
TEST_F(RosterPackets, NamesAndSquadsOfTwentyCharactersHaveNoTerminator) {
    cSSPacket r = PlayerRecord(7, "", 0, 8);
    for (int i = 0; i < 20; ++i) r.SetU8('a' + i, 3 + i);
    for (int i = 0; i < 20; ++i) r.SetU8('A' + i, 23 + i);
    Game(r);
    ASSERT_NE(core->Player(7), nullptr);
    EXPECT_EQ(core->Player(7)->name, "abcdefghijklmnopqrst");
    EXPECT_EQ(core->Player(7)->squad, "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(RosterPackets, PartialTrailingRecordReadsZeros) {
    // 64 + 10 bytes: the second record holds a type and ship only, so it is
    // player 0 without a name; the first one is whole.
    cSSPacket p = PlayerRecord(7, "Alice");
    // Every field past the tenth byte of this record reads as zero, so it enters with id 0 and 0
    // points, while "Zed" at offset 3 still lies inside.
    p.Append(cSSPacket{0x03, 2, 0, 'Z', 'e', 'd', 0, 0, 0, 0});
    Game(p);
    EXPECT_NE(core->Player(7), nullptr);
    ASSERT_NE(core->Player(0), nullptr);
    EXPECT_EQ(core->Player(0)->name, "Zed");
    EXPECT_EQ(core->Player(0)->points, 0u);
}

TEST_F(RosterPackets, OwnIdBeforeOrAfterOwnRecord) {
    struct Case { bool idFirst; };
    // The own id marks the matching record whether it arrives before or after that record. The
    // last list op then names the player and frequency.
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.idFirst);
        core->ClearPlayers();
        ui.Reset();
        if (c.idFirst) Game(U16At1(0x01, 5));
        Game(Two(PlayerRecord(4, "Other", 0, 8), PlayerRecord(5, "Tester", 3, 8)));
        if (!c.idFirst) Game(U16At1(0x01, 5));
        EXPECT_EQ(core->OwnPlayerId(), 5);
        ASSERT_NE(core->Player(5), nullptr);
        EXPECT_EQ(core->Player(5)->isSelf, 1);
        EXPECT_EQ(core->Player(4)->isSelf, 0);
        EXPECT_EQ(ui.listOps.back(), "own Tester 3");
    }
}

// The own id is kept even with no matching record, but nothing is marked and the list is not
// touched.
TEST_F(RosterPackets, OwnIdForAnAbsentIdMarksNothing) {
    Game(PlayerRecord(4, "Other"));
    ui.Reset();
    Game(U16At1(0x01, 5));
    EXPECT_EQ(core->OwnPlayerId(), 5);
    EXPECT_EQ(core->Player(4)->isSelf, 0);
    EXPECT_TRUE(ui.listOps.empty());
}

TEST_F(RosterPackets, CaseFoldedNames) {
    // The later arrival owns the lowercase key; either leaving removes it.
    struct Case { uint16_t leaving; };
    for (Case c : {Case{1}, Case{2}}) {
        SCOPED_TRACE(c.leaving);
        core->ClearPlayers();
        Game(PlayerRecord(1, "Bob"));
        Game(PlayerRecord(2, "BOB"));
        EXPECT_EQ(core->PlayerIdByName("bOb"), 2);
        // Even player 1 leaving removes the shared key, so the remaining BOB stays in the roster
        // but can no longer be found by name.
        Game(U16At1(0x04, c.leaving));
        EXPECT_EQ(core->PlayerIdByName("bob"), kNoPlayer);
        EXPECT_EQ(core->Players().size(), 1u);
    }
}

// Points wrap modulo 2^32: 0xFFFFFFFF + 1 gives 0, and 0xFFFFFFFF + 0xFFFFFFFF gives 0xFFFFFFFE.
// The score packet swaps the two values, so the sum and the points are unchanged.
TEST_F(RosterPackets, PointsWrapAt32Bits) {
    struct Case { uint32_t a, b, points; };
    const Case cases[] = {{0xFFFFFFFFu, 1, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFEu}, {7, 8, 15}};
    for (const Case& c : cases) {
        Game(PlayerRecord(3, "Carol", 0, 8, "", c.a, c.b));
        EXPECT_EQ(core->Player(3)->points, c.points);
        Game(Score(3, c.b, c.a, 0xFFFF, 2));
        EXPECT_EQ(core->Player(3)->points, c.points);
        EXPECT_EQ(core->Player(3)->wins, 0xFFFFu);
        EXPECT_EQ(core->Player(3)->losses, 2u);
    }
}

// Leaving removes the record, the name key and the list row, and the title count drops by one.
TEST_F(RosterPackets, LeavingRemovesEverywhereAndLowersTheCount) {
    Game(Two(PlayerRecord(1, "Alice"), PlayerRecord(2, "Bob")));
    EXPECT_EQ(ui.title, "Total Users: 2");
    ui.Reset();
    Game(U16At1(0x04, 1));
    EXPECT_EQ(core->Player(1), nullptr);
    EXPECT_EQ(core->PlayerIdByName("alice"), kNoPlayer);
    EXPECT_EQ(ui.listOps, std::vector<String>{"remove Alice"});
    EXPECT_EQ(ui.title, "Total Users: 1");
}

// Each frequency change adds a freq op, and a ship change adds an icon op after it. Ship 3 shows 0
// and ship 8 shows 1, and no chat line appears.
TEST_F(RosterPackets, EventsChangeTheRecordAndTheList) {
    Game(PlayerRecord(1, "Alice", 0, 8));
    ui.Reset();
    Game(Freq(1, 77));
    EXPECT_EQ(core->Player(1)->freq, 77);
    Game(ShipFreq(1, 3, 12));
    EXPECT_EQ(core->Player(1)->freq, 12);
    EXPECT_EQ(core->Player(1)->ship, 3);
    Game(ShipFreq(1, 8, 12));
    EXPECT_EQ(ui.listOps, (std::vector<String>{"freq Alice 77", "freq Alice 12", "icon Alice 0", "freq Alice 12",
                                               "icon Alice 1"}));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(RosterPackets, EventsForUnknownIdsAddNothingAndShowNothing) {
    // All notices are on, so an event that wrongly reached the chat would show up in Lines().
    core->State().notifyEnter = core->State().notifyLeave = core->State().notifyDeath = true;
    // Every field set, so that an event landing on the wrong record shows.
    Game(PlayerRecord(1, "Alice", 3, 1, "Squad", 10, 20, 5, 6));
    // Packs every compared field into a tuple, so one comparison catches a change to any of them.
    auto fields = [](const USERDATA& p) {
        return std::make_tuple(p.name.str(), p.squad.str(), p.freq, p.ship, p.points, p.wins, p.losses, p.isSelf);
    };
    const auto alice = fields(*core->Player(1));
    ui.Reset();
    // Some name the unknown id, some also the known player 1: neither may
    // change Alice's record, and none may add one for 9.
    const cSSPacket events[] = {
        U16At1(0x04, 9), Death(9, 1, 5), Death(1, 9, 5), Death(9, 9, 5), Score(9, 1, 2, 3, 4),
        Freq(9, 1),      ShipFreq(9, 2, 3),
    };
    for (const cSSPacket& e : events) {
        SCOPED_TRACE(int(e.GetU8(0)));
        Game(e);
        EXPECT_EQ(core->Players().size(), 1u);
        EXPECT_EQ(core->Player(9), nullptr);
        ASSERT_NE(core->Player(1), nullptr);
        EXPECT_EQ(fields(*core->Player(1)), alice);
    }
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(ui.listOps.empty());
}

TEST_F(RosterPackets, NotifyLines) {
    struct Case { bool on; };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.on);
        core->ClearPlayers();
        core->State().notifyEnter = core->State().notifyLeave = core->State().notifyDeath = c.on;
        ui.Reset();
        Game(Two(PlayerRecord(1, "Alice"), PlayerRecord(2, "Bob")));
        // The death line names the killed player first, then the killer, then the bounty.
        Game(Death(1, 2, 250));  // Alice kills Bob
        Game(U16At1(0x04, 2));
        std::vector<String> expected;
        if (c.on) expected = {"Entering: Alice", "Entering: Bob", "Player Bob Killed by Alice (250)", "Leaving: Bob"};
        EXPECT_EQ(Lines(), expected);
        // Every appended line is checked for kind 10.
        for (const cAppended& a : ui.appended) EXPECT_EQ(a.kind, 10);
        EXPECT_EQ(core->Player(2), nullptr);
    }
}

// A death changes no record: Alice keeps 5 + 5 = 10 points and 1 win, and Bob keeps 0 losses.
TEST_F(RosterPackets, DeathChangesNoRecord) {
    Game(Two(PlayerRecord(1, "Alice", 0, 8, "", 5, 5, 1, 1), PlayerRecord(2, "Bob")));
    Game(Death(1, 2, 100));
    EXPECT_EQ(core->Player(1)->points, 10u);
    EXPECT_EQ(core->Player(1)->wins, 1u);
    EXPECT_EQ(core->Player(2)->losses, 0u);
}

// Disconnect empties the roster and the name index, clears the own id and blanks the title.
TEST_F(RosterPackets, DisconnectEmptiesTheRoster) {
    Game(U16At1(0x01, 1));
    Game(Two(PlayerRecord(1, "Tester"), PlayerRecord(2, "Bob")));
    core->Disconnect();
    EXPECT_TRUE(core->Players().empty());
    EXPECT_EQ(core->PlayerIdByName("bob"), kNoPlayer);
    EXPECT_EQ(core->OwnPlayerId(), kNoPlayer);
    EXPECT_EQ(ui.title, "");
}

}  // namespace
