// The stream cipher, checked against a second implementation written straight
// from the wire rule (field reads and writes of the packet buffer, the 64-bit
// form of the table quotient), and the client key form.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <vector>

#include "net/SSCipher.h"
#include "net/SSPacket.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Rebuilds the 520-byte table separately: 260 steps of a 32-bit seed, each storing its low 16 bits
// little-endian. For key 0, q = 0 and r = 0, so seed = 123. The next seed is 16807 * 123 + 123 =
// 2067384, whose low 16 bits are 35768, the values TableValuesOfKnownKeys expects.
std::array<uint8_t, 520> ReferenceTable(uint32_t key) {
    std::array<uint8_t, 520> table{};
    uint32_t seed = key;
    for (size_t n = 0; n < 260; ++n) {
        // q is the quotient of seed by 127773, computed by multiply and shift, and r is the
        // matching remainder.
        uint32_t q = static_cast<uint32_t>((uint64_t(seed) * 0x834E0B5Full) >> 48);
        uint32_t r = seed - q * 127773u;
        seed = 16807u * r - 2836u * q + 123u;
        // A result that is negative as a signed 32-bit value is raised by 0x7FFFFFFF.
        if (static_cast<int32_t>(seed) < 0) seed += 0x7FFFFFFFu;
        table[2 * n] = uint8_t(seed);
        table[2 * n + 1] = uint8_t(seed >> 8);
    }
    return table;
}

// Applies the cipher as the wire rule states it. Words start after the type byte, or after both
// type bytes when the first is 0x00, and table words are indexed from that start. Encryption
// chains each output word into the next one. Decryption chains the incoming word, so both
// directions use the same sequence of ciphertext states.
void ReferenceTransform(cSSPacket& p, uint32_t key, bool encrypt) {
    if (p.Size() == 0) return;
    const auto table = ReferenceTable(key);
    cSSPacket t(table.data(), table.size());
    size_t start = p.GetU8(0) == 0x00 ? 2 : 1;
    uint32_t state = key;
    for (size_t pos = start; pos < p.Size(); pos += 4) {
        uint32_t word = p.GetU32(pos);
        uint32_t tw = t.GetU32(pos - start);
        if (encrypt) {
            state = word ^ tw ^ state;
            p.SetU32(state, pos);
        } else {
            p.SetU32(tw ^ word ^ state, pos);
            state = word;
        }
    }
}

TEST(Cipher, TableValuesOfKnownKeys) {
    cSSCipher c;
    c.InitCipher(0);
    EXPECT_EQ(c.TableWord(0), 123);
    EXPECT_EQ(c.TableWord(1), 35768);
    EXPECT_EQ(c.TableWord(2), 56723);
    EXPECT_EQ(c.TableWord(3), 59955);
    c.InitCipher(1);
    EXPECT_EQ(c.TableWord(0), 16930);
    EXPECT_EQ(c.TableWord(1), 50857);
    EXPECT_EQ(c.TableWord(2), 35436);
    EXPECT_EQ(c.Key(), 1u);
}

// The edge keys sit on either side of 127773 and of the signed boundary, where the quotient and
// the negative-seed correction could disagree.
TEST(Cipher, WholeTableAgreesWithTheMultiplyForm) {
    std::mt19937 rng(7);
    std::vector<uint32_t> keys = {0, 1, 127772, 127773, 0x7FFFFFFF, 0x80000000, 0xFFFF8001, 0xFFFFFFFF};
    for (int i = 0; i < 200; ++i) keys.push_back(rng());
    for (uint32_t key : keys) {
        cSSCipher c;
        c.InitCipher(key);
        const auto want = ReferenceTable(key);
        for (size_t n = 0; n < 260; ++n) {
            ASSERT_EQ(c.TableWord(n), uint16_t(want[2 * n] | (want[2 * n + 1] << 8))) << "key " << key << " word " << n;
        }
    }
}

TEST(Cipher, FirstWordIsPlainXorTableXorKey) {
    cSSCipher c;
    c.InitCipher(0);
    cSSPacket game{0x07, 0, 0, 0, 0};
    c.Encrypt(game);
    // 123 | 35768 << 16 = 0x8BB8007B, little-endian
    EXPECT_EQ(game.Bytes(), (Bytes{0x07, 0x7B, 0x00, 0xB8, 0x8B}));

    c.InitCipher(0x01020304);
    cSSPacket core{0x00, 0x03, 0, 0, 0, 0};
    c.Encrypt(core);
    uint32_t tw = c.TableWord(0) | (uint32_t(c.TableWord(1)) << 16);
    EXPECT_EQ(core.GetU32(2), tw ^ 0x01020304u);
    EXPECT_EQ(core.GetU16(0), 0x0300) << "both type bytes of a core packet stay plain";
}

