/*
 * Rebuilds large packets from incoming pieces and splits outgoing ones into chunks. The chunk
 * assembler appends each piece's body after its 2-byte header until a 0x09 piece ends it. The
 * stream assembler appends after a 6-byte header until it holds the total that the pieces carry.
 * Both discard transfers above kMaxReassembly and move the finished packet out, leaving themselves
 * empty.
 */
#include "net/SSLargePackets.h"

#include <algorithm>

ReassemblyResult cSSChunkAssembler::Add(const cSSPacket& piece, cSSPacket& out) {
    bool last = piece.GetU8(1) == 0x09;
    size_t body = piece.Size() > 2 ? piece.Size() - 2 : 0;
    if (dropping_) {
        // Pieces of a dropped transfer are skipped up to its last one, after which a fresh
        // transfer can start.
        if (last) dropping_ = false;
        return ReassemblyResult::Ignored;
    }
    if (acc_.Size() + body > kMaxReassembly) {
        acc_ = cSSPacket();
        // An oversized last piece leaves nothing more to skip.
        dropping_ = !last;
        return ReassemblyResult::Dropped;
    }
    acc_.Append(piece.Data() + 2, body);
    if (!last) return ReassemblyResult::Pending;
    out = std::move(acc_);
    acc_ = cSSPacket();
    return ReassemblyResult::Complete;
}

ReassemblyResult cSSStreamAssembler::Add(const cSSPacket& piece, cSSPacket& out) {
    uint32_t t = piece.GetU32(2);
    // A different total marks a new stream, so the partial one is thrown away.
    if (total_ != 0 && total_ != t) {
        acc_ = cSSPacket();
        dropping_ = false;
    }
    total_ = t;
    if (t > kMaxReassembly) {
        bool first = !dropping_;
        acc_ = cSSPacket();
        dropping_ = true;
        return first ? ReassemblyResult::Dropped : ReassemblyResult::Ignored;
    }
    if (piece.Size() > 6) {
        // The total is the peer's word: room for it is made as the pieces
        // arrive, and only a first share of it is set aside at once.
        if (acc_.Size() == 0) acc_.Reserve(std::min(t, kStreamFirstReserve));
        acc_.Append(piece.Data() + 6, piece.Size() - 6);
    }
    if (acc_.Size() < total_) return ReassemblyResult::Pending;
    out = std::move(acc_);
    acc_ = cSSPacket();
    total_ = 0;
    return ReassemblyResult::Complete;
}

std::deque<cSSPacket> SplitIntoChunks(const cSSPacket& packet) {
    std::deque<cSSPacket> pieces;
    size_t size = packet.Size();
    // For example, 1200 bytes become two 0x08 pieces of 500 and one 0x09 piece of 200; an empty
    // packet gives no pieces.
    for (size_t off = 0; off < size; off += 500) {
        bool last = size - off <= 500;
        size_t n = last ? size - off : 500;
        cSSPacket piece(2);
        piece.SetU8(0x00, 0);
        piece.SetU8(last ? 0x09 : 0x08, 1);
        piece.Append(packet.Data() + off, n);
        pieces.push_back(std::move(piece));
        if (last) break;
    }
    return pieces;
}
