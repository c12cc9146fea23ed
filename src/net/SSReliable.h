#pragma once
// Reliable delivery bookkeeping: ids for outgoing reliable packets, the list
// of those not yet acknowledged, and the store of incoming payloads that
// arrived ahead of their turn. It never sends by itself; the connection does.
#include <cstdint>
#include <deque>
#include <map>

#include "net/SSPacket.h"

class cSSReliable {
public:
    // How far ahead of the expected id an incoming packet may be stored. One
    // beyond is neither stored nor acknowledged, so the peer sends it again
    // later and nothing is lost, while a hostile peer cannot fill memory.
    static constexpr uint32_t kMaxAhead = 1024;
    // Total bytes held in the incoming store.
    static constexpr size_t kMaxStoredBytes = 4u << 20;

    struct Entry {
        uint32_t sentTime;  // hundredths of a second
        cSSPacket packet;   // with its reliable header
    };

    enum class Header {
        IfMissing,  // a packet that already begins with a reliable header keeps it
        Always,     // a new header goes in front whatever the packet begins with
    };
    // Keeps a copy of packet stamped with now, behind a reliable header with
    // the next outgoing id, and returns the copy: the datagram to send.
    const cSSPacket& Track(const cSSPacket& packet, uint32_t now, Header header = Header::IfMissing);
    void Acknowledge(uint32_t id);
    bool HasDue(uint32_t now, uint32_t timeout) const;
    // Takes the front entry, re-queues it at the back stamped with now and
    // returns the packet to resend.
    const cSSPacket& TakeDue(uint32_t now);

    uint32_t ExpectedId() const { return nextExpected_; }
    void AdvanceExpected() { ++nextExpected_; }
    // false when the id is too far ahead to keep (it must not be acknowledged).
    bool CanStore(uint32_t id, size_t size) const;
    void Store(uint32_t id, cSSPacket&& payload);
    bool HasNext() const;
    cSSPacket TakeNext();

    void Reset();
    // Forgets what came in (stored packets, the expected id), keeps what is
    // waiting to be acknowledged.
    void ResetIncoming();

    uint32_t NextOutgoingId() const { return nextOut_; }
    size_t OutstandingCount() const { return outgoing_.size(); }
    size_t StoredCount() const { return incoming_.size(); }
    const std::deque<Entry>& Outgoing() const { return outgoing_; }

private:
    std::deque<Entry> outgoing_;
    uint32_t nextOut_ = 0;
    std::map<uint32_t, cSSPacket> incoming_;
    size_t incomingBytes_ = 0;
    uint32_t nextExpected_ = 0;
};
