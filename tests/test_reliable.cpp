// Reliable bookkeeping on its own: ids and headers, the outgoing list, due
// times, and the store of payloads that arrive ahead of their turn.
#include <gtest/gtest.h>

#include <vector>

#include "net/SSReliable.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the u32 id at offset 2 of each outgoing entry, in list order.
std::vector<uint32_t> OutgoingIds(const cSSReliable& r) {
    std::vector<uint32_t> ids;
    for (const auto& e : r.Outgoing()) ids.push_back(e.packet.GetU32(2));
    return ids;
}

// Track puts the bytes 00 03 and a little-endian u32 id in front of the payload. Ids are handed
// out from 0, and each entry keeps the datagram and the time it was given.
TEST(Reliable, TrackPutsAHeaderWithTheNextId) {
    cSSReliable r;
    const cSSPacket a = r.Track(cSSPacket{0x07, 0x01}, 100);
    EXPECT_EQ(a.Bytes(), (Bytes{0x00, 0x03, 0, 0, 0, 0, 0x07, 0x01})) << "the datagram to send has the header";
    const cSSPacket b = r.Track(cSSPacket{0x02}, 101);
    EXPECT_EQ(b.GetU32(2), 1u);
    EXPECT_EQ(r.NextOutgoingId(), 2u);
    ASSERT_EQ(r.OutstandingCount(), 2u);
    EXPECT_EQ(r.Outgoing()[0].packet, a);
    EXPECT_EQ(r.Outgoing()[0].sentTime, 100u);
    EXPECT_EQ(r.Outgoing()[1].sentTime, 101u);
}

