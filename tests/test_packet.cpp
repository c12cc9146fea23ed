// The packet buffer: little-endian fields at any offset, zeros past the end on
// reading, dropped bytes past the end on writing.
#include <gtest/gtest.h>

#include <vector>

#include "net/SSPacket.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A default packet is empty, and cSSPacket(n) holds n zero bytes. Resize adds zeros when it grows.
// SetU8 takes the value first and the offset second.
TEST(Packet, ConstructionAndSize) {
    EXPECT_EQ(cSSPacket().Size(), 0u);
    cSSPacket p(5);
    EXPECT_EQ(p.Bytes(), Bytes(5, 0));
    p.Resize(7);
    EXPECT_EQ(p.Bytes(), Bytes(7, 0));
    p.SetU8(9, 6);
    // Shrinking to 3 discards the 9 written at offset 6, so growing back to 7 fills offsets 3 to 6
    // with zeros again.
    p.Resize(3);
    p.Resize(7);
    EXPECT_EQ(p.GetU8(6), 0) << "truncated bytes come back as zeros";
    p.Clear();
    EXPECT_EQ(p.Size(), 0u);
}

// Each read takes bytes low to high from the offset and reads a missing byte as zero. At offset 3,
// GetU32 reads 0x44, 0x55 and 0x66 and a zero in place of the absent fourth byte, giving
// 0x00665544.
TEST(Packet, ReadsAreLittleEndianAndZeroPastTheEnd) {
    const cSSPacket p{0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    struct Case {
        size_t off;
        uint8_t u8;
        uint16_t u16;
        uint32_t u32;
    } cases[] = {
        {0, 0x11, 0x2211, 0x44332211},
        {1, 0x22, 0x3322, 0x55443322},  // unaligned
        {2, 0x33, 0x4433, 0x66554433},
        {3, 0x44, 0x5544, 0x00665544},  // one byte short
        {4, 0x55, 0x6655, 0x00006655},  // last byte at off+1: two real bytes, zeros above
        {5, 0x66, 0x0066, 0x00000066},
        {6, 0, 0, 0},                   // GetU8(Size()) and everything beyond
        {1000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The offset labels any failure, so a wrong table row can be found.
        SCOPED_TRACE(c.off);
        EXPECT_EQ(p.GetU8(c.off), c.u8);
        EXPECT_EQ(p.GetU16(c.off), c.u16);
        EXPECT_EQ(p.GetU32(c.off), c.u32);
    }
}

// Every case writes into a fresh five-byte zero packet, and only bytes that land below Size() are
// kept. For "u32 two short" at offset 3, 0xD4 goes to 3 and 0xC3 to 4, while 0xB2 and 0xA1 are
// dropped.
TEST(Packet, WritesDropBytesPastTheEnd) {
    struct Case {
        const char* what;
        // Each table lambda captures nothing, so it converts to this plain function pointer.
        void (*write)(cSSPacket&);
        Bytes want;
    } cases[] = {
        {"u8 inside", [](cSSPacket& p) { p.SetU8(0xAB, 2); }, {0, 0, 0xAB, 0, 0}},
        {"u8 at end", [](cSSPacket& p) { p.SetU8(0xAB, 5); }, {0, 0, 0, 0, 0}},
        {"u16", [](cSSPacket& p) { p.SetU16(0x1234, 1); }, {0, 0x34, 0x12, 0, 0}},
        {"u16 at size-1", [](cSSPacket& p) { p.SetU16(0x1234, 4); }, {0, 0, 0, 0, 0x34}},
        {"u32", [](cSSPacket& p) { p.SetU32(0xA1B2C3D4, 1); }, {0, 0xD4, 0xC3, 0xB2, 0xA1}},
        {"u32 two short", [](cSSPacket& p) { p.SetU32(0xA1B2C3D4, 3); }, {0, 0, 0, 0xD4, 0xC3}},
        {"u32 beyond", [](cSSPacket& p) { p.SetU32(0xA1B2C3D4, 9); }, {0, 0, 0, 0, 0}},
        {"string", [](cSSPacket& p) { p.SetString("abc", 1, 0); }, {0, 'a', 'b', 'c', 0}},
        {"string cut by max", [](cSSPacket& p) { p.SetString("abc", 1, 2); }, {0, 'a', 'b', 0, 0}},
        {"string cut by end", [](cSSPacket& p) { p.SetString("abcdef", 3, 0); }, {0, 0, 0, 'a', 'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new packet per case keeps one case's write from showing up in the next.
        cSSPacket p(5);
        c.write(p);
        EXPECT_EQ(p.Bytes(), c.want);
    }
}

// SetString copies only the characters. The byte after "ab" keeps its 0xFF although the limit of
// 16 would have room for a terminator or padding.
TEST(Packet, SetStringWritesNoTerminatorOrPadding) {
    cSSPacket p{0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    p.SetString("ab", 1, 16);
    EXPECT_EQ(p.Bytes(), (Bytes{0xFF, 'a', 'b', 0xFF, 0xFF}));
}

// GetString stops at the first zero byte, at max bytes, or at the packet end, whichever comes
// first; a max of 0 sets no limit of its own. The 16 letters of "full" end exactly at the 17-byte
// packet's end, so max 16 and max 0 both read all of them.
TEST(Packet, GetString) {
    cSSPacket full(17);
    full.SetString("ABCDEFGHIJKLMNOP", 1, 16);  // fills its field: no terminator
    cSSPacket padded(17);
    padded.SetString("Alice", 1, 16);
    cSSPacket tail{0x10, 'x', 'y'};
    struct Case {
        const cSSPacket* p;
        size_t off, max;
        const char* want;
    } cases[] = {
        {&full, 1, 16, "ABCDEFGHIJKLMNOP"},
        {&full, 1, 4, "ABCD"},
        {&full, 1, 0, "ABCDEFGHIJKLMNOP"},
        {&padded, 1, 16, "Alice"},
        {&tail, 1, 16, "xy"},  // runs to the end
        {&tail, 3, 16, ""},
        {&tail, 50, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.off << "/" << c.max);
        EXPECT_EQ(c.p->GetString(c.off, c.max), c.want);
    }
}

// SubPacket takes a start and an end offset, end excluded and 0 meaning the packet end, so (2, 5)
// gives bytes 2, 3, 4. SubBytes takes a start and a count instead, with 0 meaning the rest. Both
// clamp at the end and give nothing for an empty or reversed range.
TEST(Packet, SubPacketAndSubBytes) {
    cSSPacket ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    cSSPacket six{0, 1, 2, 3, 4, 5};
    EXPECT_EQ(six.SubPacket(6, 0).Size(), 0u);
    EXPECT_EQ(ten.SubPacket(6, 0).Bytes(), (Bytes{6, 7, 8, 9}));
    EXPECT_EQ(ten.SubPacket(2, 5).Bytes(), (Bytes{2, 3, 4}));
    EXPECT_EQ(ten.SubPacket(2, 99).Bytes(), (Bytes{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ten.SubPacket(5, 5).Size(), 0u);
    EXPECT_EQ(ten.SubPacket(5, 3).Size(), 0u);
    EXPECT_EQ(ten.SubPacket(12, 0).Size(), 0u);

    EXPECT_EQ(ten.SubBytes(7, 0), (Bytes{7, 8, 9}));
    EXPECT_EQ(ten.SubBytes(7, 2), (Bytes{7, 8}));
    EXPECT_EQ(ten.SubBytes(7, 50), (Bytes{7, 8, 9}));
    EXPECT_EQ(ten.SubBytes(8, 5), (Bytes{8, 9}));  // never past the end
    EXPECT_EQ(ten.SubBytes(10, 1), Bytes{});
    EXPECT_EQ(ten.SubBytes(11, 1), Bytes{});
}

TEST(Packet, WholeBufferOperations) {
    const uint8_t raw[] = {1, 2, 3};
    cSSPacket p{9};
    // Assign replaces the whole content, so the earlier byte 9 is gone.
    p.Assign(raw, 3);
    EXPECT_EQ(p.Bytes(), (Bytes{1, 2, 3}));
    p.Append(raw, 2);
    EXPECT_EQ(p.Bytes(), (Bytes{1, 2, 3, 1, 2}));
    p.Prepend(cSSPacket{7, 8});
    EXPECT_EQ(p.Bytes(), (Bytes{7, 8, 1, 2, 3, 1, 2}));
    p.Append(cSSPacket{6});
    // raw + 2 points at the value 3, so that one byte goes in front.
    p.Prepend(raw + 2, 1);
    EXPECT_EQ(p.Bytes(), (Bytes{3, 7, 8, 1, 2, 3, 1, 2, 6}));
    // At returns a writable reference, so this assignment changes the stored byte that GetU8 then
    // reads.
    p.At(0) = 0x42;
    EXPECT_EQ(p.GetU8(0), 0x42);
    EXPECT_EQ(p.Data()[1], 7);
}

// (Packets no longer carry the stream queue's progress: the link endpoint
// keeps it beside each queued packet.)
TEST(Packet, CopiesOwnTheirBytesAndMovesLeaveEmpty) {
    cSSPacket src{1, 2, 3};

    cSSPacket copy(src);
    EXPECT_EQ(copy.Bytes(), src.Bytes());

    cSSPacket assigned;
    assigned = src;
    EXPECT_EQ(assigned.Bytes(), src.Bytes());

    copy.SetU8(9, 0);
    EXPECT_EQ(src.GetU8(0), 1) << "a copy owns its bytes";

    // The test requires a moved-from packet to report Empty(), so that a buffer moved out of can
    // be refilled.
    cSSPacket moved(std::move(assigned));
    EXPECT_EQ(moved.Bytes(), (Bytes{1, 2, 3}));
    EXPECT_TRUE(assigned.Empty()) << "a reassembly buffer moved out can be reused";
}

}  // namespace
