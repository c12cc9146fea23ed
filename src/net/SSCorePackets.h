#pragma once
// Builders for the small core packets both connections send, and the pieces
// of link bookkeeping they share: the periodic-job rule and the round-trip
// statistics.
#include <array>
#include <cstdint>

#include "net/SSPacket.h"

// Sizes and times of the wire.
namespace wire {
constexpr size_t kMaxDatagram = 520;         // the largest datagram either side sends
constexpr size_t kMaxPlainPacket = 508;      // a packet up to this size leaves as it is
constexpr size_t kMaxReliablePayload = 502;  // fits one datagram behind the 6-byte reliable header
constexpr size_t kMaxChunkedPacket = 1000;   // larger packets travel as a stream
constexpr size_t kChunkPieceBytes = 500;
constexpr uint32_t kStreamPieceBytes = 496;
constexpr uint32_t kTickMs = 10;             // the unit job periods are counted in
constexpr int kMaxNesting = 8;               // packets inside packets, deeper is noise
}  // namespace wire

namespace core {

constexpr uint8_t kKeyRequest = 0x01;
constexpr uint8_t kKeyResponse = 0x02;
constexpr uint8_t kReliable = 0x03;
constexpr uint8_t kAck = 0x04;
constexpr uint8_t kSyncRequest = 0x05;
constexpr uint8_t kSyncResponse = 0x06;
constexpr uint8_t kDisconnect = 0x07;
constexpr uint8_t kChunk = 0x08;
constexpr uint8_t kChunkLast = 0x09;
constexpr uint8_t kStream = 0x0A;
constexpr uint8_t kCluster = 0x0E;

// A core packet of a fixed small size, built on the stack: a link answers
// every reliable packet it takes in with an ACK, and that should not cost a
// trip to the heap. It becomes a cSSPacket wherever one is wanted.
class cCorePacket {
public:
    static constexpr size_t kMaxSize = 14;

    cCorePacket(uint8_t subtype, size_t size) : size_(size < kMaxSize ? size : kMaxSize) { bytes_[1] = subtype; }
    void SetU16(uint16_t value, size_t off);
    void SetU32(uint32_t value, size_t off);

    const uint8_t* Data() const { return bytes_.data(); }
    size_t Size() const { return size_; }
    operator cSSPacket() const { return cSSPacket(bytes_.data(), size_); }

private:
    std::array<uint8_t, kMaxSize> bytes_{};
    size_t size_;
};

cCorePacket KeyRequest(uint32_t clientKey);
cCorePacket KeyResponse(uint32_t key);
cCorePacket Ack(uint32_t id);
cCorePacket SyncRequest(uint32_t time, uint32_t sent, uint32_t received);
cCorePacket SyncResponse(uint32_t echoedTime, uint32_t ownTime);
cCorePacket Disconnect();
// The 6 bytes in front of a reliable packet's payload.
cCorePacket ReliableHeader(uint32_t id);
// Wraps a payload in a reliable header with the given id.
cSSPacket Reliable(uint32_t id, const cSSPacket& payload);

}  // namespace core

// A periodic job. Periods are counted in ticks of 10 ms, and a job of
// period N runs every (N + 1) ticks from when it was switched on: the first
// run comes N + 1 ticks after the switch. Time comes from the clock, not from
// counting calls, so the owner only needs to call when a job is due (a
// period below 0 counts as 0).
struct cJob {
    bool on = false;
    uint32_t lastMs = 0;  // when it was switched on or last ran (on its grid)

    void Switch(bool enable, uint32_t nowMs) {
        on = enable;
        lastMs = nowMs;
    }
    static uint32_t IntervalMs(int32_t period) { return uint32_t(period < 0 ? 0 : period) * wire::kTickMs + wire::kTickMs; }
    uint32_t DueMs(int32_t period) const { return lastMs + IntervalMs(period); }
    bool Due(uint32_t nowMs, int32_t period) const { return on && int32_t(nowMs - DueMs(period)) >= 0; }
    // Takes the run that is due. A late call runs the job once and keeps its
    // grid: the runs it missed are skipped, not made up in a burst.
    void Take(uint32_t nowMs, int32_t period) {
        const uint32_t interval = IntervalMs(period);
        const uint32_t due = DueMs(period);
        lastMs = due + (nowMs - due) / interval * interval;
    }
    // The first time on the grid at or after atMs (the job is on).
    uint32_t NextRunAtOrAfter(uint32_t atMs, int32_t period) const {
        const uint32_t interval = IntervalMs(period);
        const uint32_t due = DueMs(period);
        if (int32_t(atMs - due) <= 0) return due;
        return due + (atMs - due + interval - 1) / interval * interval;
    }
};

// Round-trip statistics in hundredths of a second.
struct cPingStats {
    uint16_t high = 0, low = 0, current = 0, average = 0;
    bool measured = false;  // a round trip of 0 (a zone on this machine) is a measurement too

    void OnSyncResponse(uint32_t now, uint32_t echoed) {
        measured = true;
        current = uint16_t(now - echoed);
        if (current > high) high = current;
        if (low == 0 || current < low) low = current;
        if (average == 0) average = current;
        average = uint16_t((3u * average + current) / 4u);
    }
    void Reset() {
        high = low = current = average = 0;
        measured = false;
    }
};
