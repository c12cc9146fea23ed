#pragma once
// The pieces that move packets larger than a datagram: splitting into chunk
// pieces, and reassembly of incoming chunks and stream pieces. The link
// endpoint uses them; its owner decides what to show while a transfer runs.
#include <cstdint>
#include <deque>

#include "net/SSPacket.h"

// Largest packet rebuilt from chunks or stream pieces. A real transfer (a
// compressed map, a server file) stays far below; anything above is dropped
// so a peer cannot make the client hold unbounded memory.
constexpr uint32_t kMaxReassembly = 16u << 20;
// Bytes set aside when a stream starts; a larger one grows as it arrives.
constexpr uint32_t kStreamFirstReserve = 64u << 10;

enum class ReassemblyResult {
    Pending,   // piece taken, more to come
    Complete,  // the rebuilt packet has been moved out
    Dropped,   // the transfer went past kMaxReassembly and was discarded (reported once)
    Ignored,   // a piece of a transfer already dropped
};

class cSSChunkAssembler {
public:
    // Takes one 0x08/0x09 piece; on Complete the packet is moved into out and
    // the accumulator is empty again before the caller dispatches it.
    ReassemblyResult Add(const cSSPacket& piece, cSSPacket& out);
    size_t Size() const { return acc_.Size(); }

private:
    cSSPacket acc_;
    bool dropping_ = false;
};

class cSSStreamAssembler {
public:
    ReassemblyResult Add(const cSSPacket& piece, cSSPacket& out);
    const cSSPacket& Accumulated() const { return acc_; }
    uint32_t Total() const { return total_; }

private:
    cSSPacket acc_;
    uint32_t total_ = 0;
    bool dropping_ = false;
};

// Walks a cluster (0x00 0x0E, then length-prefixed items) and calls fn for
// every item in order; an item that claims more bytes than remain is cut.
template <typename Fn>
void ForEachClusterItem(const cSSPacket& cluster, Fn&& fn) {
    size_t pos = 2;
    while (pos < cluster.Size()) {
        size_t len = cluster.GetU8(pos);
        cSSPacket item = cluster.SubPacket(pos + 1, pos + 1 + len);
        fn(item);
        pos += len + 1;
    }
}

// Chunk pieces of a 509..1000 byte packet: 0x00 0x08 + 500 bytes, ..., 0x00 0x09 + rest.
std::deque<cSSPacket> SplitIntoChunks(const cSSPacket& packet);
