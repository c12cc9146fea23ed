#pragma once
// A fuzz input read as a script: bytes, little-endian numbers and chunks of
// bytes, with zeros once the input runs out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/SSPacket.h"

class cFuzzScript {
public:
    cFuzzScript(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool Done() const { return p_ >= end_; }
    uint8_t U8() { return p_ < end_ ? *p_++ : 0; }
    uint16_t U16() { return uint16_t(U8() | (U8() << 8)); }
    uint32_t U32() { return uint32_t(U16()) | (uint32_t(U16()) << 16); }
    // Up to n bytes of the rest of the input.
    cSSPacket Bytes(size_t n) {
        std::span<const uint8_t> v = View(n);
        return cSSPacket(v.data(), v.size());
    }
    // The same in place, for a caller that copies them where they go.
    std::span<const uint8_t> View(size_t n) {
        size_t take = std::min<size_t>(n, size_t(end_ - p_));
        std::span<const uint8_t> v(p_, take);
        p_ += take;
        return v;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};
