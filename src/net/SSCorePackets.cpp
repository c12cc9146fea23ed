#include "net/SSCorePackets.h"

namespace core {

static cSSPacket Core(uint8_t subtype, size_t size) {
    cSSPacket p(size);
    p.SetU8(0x00, 0);
    p.SetU8(subtype, 1);
    return p;
}

cSSPacket KeyRequest(uint32_t clientKey) {
    cSSPacket p = Core(kKeyRequest, 8);
    p.SetU32(clientKey, 2);
    p.SetU16(1, 6);
    return p;
}

cSSPacket KeyResponse(uint32_t key) {
    cSSPacket p = Core(kKeyResponse, 6);
    p.SetU32(key, 2);
    return p;
}

cSSPacket Ack(uint32_t id) {
    cSSPacket p = Core(kAck, 6);
    p.SetU32(id, 2);
    return p;
}

cSSPacket SyncRequest(uint32_t time, uint32_t sent, uint32_t received) {
    cSSPacket p = Core(kSyncRequest, 14);
    p.SetU32(time, 2);
    p.SetU32(sent, 6);
    p.SetU32(received, 10);
    return p;
}

cSSPacket SyncResponse(uint32_t echoedTime, uint32_t ownTime) {
    cSSPacket p = Core(kSyncResponse, 10);
    p.SetU32(echoedTime, 2);
    p.SetU32(ownTime, 6);
    return p;
}

cSSPacket Disconnect() { return Core(kDisconnect, 2); }

cSSPacket Reliable(uint32_t id, const cSSPacket& payload) {
    cSSPacket p = Core(kReliable, 6);
    p.SetU32(id, 2);
    p.Append(payload);
    return p;
}

}  // namespace core
