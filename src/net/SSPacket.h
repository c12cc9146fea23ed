#pragma once
// A packet on the wire or being reassembled: a growable byte string with
// little-endian field access by byte offset. Reads past the end give zeros,
// writes past the end are dropped, so a short packet from a peer never makes
// a handler read outside its bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/String.h"

class cSSPacket {
public:
    cSSPacket() = default;
    explicit cSSPacket(size_t size) : data_(size, 0) {}
    cSSPacket(const uint8_t* bytes, size_t n) : data_(bytes, bytes + n) {}
    cSSPacket(std::initializer_list<uint8_t> bytes) : data_(bytes) {}
    cSSPacket(const cSSPacket&) = default;
    cSSPacket& operator=(const cSSPacket&) = default;
    // A moved-from packet is empty, so a reassembly buffer can be reused.
    cSSPacket(cSSPacket&& o) noexcept : data_(std::move(o.data_)) { o.data_.clear(); }
    cSSPacket& operator=(cSSPacket&& o) noexcept {
        data_ = std::move(o.data_);
        o.data_.clear();
        return *this;
    }

    size_t Size() const { return data_.size(); }
    bool Empty() const { return data_.empty(); }
    void Resize(size_t n) { data_.resize(n, 0); }
    void Clear() { data_.clear(); }
    void Reserve(size_t n) { data_.reserve(n); }

    uint8_t GetU8(size_t off) const { return off < data_.size() ? data_[off] : 0; }
    uint16_t GetU16(size_t off) const;
    uint32_t GetU32(size_t off) const;
    // Text from off up to the first NUL or the end, at most max characters
    // (0 = no limit).
    String GetString(size_t off, size_t max) const;
    uint8_t& At(size_t i) { return data_[i]; }
    uint8_t At(size_t i) const { return data_[i]; }

    void SetU8(uint8_t value, size_t off) { if (off < data_.size()) data_[off] = value; }
    void SetU16(uint16_t value, size_t off);
    void SetU32(uint32_t value, size_t off);
    void SetString(const String& text, size_t off, size_t max);

    void Assign(const uint8_t* bytes, size_t n) { data_.assign(bytes, bytes + n); }
    void Append(const uint8_t* bytes, size_t n);
    void Append(const cSSPacket& o) { Append(o.data_.data(), o.data_.size()); }
    void Prepend(const uint8_t* bytes, size_t n) { data_.insert(data_.begin(), bytes, bytes + n); }
    void Prepend(const cSSPacket& o) { data_.insert(data_.begin(), o.data_.begin(), o.data_.end()); }
    // Bytes start .. end-1; an end of 0 or past the size means the size.
    cSSPacket SubPacket(size_t start, size_t end) const;
    // Bytes off .. off+len-1; a len of 0 or above the size means to the end.
    std::vector<uint8_t> SubBytes(size_t off, size_t len) const;

    uint8_t* Data() { return data_.data(); }
    const uint8_t* Data() const { return data_.data(); }
    const std::vector<uint8_t>& Bytes() const { return data_; }

    bool operator==(const cSSPacket& o) const { return data_ == o.data_; }

private:
    std::vector<uint8_t> data_;
};
