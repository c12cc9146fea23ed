#pragma once
// Builders for the small core packets both connections send, and the pieces
// of link bookkeeping they share: the periodic-job rule and the round-trip
// statistics.
#include <cstdint>

#include "net/SSPacket.h"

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

cSSPacket KeyRequest(uint32_t clientKey);
cSSPacket KeyResponse(uint32_t key);
cSSPacket Ack(uint32_t id);
cSSPacket SyncRequest(uint32_t time, uint32_t sent, uint32_t received);
cSSPacket SyncResponse(uint32_t echoedTime, uint32_t ownTime);
cSSPacket Disconnect();
// Wraps a payload in a reliable header with the given id.
cSSPacket Reliable(uint32_t id, const cSSPacket& payload);

}  // namespace core

// A periodic job driven by the 10 ms tick: while on, it runs when its counter
// has reached the period and otherwise counts up, so a job of period N runs
// on every (N+1)-th tick.
struct cJob {
    bool on = false;
    int32_t counter = 0;

    void Switch(bool enable) { on = enable; counter = 0; }
    bool Step(int32_t period) {
        if (!on) return false;
        if (counter >= period) { counter = 0; return true; }
        ++counter;
        return false;
    }
};

// Round-trip statistics in hundredths of a second.
struct cPingStats {
    uint16_t high = 0, low = 0, current = 0, average = 0;

    void OnSyncResponse(uint32_t now, uint32_t echoed) {
        current = uint16_t(now - echoed);
        if (current > high) high = current;
        if (low == 0 || current < low) low = current;
        if (average == 0) average = current;
        average = uint16_t((3u * average + current) / 4u);
    }
    void Reset() { high = low = current = average = 0; }
};
