/*
 * Keeps unacknowledged outgoing packets in a deque ordered by last send time, so the front is the
 * oldest and the only one HasDue checks. Incoming payloads that arrive early sit in an id-ordered
 * map, drained in order through HasNext and TakeNext while their byte total is held under
 * kMaxStoredBytes.
 */
#include "net/SSReliable.h"

#include "net/SSCorePackets.h"

const cSSPacket& cSSReliable::Track(const cSSPacket& packet, uint32_t now, Header header) {
    // Under IfMissing a packet already framed as reliable and longer than the 6-byte header keeps
    // its id; nextOut_ is not advanced for it.
    const bool hasHeader = packet.Size() > 6 && packet.GetU8(0) == 0x00 && packet.GetU8(1) == core::kReliable;
    if (header == Header::Always || !hasHeader) outgoing_.push_back(Entry{now, core::Reliable(nextOut_++, packet)});
    else outgoing_.push_back(Entry{now, packet});
    return outgoing_.back().packet;
}

void cSSReliable::Acknowledge(uint32_t id) {
    for (auto it = outgoing_.begin(); it != outgoing_.end(); ++it) {
        // Matches the id stored at offset 2; an unknown or repeated acknowledgement changes
        // nothing.
        if (it->packet.GetU32(2) == id) {
            outgoing_.erase(it);
            return;
        }
    }
}

bool cSSReliable::HasDue(uint32_t now, uint32_t timeout) const {
    // Wrapping arithmetic: "now >= sent + timeout" over a 32-bit clock.
    return !outgoing_.empty() && int32_t(now - (outgoing_.front().sentTime + timeout)) >= 0;
}

const cSSPacket& cSSReliable::TakeDue(uint32_t now) {
    Entry e = std::move(outgoing_.front());
    outgoing_.pop_front();
    e.sentTime = now;
    outgoing_.push_back(std::move(e));
    return outgoing_.back().packet;
}

bool cSSReliable::CanStore(uint32_t id, size_t size) const {
    // Unsigned distance: the expected id gives 0 and any older id wraps to a huge value, so both
    // are refused.
    uint32_t ahead = id - nextExpected_;
    if (ahead == 0 || ahead > kMaxAhead) return false;
    if (incoming_.count(id)) return true;  // a duplicate is harmless
    return incomingBytes_ + size <= kMaxStoredBytes;
}

void cSSReliable::Store(uint32_t id, cSSPacket&& payload) {
    size_t n = payload.Size();
    // A duplicate id keeps the first payload and leaves the byte total unchanged.
    if (incoming_.emplace(id, std::move(payload)).second) incomingBytes_ += n;
}

bool cSSReliable::HasNext() const { return !incoming_.empty() && incoming_.begin()->first == nextExpected_; }

// Needs HasNext true; the map's first entry is the lowest id.
cSSPacket cSSReliable::TakeNext() {
    auto it = incoming_.begin();
    cSSPacket p = std::move(it->second);
    incomingBytes_ -= p.Size();
    incoming_.erase(it);
    ++nextExpected_;
    return p;
}

void cSSReliable::ResetIncoming() {
    incoming_.clear();
    incomingBytes_ = 0;
    nextExpected_ = 0;
}

void cSSReliable::Reset() {
    outgoing_.clear();
    incoming_.clear();
    incomingBytes_ = 0;
    nextOut_ = 0;
    nextExpected_ = 0;
}
