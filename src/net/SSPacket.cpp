/*
 * Gives cSSPacket its bounds-clamped field access: multi-byte values are little-endian, reads and
 * writes stop at the end of the buffer, and slices clamp their ranges instead of failing.
 */
#include "net/SSPacket.h"

#include <cstring>

void cSSPacket::Append(const uint8_t* bytes, size_t n) {
    if (n == 0) return;
    size_t old = data_.size();
    data_.resize(old + n);
    std::memcpy(&data_[old], bytes, n);
}

uint16_t cSSPacket::GetU16(size_t off) const {
    // With one byte left the read degrades to that byte as the low half: size 5, off 4 gives
    // data_[4]; an off past the end gives 0 through GetU8.
    if (off + 2 <= data_.size()) return uint16_t(data_[off] | (data_[off + 1] << 8));
    return GetU8(off);
}

uint32_t cSSPacket::GetU32(size_t off) const {
    if (off + 4 <= data_.size()) {
        uint32_t v;
        std::memcpy(&v, &data_[off], 4);
        return v;  // little-endian host; the build refuses big-endian targets
    }
    uint32_t v = 0;
    // A read straddling the end fills only the low bytes that exist: two bytes left gives a value
    // below 0x10000.
    for (size_t k = 0; k < 4 && off + k < data_.size(); ++k) v |= uint32_t(data_[off + k]) << (8 * k);
    return v;
}

String cSSPacket::GetString(size_t off, size_t max) const {
    if (off >= data_.size()) return String();
    size_t avail = data_.size() - off;
    if (max != 0 && max < avail) avail = max;
    const char* p = reinterpret_cast<const char*>(&data_[off]);
    const void* nul = std::memchr(p, 0, avail);
    // With no NUL inside the window the whole window becomes the text.
    size_t n = nul ? size_t(static_cast<const char*>(nul) - p) : avail;
    return String(p, n);
}

void cSSPacket::SetU16(uint16_t value, size_t off) {
    // A write straddling the end keeps the low bytes that fit: SetU16 at size-1 stores only the
    // low byte.
    for (size_t k = 0; k < 2 && off + k < data_.size(); ++k) data_[off + k] = uint8_t(value >> (8 * k));
}

void cSSPacket::SetU32(uint32_t value, size_t off) {
    for (size_t k = 0; k < 4 && off + k < data_.size(); ++k) data_[off + k] = uint8_t(value >> (8 * k));
}

void cSSPacket::SetString(const String& text, size_t off, size_t max) {
    size_t n = text.Length();
    if (max != 0 && max < n) n = max;
    // No terminator is written, so shorter text leaves the bytes after it as they were.
    for (size_t i = 0; i < n && off + i < data_.size(); ++i) data_[off + i] = uint8_t(text[i]);
}

cSSPacket cSSPacket::SubPacket(size_t start, size_t end) const {
    if (end == 0 || end > data_.size()) end = data_.size();
    // A start at or past the clamped end gives an empty packet.
    if (start >= data_.size() || end <= start) return cSSPacket();
    return cSSPacket(&data_[start], end - start);
}

std::vector<uint8_t> cSSPacket::SubBytes(size_t off, size_t len) const {
    if (off >= data_.size()) return {};
    if (len == 0 || len > data_.size() - off) len = data_.size() - off;
    return std::vector<uint8_t>(data_.begin() + off, data_.begin() + off + len);
}
