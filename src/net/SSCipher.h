#pragma once
// The stream cipher of the core protocol: a key expanded into a 520-byte
// table, then a chained XOR over 32-bit words of each datagram after its type
// bytes. Applied at the datagram boundary only.
#include <array>
#include <cstddef>
#include <cstdint>

class cSSPacket;

class cSSCipher {
public:
    void InitCipher(uint32_t key);
    void Disable() { enabled_ = false; }
    bool Enabled() const { return enabled_; }
    uint32_t Key() const { return key_; }
    void Encrypt(cSSPacket& packet) const;
    void Decrypt(cSSPacket& packet) const;
    void Encrypt(uint8_t* data, size_t size) const;
    void Decrypt(uint8_t* data, size_t size) const;
    uint16_t TableWord(size_t n) const;

private:
    uint32_t key_ = 0;
    bool enabled_ = false;
    std::array<uint8_t, 520 + 4> table_{};  // 4 spare zero bytes keep word reads in range
};

// The key the client proposes, from a random draw r: -(r mod 32767 + 1).
// r never maps to 0, because servers answer a key k with -k and take 0 as
// "no encryption", which would leave the two sides on different ciphers.
uint32_t ClientKeyFromDraw(uint32_t r);
