#include "net/SSCorePackets.h"

namespace core {

void cCorePacket::SetU16(uint16_t value, size_t off) {
    if (off + 2 > size_) return;
    bytes_[off] = uint8_t(value);
    bytes_[off + 1] = uint8_t(value >> 8);
}

void cCorePacket::SetU32(uint32_t value, size_t off) {
    if (off + 4 > size_) return;
    for (size_t i = 0; i < 4; ++i) bytes_[off + i] = uint8_t(value >> (8 * i));
}

cCorePacket KeyRequest(uint32_t clientKey) {
    cCorePacket p(kKeyRequest, 8);
    p.SetU32(clientKey, 2);
    p.SetU16(1, 6);
    return p;
}

cCorePacket KeyResponse(uint32_t key) {
    cCorePacket p(kKeyResponse, 6);
    p.SetU32(key, 2);
    return p;
}

cCorePacket Ack(uint32_t id) {
    cCorePacket p(kAck, 6);
    p.SetU32(id, 2);
    return p;
}

cCorePacket SyncRequest(uint32_t time, uint32_t sent, uint32_t received) {
    cCorePacket p(kSyncRequest, 14);
    p.SetU32(time, 2);
    p.SetU32(sent, 6);
    p.SetU32(received, 10);
    return p;
}

cCorePacket SyncResponse(uint32_t echoedTime, uint32_t ownTime) {
    cCorePacket p(kSyncResponse, 10);
    p.SetU32(echoedTime, 2);
    p.SetU32(ownTime, 6);
    return p;
}

cCorePacket Disconnect() { return cCorePacket(kDisconnect, 2); }

cCorePacket ReliableHeader(uint32_t id) {
    cCorePacket p(kReliable, 6);
    p.SetU32(id, 2);
    return p;
}

cSSPacket Reliable(uint32_t id, const cSSPacket& payload) {
    const cCorePacket header = ReliableHeader(id);
    cSSPacket p;
    p.Reserve(header.Size() + payload.Size());
    p.Append(header.Data(), header.Size());
    p.Append(payload);
    return p;
}

}  // namespace core
