#include "net/SSDirConnection.h"

#include <ctime>

ZoneDat ReadZoneEntry(const cSSPacket& list, size_t pos) {
    ZoneDat zone;
    for (size_t k = 0; k < 4; ++k) zone.address[k] = list.GetU8(pos + k);
    zone.port = list.GetU16(pos + 4);
    zone.population = list.GetU16(pos + 6);
    zone.scoring = list.GetU16(pos + 8);
    zone.subgame = list.GetU32(pos + 10);
    zone.name = list.GetString(pos + 14, 64);
    zone.comment = list.GetString(pos + 78, 0);
    return zone;
}

cSSDirConnection::cSSDirConnection(cSSDirConnectionOwner& owner, const Clock& clock,
                                   std::unique_ptr<cDatagramSocket> socket)
    : owner_(owner), clock_(clock), socket_(std::move(socket)), rng_(static_cast<uint32_t>(std::time(nullptr))) {
    jobs_[kResendJob].Switch(true);
}

cSSDirConnection::~cSSDirConnection() { Disconnect(true, false); }

bool cSSDirConnection::Connect() {
    if (connected_) Disconnect(false, false);
    connected_ = true;
    if (!socket_->Open(owner_.DirectoryHost(), owner_.DirectoryPort())) return false;
    SendKeyRequest();
    return true;
}

void cSSDirConnection::Disconnect(bool keepState, bool stayOpen) {
    SendDisconnect();
    jobs_[kSyncJob].Switch(false);
    jobs_[kResendJob].Switch(false);
    cipher_.Disable();
    reliable_.Reset();
    packetsSent_ = packetsReceived_ = 0;
    if (!keepState) connected_ = stayOpen;
    // Nothing more is read from a finished link; closing its socket also keeps
    // a readiness watcher from firing on datagrams nobody will take.
    socket_->Close();
    ++link_;
}

void cSSDirConnection::Poll() {
    if (!connected_) return;
    ++packetsReceived_;
    cSSPacket packet;
    socket_->Receive(packet);
    cipher_.Decrypt(packet);
    Dispatch(packet);
}

void cSSDirConnection::Tick() {
    if (jobs_[kSyncJob].Step(2000)) SendSyncRequest();
    if (jobs_[kResendJob].Step(10)) ResendDue();
}

void cSSDirConnection::Dispatch(const cSSPacket& packet) { DispatchAt(packet, 0, link_); }

void cSSDirConnection::DispatchAt(const cSSPacket& packet, int depth, uint32_t link) {
    if (link != link_ || depth > kMaxNesting || packet.Empty()) return;
    uint8_t type = packet.GetU8(0);
    if (type == 0x01) {
        OnZoneList(packet);
        return;
    }
    if (type != 0x00 || packet.Size() < 2) return;
    switch (packet.GetU8(1)) {
        case core::kKeyResponse:
            cipher_.InitCipher(packet.GetU32(2));
            jobs_[kResendJob].Switch(true);
            SendListRequest();
            SendSyncRequest();
            break;
        case core::kReliable: OnReliable(packet, depth, link); break;
        case core::kAck: reliable_.Acknowledge(packet.GetU32(2)); break;
        case core::kSyncRequest: SendSyncResponse(packet.GetU32(2)); break;
        case core::kSyncResponse: ping_.OnSyncResponse(Now(), packet.GetU32(2)); break;
        case core::kDisconnect: Disconnect(false, true); break;
        case core::kStream: OnStream(packet, depth, link); break;
        case core::kCluster:
            ForEachClusterItem(packet, [&](const cSSPacket& item) { DispatchAt(item, depth + 1, link); });
            break;
        default: break;
    }
}

void cSSDirConnection::OnReliable(const cSSPacket& packet, int depth, uint32_t link) {
    uint32_t id = packet.GetU32(2);
    if (id < reliable_.ExpectedId()) {
        SendAck(id);  // delivered before; the peer missed our ACK
        return;
    }
    cSSPacket payload = packet.SubPacket(6, 0);
    // Too far ahead to keep: no ACK, so the peer sends it again later.
    if (id != reliable_.ExpectedId() && !reliable_.CanStore(id, payload.Size())) return;
    SendAck(id);
    reliable_.Store(id, std::move(payload));
    // A payload may end the link (the zone list does); the store is empty
    // again then and the loop stops.
    while (link == link_ && reliable_.HasNext()) {
        cSSPacket next = reliable_.TakeNext();
        DispatchAt(next, depth + 1, link);
    }
}

void cSSDirConnection::OnStream(const cSSPacket& packet, int depth, uint32_t link) {
    cSSPacket whole;
    // A transfer past the reassembly bound is dropped quietly: the directory
    // link has no display, and a real list is far smaller.
    if (stream_.Add(packet, whole) == ReassemblyResult::Complete) DispatchAt(whole, depth + 1, link);
}

void cSSDirConnection::OnZoneList(const cSSPacket& packet) {
    size_t pos = 1;
    while (pos < packet.Size()) {
        ZoneDat zone = ReadZoneEntry(packet, pos);
        pos += kZoneEntryFixedSize + zone.comment.Length();
        owner_.OnZoneEntry(zone);
    }
    Disconnect(false, false);
    owner_.OnZoneListEnd();
}

void cSSDirConnection::SendPacket(const cSSPacket& packet) {
    ++packetsSent_;
    cSSPacket datagram(packet);
    cipher_.Encrypt(datagram);
    socket_->Send(datagram.Data(), datagram.Size());
}

void cSSDirConnection::SendReliable(cSSPacket packet) {
    if (packet.Empty()) return;
    reliable_.Track(packet, Now());
    SendPacket(packet);
}

void cSSDirConnection::SendKeyRequest() {
    SendPacket(core::KeyRequest(ClientKeyFromDraw(static_cast<uint32_t>(rng_()))));
}

void cSSDirConnection::SendListRequest() {
    cSSPacket request(5);
    request.SetU8(0x01, 0);
    request.SetU16(static_cast<uint16_t>(owner_.MinPopulation()), 1);
    SendReliable(std::move(request));
}

void cSSDirConnection::SendSyncRequest() { SendPacket(core::SyncRequest(Now(), packetsSent_, packetsReceived_)); }

void cSSDirConnection::SendSyncResponse(uint32_t time) { SendPacket(core::SyncResponse(time, Now())); }

void cSSDirConnection::SendAck(uint32_t id) { SendPacket(core::Ack(id)); }

void cSSDirConnection::SendDisconnect() { SendPacket(core::Disconnect()); }

void cSSDirConnection::ResendDue() {
    uint32_t now = Now();
    uint32_t timeout = ping_.average ? kResendFactor * ping_.average : kResendDefault;
    while (reliable_.HasDue(now, timeout)) SendPacket(reliable_.TakeDue(now));
}
