#include "net/SSCipher.h"

#include <cstring>

#include "net/SSPacket.h"

void cSSCipher::InitCipher(uint32_t key) {
    key_ = key;
    uint32_t seed = key;
    for (size_t n = 0; n < 260; ++n) {
        uint32_t q = seed / 127773u;
        uint32_t r = seed % 127773u;
        seed = 16807u * r - 2836u * q + 123u;
        if (static_cast<int32_t>(seed) < 0) seed += 0x7FFFFFFFu;
        table_[2 * n] = uint8_t(seed);
        table_[2 * n + 1] = uint8_t(seed >> 8);
    }
    enabled_ = true;
}

uint16_t cSSCipher::TableWord(size_t n) const { return uint16_t(table_[2 * n] | (table_[2 * n + 1] << 8)); }

static inline uint32_t LoadWord(const uint8_t* p, size_t avail) {
    uint32_t w = 0;
    if (avail >= 4) {
        std::memcpy(&w, p, 4);
        return w;
    }
    for (size_t k = 0; k < avail; ++k) w |= uint32_t(p[k]) << (8 * k);
    return w;
}

static inline void StoreWord(uint8_t* p, size_t avail, uint32_t w) {
    if (avail >= 4) {
        std::memcpy(p, &w, 4);
        return;
    }
    for (size_t k = 0; k < avail; ++k) p[k] = uint8_t(w >> (8 * k));
}

void cSSCipher::Encrypt(uint8_t* data, size_t size) const {
    if (!enabled_ || size == 0) return;
    size_t start = data[0] == 0 ? 2 : 1;
    uint32_t state = key_;
    // Datagrams are at most 520 bytes; anything longer would run off the
    // table, so the transform stops at the table's end.
    for (size_t p = start; p < size && p - start + 4 <= table_.size(); p += 4) {
        uint32_t t;
        std::memcpy(&t, &table_[p - start], 4);
        state = LoadWord(data + p, size - p) ^ t ^ state;
        StoreWord(data + p, size - p, state);
    }
}

void cSSCipher::Decrypt(uint8_t* data, size_t size) const {
    if (!enabled_ || size == 0) return;
    size_t start = data[0] == 0 ? 2 : 1;
    uint32_t state = key_;
    for (size_t p = start; p < size && p - start + 4 <= table_.size(); p += 4) {
        uint32_t t;
        std::memcpy(&t, &table_[p - start], 4);
        uint32_t c = LoadWord(data + p, size - p);
        StoreWord(data + p, size - p, t ^ c ^ state);
        state = c;
    }
}

void cSSCipher::Encrypt(cSSPacket& packet) const { Encrypt(packet.Data(), packet.Size()); }
void cSSCipher::Decrypt(cSSPacket& packet) const { Decrypt(packet.Data(), packet.Size()); }

uint32_t ClientKeyFromDraw(uint32_t r) { return 0u - (r % 32767u + 1u); }