// Datagrams with no byte after their type bytes are left untouched in both directions.
TEST(Cipher, ShortDatagrams) {
    cSSCipher c;
    c.InitCipher(0x5555AAAA);
    struct Case {
        const char* what;
        Bytes in;
    } unchanged[] = {
        {"empty", {}},
        {"lone core byte", {0x00}},
        {"core type bytes only", {0x00, 0x07}},
        {"lone game byte", {0x02}},
    };
    for (const Case& k : unchanged) {
        SCOPED_TRACE(k.what);
        cSSPacket p(k.in.data(), k.in.size());
        c.Encrypt(p);
        EXPECT_EQ(p.Bytes(), k.in);
        c.Decrypt(p);
        EXPECT_EQ(p.Bytes(), k.in);
    }

    // A 3-byte game datagram: one word at position 1 of which two bytes are
    // real; nothing is appended.
    cSSPacket three{0x0A, 0x11, 0x22};
    c.Encrypt(three);
    ASSERT_EQ(three.Size(), 3u);
    EXPECT_EQ(three.GetU8(0), 0x0A);
    uint32_t word = (0x2211u ^ c.TableWord(0) ^ (uint32_t(c.TableWord(1)) << 16) ^ 0x5555AAAAu);
    EXPECT_EQ(three.GetU16(1), uint16_t(word));
    c.Decrypt(three);
    EXPECT_EQ(three.Bytes(), (Bytes{0x0A, 0x11, 0x22}));
}

// A new cipher starts disabled, and calling Disable after InitCipher turns decryption back into a
// no-op.
TEST(Cipher, DisabledPassesDatagramsUnchanged) {
    cSSCipher c;
    EXPECT_FALSE(c.Enabled());
    cSSPacket p{0x00, 0x03, 1, 2, 3, 4, 5, 6, 7};
    const Bytes before = p.Bytes();
    c.Encrypt(p);
    EXPECT_EQ(p.Bytes(), before);
    c.InitCipher(9);
    c.Disable();
    c.Decrypt(p);
    EXPECT_EQ(p.Bytes(), before);
}

// Every size a datagram can have, both start offsets, fixed and random keys:
// the cipher matches the reference byte for byte and decrypts back.
TEST(Cipher, MatchesReferenceAndRoundTripsForEverySize) {
    std::mt19937 rng(2024);
    std::vector<uint32_t> keys = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFF8001, 0xFFFFFFFF};
    for (int i = 0; i < 6; ++i) keys.push_back(rng());
    for (uint32_t key : keys) {
        cSSCipher c;
        c.InitCipher(key);
        for (uint8_t type : {uint8_t{0x00}, uint8_t{0x07}}) {
            for (size_t size = 0; size <= 520; ++size) {
                cSSPacket plain(size);
                for (size_t i = 0; i < size; ++i) plain.At(i) = uint8_t(rng());
                // Byte 0 chooses the start offset: 0x00 makes a core datagram (start 2) and 0x07 a
                // game datagram (start 1).
                if (size) plain.At(0) = type;

                cSSPacket mine = plain;
                c.Encrypt(mine);
                cSSPacket ref = plain;
                ReferenceTransform(ref, key, true);
                ASSERT_EQ(mine.Bytes(), ref.Bytes()) << "key " << key << " type " << int(type) << " size " << size;

                c.Decrypt(mine);
                ASSERT_EQ(mine.Bytes(), plain.Bytes()) << "key " << key << " type " << int(type) << " size " << size;

                // Compares the cipher's decryption of the reference ciphertext with the
                // reference's own decryption, checking that direction without relying on the round
                // trip.
                cSSPacket back = ref;
                ReferenceTransform(back, key, false);
                cSSPacket dec = ref;
                c.Decrypt(dec);
                ASSERT_EQ(dec.Bytes(), back.Bytes());
            }
        }
    }
}

// Chaining runs over ciphertext: a flipped bit garbles its own word and the
// next one on decryption, and nothing else.
TEST(Cipher, ChainingLimitsDamageToTwoWords) {
    cSSCipher c;
    c.InitCipher(0xCAFEBABE);
    cSSPacket plain(2 + 4 * 6);
    plain.At(0) = 0x00;
    plain.At(1) = 0x03;
    for (size_t i = 2; i < plain.Size(); ++i) plain.At(i) = uint8_t(i);
    cSSPacket wire = plain;
    c.Encrypt(wire);
    // Decrypting word 2 uses the flipped word directly, and word 3 uses it as chaining state. Word
    // 4 chains on the untouched word 3, so the damage stops there.
    wire.At(2 + 4 * 2) ^= 0x01;  // word 2
    c.Decrypt(wire);
    for (size_t w = 0; w < 6; ++w) {
        bool damaged = wire.GetU32(2 + 4 * w) != plain.GetU32(2 + 4 * w);
        EXPECT_EQ(damaged, w == 2 || w == 3) << "word " << w;
    }
}

// Servers answer a client key k with -k and read 0 as "no encryption", so
// the client must never propose 0; the form stays 0xFFFF8001..0xFFFFFFFF.
TEST(Cipher, ClientKeyIsNeverZeroAndKeepsItsForm) {
    std::set<uint32_t> seen;
    // Each draw from 0 to 65535 lands in 0xFFFF8001..0xFFFFFFFF. That range holds 32767 keys, and
    // each one is reached.
    for (uint32_t r = 0; r <= 65535; ++r) {
        uint32_t key = ClientKeyFromDraw(r);
        ASSERT_NE(key, 0u) << r;
        ASSERT_GE(key, 0xFFFF8001u) << r;
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 32767u) << "every key of the form can be drawn";
    // Large draws, including the signed boundary, keep the same form.
    for (uint32_t r : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 2147483646u}) {
        EXPECT_GE(ClientKeyFromDraw(r), 0xFFFF8001u) << r;
    }
}

}  // namespace