// With IfMissing, a packet of at least 7 bytes that starts with 00 03 is tracked as it is and
// takes no new id. A 6-byte header with no payload, a different second byte, or a nonzero first
// byte gets a new header. Always adds one regardless.
TEST(Reliable, TrackKeepsAnExistingHeader) {
    struct Case {
        const char* what;
        Bytes in;
        cSSReliable::Header header;
        bool newHeader;
    } cases[] = {
        {"7 bytes with header", {0x00, 0x03, 9, 0, 0, 0, 0x07}, cSSReliable::Header::IfMissing, false},
        {"7 bytes with header, wrapped", {0x00, 0x03, 9, 0, 0, 0, 0x07}, cSSReliable::Header::Always, true},
        {"6 bytes beginning 00 03", {0x00, 0x03, 9, 0, 0, 0}, cSSReliable::Header::IfMissing, true},
        {"core packet of another kind", {0x00, 0x04, 9, 0, 0, 0, 0x07}, cSSReliable::Header::IfMissing, true},
        {"game packet", {0x03, 0x03, 9, 0, 0, 0, 0x07}, cSSReliable::Header::IfMissing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cSSReliable r;
        const cSSPacket p = r.Track(cSSPacket(c.in.data(), c.in.size()), 0, c.header);
        if (c.newHeader) {
            EXPECT_EQ(p.Size(), c.in.size() + 6);
            EXPECT_EQ(p.GetU32(2), 0u);
            EXPECT_EQ(p.SubPacket(6, 0).Bytes(), c.in);
            EXPECT_EQ(r.NextOutgoingId(), 1u);
        } else {
            EXPECT_EQ(p.Bytes(), c.in);
            EXPECT_EQ(r.NextOutgoingId(), 0u) << "no id is used";
        }
        EXPECT_EQ(r.OutstandingCount(), 1u);
    }
}

TEST(Reliable, AcknowledgeRemovesOnlyTheFirstMatch) {
    cSSReliable r;
    for (int i = 0; i < 4; ++i) r.Track(cSSPacket{0x07}, 0);
    // This packet already carries 00 03 and id 2, so it is kept as it is and yields a second entry
    // with id 2.
    r.Track(cSSPacket{0x00, 0x03, 2, 0, 0, 0, 0x07}, 0);  // a second entry with id 2
    EXPECT_EQ(OutgoingIds(r), (std::vector<uint32_t>{0, 1, 2, 3, 2}));
    // Only the first entry with id 2 is removed; the later duplicate stays in place.
    r.Acknowledge(2);
    EXPECT_EQ(OutgoingIds(r), (std::vector<uint32_t>{0, 1, 3, 2}));
    r.Acknowledge(77);  // not tracked: nothing changes
    EXPECT_EQ(OutgoingIds(r), (std::vector<uint32_t>{0, 1, 3, 2}));
    r.Acknowledge(0);
    // The second acknowledgement of id 0 finds nothing and changes nothing.
    r.Acknowledge(0);
    EXPECT_EQ(OutgoingIds(r), (std::vector<uint32_t>{1, 3, 2}));
}

// HasDue(now, timeout) looks only at the front entry and is true once now minus its sentTime
// reaches timeout: 1100 - 1000 = 100 is due, while 1099 is not. TakeDue stamps the front with now
// and moves it to the back.
TEST(Reliable, OnlyTheFrontIsTestedForBeingDue) {
    cSSReliable r;
    r.Track(cSSPacket{0x07}, 1000);
    r.Track(cSSPacket{0x08}, 900);  // older stamp, but behind the first
    EXPECT_FALSE(r.HasDue(1099, 100));
    EXPECT_TRUE(r.HasDue(1100, 100));
    const cSSPacket& resent = r.TakeDue(1100);
    EXPECT_EQ(resent.GetU32(2), 0u);
    EXPECT_EQ(OutgoingIds(r), (std::vector<uint32_t>{1, 0})) << "a resent packet goes to the back";
    EXPECT_EQ(r.Outgoing().back().sentTime, 1100u);
    EXPECT_TRUE(r.HasDue(1100, 100));  // b, stamped 900
    r.TakeDue(1100);
    // Both entries now carry 1100, and 1199 - 1100 = 99 is short of 100.
    EXPECT_FALSE(r.HasDue(1199, 100));
    // An empty list is never due, not even with a zero timeout.
    EXPECT_FALSE(cSSReliable().HasDue(0xFFFFFFFF, 0));
}

// The difference is taken in unsigned 32 bits. At 83 it is 83 + 16 = 99, not yet due; at 84 it
// reaches 100.
TEST(Reliable, DueTimeSurvivesClockWrap) {
    cSSReliable r;
    r.Track(cSSPacket{0x07}, 0xFFFFFFF0u);
    EXPECT_FALSE(r.HasDue(0xFFFFFFFFu, 100));
    EXPECT_FALSE(r.HasDue(83, 100));
    EXPECT_TRUE(r.HasDue(84, 100));
}

// CanStore accepts only ids 1 to kMaxAhead past the expected one, measured modulo 2^32. e - 1 then
// counts as 0xFFFFFFFF ahead and is refused, like e + 0x80000000.
TEST(Reliable, StoreWindow) {
    cSSReliable r;
    // ExpectedId starts at 0, so five advances make e equal 5.
    for (int i = 0; i < 5; ++i) r.AdvanceExpected();
    const uint32_t e = r.ExpectedId();
    struct Case {
        uint32_t id;
        bool storable;
    } cases[] = {
        {e - 1, false},                        // delivered already
        {e, false},                            // delivered at once, never stored
        {e + 1, true},
        {e + cSSReliable::kMaxAhead, true},
        {e + cSSReliable::kMaxAhead + 1, false},
        {e + 0x80000000u, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.CanStore(c.id, 10), c.storable) << c.id;
}

// Store keeps payloads by id. HasNext is true only when the expected id is stored, and TakeNext
// returns that payload and moves the expected id on.
TEST(Reliable, StoreDeliversInIdOrderAndKeepsFirstPayload) {
    cSSReliable r;
    r.Store(3, cSSPacket{0x33});
    r.Store(1, cSSPacket{0x11});
    r.Store(1, cSSPacket{0xEE});  // duplicate: the first payload stays
    r.Store(2, cSSPacket{0x22});
    EXPECT_EQ(r.StoredCount(), 3u);
    EXPECT_FALSE(r.HasNext()) << "id 0 has not come yet";
    // The expected id is never stored, so the test steps past id 0 itself, as if it had been
    // delivered directly.
    r.AdvanceExpected();
    std::vector<uint8_t> got;
    while (r.HasNext()) got.push_back(r.TakeNext().GetU8(0));
    EXPECT_EQ(got, (Bytes{0x11, 0x22, 0x33}));
    EXPECT_EQ(r.ExpectedId(), 4u);
    EXPECT_EQ(r.StoredCount(), 0u);
}

// CanStore also requires the stored bytes plus the new size to stay within kMaxStoredBytes. With
// one piece freed, piece fits but piece + 1 does not, so the limit is exactly 512 pieces.
TEST(Reliable, StoredBytesAreBounded) {
    cSSReliable r;
    const size_t piece = cSSReliable::kMaxStoredBytes / 512;
    for (uint32_t id = 1; id <= 512; ++id) {
        ASSERT_TRUE(r.CanStore(id, piece)) << id;
        r.Store(id, cSSPacket(piece));
    }
    EXPECT_FALSE(r.CanStore(513, 1)) << "the store is full";
    // Id 7 is already stored, so its size is not added again.
    EXPECT_TRUE(r.CanStore(7, piece)) << "a duplicate costs nothing";
    r.AdvanceExpected();
    r.TakeNext();  // id 1 leaves and frees its bytes
    EXPECT_TRUE(r.CanStore(513, piece));
    EXPECT_FALSE(r.CanStore(513, piece + 1));
}

TEST(Reliable, ResetStartsBothDirectionsAgain) {
    cSSReliable r;
    r.Track(cSSPacket{0x07}, 5);
    r.Store(2, cSSPacket{1});
    r.AdvanceExpected();
    r.Reset();
    EXPECT_EQ(r.NextOutgoingId(), 0u);
    EXPECT_EQ(r.ExpectedId(), 0u);
    EXPECT_EQ(r.OutstandingCount(), 0u);
    EXPECT_EQ(r.StoredCount(), 0u);
    // After Reset the outgoing ids start from 0 again.
    EXPECT_EQ(r.Track(cSSPacket{0x07}, 6).GetU32(2), 0u);
    // The byte count went with the store.
    for (uint32_t id = 1; id <= 4; ++id) r.Store(id, cSSPacket(cSSReliable::kMaxStoredBytes / 4));
    EXPECT_FALSE(r.CanStore(5, 1));
    r.Reset();
    EXPECT_TRUE(r.CanStore(1, cSSReliable::kMaxStoredBytes));
}

}  // namespace
