#include "net/SSConnection.h"

#include <ctime>

namespace {

// Game types that have a handler in the game layer; 17, 21, 23, 26, 38, 45
// and everything above 50 are dropped here.
constexpr bool HasGameHandler(uint8_t type) {
    if (type < 1 || type > 50) return false;
    return type != 17 && type != 21 && type != 23 && type != 26 && type != 38 && type != 45;
}

const char* const kDropLine = "Incoming transfer larger than 16 MiB dropped.";

}  // namespace

cSSConnection::cSSConnection(cSSConnectionOwner& owner, const Clock& clock, std::unique_ptr<cDatagramSocket> socket)
    : owner_(owner), clock_(clock), socket_(std::move(socket)),
      rng_(std::random_device{}()) {
    jobs_[kResendJob].Switch(true);
    jobs_[kStatsJob].Switch(true);
}

cSSConnection::~cSSConnection() {
    // An owner that ended the link itself may already be half destroyed.
    if (linkOpen_ || socketLive_) Disconnect(true, false);
}

void cSSConnection::Connect() {
    // A link that is still open is ended first: its key request would leave
    // encrypted with the old key, which no server can read.
    if (socketLive_) Disconnect(true, false);
    linkOpen_ = true;
    if (addressSource_) address_ = addressSource_();
    if (!socket_->Open(address_.host, address_.port)) {
        owner_.ShowStatus("Connection Failed, Winsock Error.");
        return;
    }
    socketLive_ = true;
    owner_.ShowStatus(String::Format("Connecting to IP:( %s ) Port:( %u )", socket_->PeerAddress().c_str(),
                                     unsigned(address_.port)));
    SendKeyRequest();
    // Until the key response arrives the reconnect job stays on, so a zone
    // that is down or a lost key request is retried every 1501 ticks. A
    // reconnect already pending keeps running until the zone reports us in
    // the game.
    if (!jobs_[kReconnectJob].on) reconnectForKeyOnly_ = true;
    jobs_[kReconnectJob].Switch(true);
}

void cSSConnection::Disconnect(bool quiet, bool reconnect) {
    ++linkEpoch_;
    if (!quiet) owner_.ShowStatus("Disconnecting...");
    // Goes out now, ahead of any stream still queued: the queue is dropped below.
    SendReliableNow(cSSPacket{0x02});
    SendDisconnect();
    streamQueue_.Clear();
    owner_.HideTransfer();
    jobs_[kPositionJob].Switch(false);
    jobs_[kSyncJob].Switch(false);
    jobs_[kResendJob].Switch(false);
    jobs_[kStreamJob].Switch(false);
    cipher_.Disable();
    keyExchanged_ = false;
    inArena_ = false;
    mapRequested_ = false;
    bwCurrentSend_ = bwCurrentRecv_ = bwHighSend_ = bwHighRecv_ = 0;
    ping_.Reset();
    bytesSent_ = bytesReceived_ = 0;
    reliable_.Reset();
    owner_.OnLinkEnded();
    packetsSent_ = packetsReceived_ = 0;
    jobs_[kReconnectJob].Switch(reconnect);
    if (!reconnect) {
        linkOpen_ = false;
        reconnectForKeyOnly_ = false;
    }
    socket_->Close();
    socketLive_ = false;
}

void cSSConnection::Poll() {
    if (!linkOpen_) return;
    ++packetsReceived_;
    cSSPacket packet;
    socket_->Receive(packet);
    cipher_.Decrypt(packet);
    bytesReceived_ += static_cast<uint32_t>(packet.Size());
    Dispatch(packet);
}

int32_t cSSConnection::PositionPeriod() const {
    int16_t v = static_cast<int16_t>(settings_[1256] | (settings_[1257] << 8));
    return 4 * int32_t(v);
}

void cSSConnection::Tick() {
    if (jobs_[kPositionJob].Step(PositionPeriod())) owner_.OnPositionDue();
    if (jobs_[kSyncJob].Step(2000)) SendSyncRequest();
    if (jobs_[kResendJob].Step(10)) ResendDue();
    if (jobs_[kReconnectJob].Step(1500)) {
        Disconnect(true, true);
        Connect();
    }
    if (jobs_[kStatsJob].Step(100)) UpdateStats();
    if (jobs_[kStreamJob].Step(4)) PumpStream();
}

void cSSConnection::Dispatch(const cSSPacket& packet, int depth) {
    // Reliable packets, clusters and reassembled transfers may carry one
    // another; real traffic nests a few levels, so anything deeper is noise.
    if (depth > kMaxNesting || packet.Empty()) return;
    uint8_t type = packet.GetU8(0);
    if (type == 0x00) {
        if (packet.Size() < 2) return;
        switch (packet.GetU8(1)) {
            case core::kKeyResponse: OnKeyResponse(packet); break;
            case core::kReliable: OnReliable(packet, depth); break;
            case core::kAck: reliable_.Acknowledge(packet.GetU32(2)); break;
            case core::kSyncRequest: SendSyncResponse(packet.GetU32(2)); break;
            case core::kSyncResponse: OnSyncResponse(packet); break;
            case core::kDisconnect: OnServerDisconnect(); break;
            case core::kChunk:
            case core::kChunkLast: OnChunk(packet, depth); break;
            case core::kStream: OnStream(packet, depth); break;
            case core::kCluster: {
                // Once a handler has ended the link, the rest of the cluster
                // belongs to the old link and must not touch the next one.
                const uint32_t epoch = linkEpoch_;
                ForEachClusterItem(packet, [&](const cSSPacket& item) {
                    if (epoch == linkEpoch_) Dispatch(item, depth + 1);
                });
                break;
            }
            default: break;
        }
        return;
    }
    // Until this link's key response has arrived, nothing but core packets
    // counts: anyone can send plain datagrams to our port.
    if (keyExchanged_ && HasGameHandler(type)) owner_.OnGamePacket(packet);
}

void cSSConnection::OnKeyResponse(const cSSPacket& packet) {
    // A second key response on the same link (a duplicated datagram) was
    // decrypted with the key in use and holds garbage: re-keying with it
    // would leave the link unreadable, and a second login would follow.
    if (keyExchanged_) return;
    keyExchanged_ = true;
    // Reliable packets that came in plain before the key belong to no
    // session of ours (their payloads were dropped): the zone's ids start at
    // 0 from here, whatever a stranger sent first.
    reliable_.ResetIncoming();
    cipher_.InitCipher(packet.GetU32(2));
    jobs_[kResendJob].Switch(true);
    if (reconnectForKeyOnly_) jobs_[kReconnectJob].Switch(false);
    owner_.OnKeyExchanged();
    SendSyncRequest();
}

void cSSConnection::OnReliable(const cSSPacket& packet, int depth) {
    uint32_t id = packet.GetU32(2);
    uint32_t expected = reliable_.ExpectedId();
    cSSPacket payload = packet.SubPacket(6, 0);
    if (id == expected) {
        SendAck(id);
        // The expected id moves on before the payload is handled: a handler
        // may end the link, and the next link must start again from id 0.
        reliable_.AdvanceExpected();
        Dispatch(payload, depth + 1);
    } else if (id < expected) {
        SendAck(id);  // delivered before; the peer missed our ACK
        return;
    } else {
        if (!reliable_.CanStore(id, payload.Size())) return;  // no ACK: the peer will resend it
        SendAck(id);
        reliable_.Store(id, std::move(payload));
    }
    while (reliable_.HasNext()) {
        cSSPacket next = reliable_.TakeNext();
        Dispatch(next, depth + 1);
    }
}

void cSSConnection::OnSyncResponse(const cSSPacket& packet) { ping_.OnSyncResponse(Now(), packet.GetU32(2)); }

void cSSConnection::OnServerDisconnect() {
    owner_.ShowStatus("Disconnected by Server.. ReConnecting...");
    reconnectForKeyOnly_ = false;
    Disconnect(true, true);
}

void cSSConnection::OnChunk(const cSSPacket& packet, int depth) {
    cSSPacket whole;
    switch (chunks_.Add(packet, whole)) {
        case ReassemblyResult::Complete: Dispatch(whole, depth + 1); break;
        case ReassemblyResult::Dropped: owner_.ShowStatus(kDropLine); break;
        default: break;
    }
}

void cSSConnection::OnStream(const cSSPacket& packet, int depth) {
    cSSPacket whole;
    ReassemblyResult r = stream_.Add(packet, whole);
    if (r == ReassemblyResult::Dropped) {
        owner_.HideTransfer();
        owner_.ShowStatus(kDropLine);
        return;
    }
    if (r == ReassemblyResult::Ignored) return;
    const cSSPacket& acc = r == ReassemblyResult::Complete ? whole : stream_.Accumulated();
    uint32_t total = r == ReassemblyResult::Complete ? packet.GetU32(2) : stream_.Total();
    uint8_t kind = acc.GetU8(0);
    if (kind == 0x10 || kind == 0x2A) {
        const char* format = kind == 0x10 ? "Recieving File: %s          Recieved Bytes (%u) of (%u)"
                                          : "Recieving Map: %s           Recieved Bytes (%u) of (%u)";
        uint32_t size = static_cast<uint32_t>(acc.Size());
        owner_.ShowTransfer(String::Format(format, acc.GetString(1, 16).c_str(), size, total), size, total);
    }
    if (r == ReassemblyResult::Complete) {
        owner_.HideTransfer();
        Dispatch(whole, depth + 1);
    }
}

void cSSConnection::SendPacket(const cSSPacket& packet) {
    size_t size = packet.Size();
    if (size <= 508) {
        ++packetsSent_;
        uint8_t buf[520];
        std::copy(packet.Data(), packet.Data() + size, buf);
        cipher_.Encrypt(buf, size);
        bytesSent_ += static_cast<uint32_t>(size);
        socket_->Send(buf, size);
    } else if (size <= 1000) {
        SendChunked(packet);
    } else {
        QueueStream(packet);
    }
}

void cSSConnection::SendReliable(cSSPacket packet) {
    if (packet.Empty()) return;
    // Reliable packets arrive in the order they were sent: one sent while a
    // large packet is still being streamed waits behind it.
    if (!streamQueue_.Empty()) {
        streamQueue_.PushWaiting(std::move(packet));
        return;
    }
    SendReliableNow(std::move(packet));
}

void cSSConnection::SendReliableNow(cSSPacket packet) {
    // A packet that cannot leave as one reliable datagram travels as
    // reliable chunk or stream pieces only. Giving the whole an id of its own
    // would put that id inside later ones, and the peer would wait for it
    // for ever.
    if (packet.Size() > 502) {
        if (packet.Size() <= 1000) SendChunked(packet);
        else QueueStream(packet);
        return;
    }
    reliable_.Track(packet, Now());
    SendPacket(packet);
}

void cSSConnection::SendChunked(const cSSPacket& packet) {
    for (cSSPacket& piece : SplitIntoChunks(packet)) SendReliableNow(std::move(piece));
}

void cSSConnection::QueueStream(const cSSPacket& packet) { streamQueue_.Push(packet); }

void cSSConnection::PumpStream() {
    cSSPacket waiting;
    while (streamQueue_.TakeWaiting(waiting)) {
        if (waiting.Size() > 1000) {
            streamQueue_.PushFront(std::move(waiting));
            break;
        }
        SendReliableNow(std::move(waiting));
    }
    const cSSPacket* front = streamQueue_.Front();
    if (!front) return;
    bool upload = front->GetU8(0) == 0x16;
    String name = upload ? front->GetString(1, 16) : String();
    cSSPacket piece;
    uint32_t sent = 0, total = 0;
    if (!streamQueue_.NextPiece(piece, sent, total)) {
        owner_.HideTransfer();
        return;
    }
    if (upload)
        owner_.ShowTransfer(
            String::Format("Sending File: %s          Sent Bytes (%u) of (%u)", name.c_str(), sent, total), sent,
            total);
    SendReliableNow(std::move(piece));
}

void cSSConnection::SendKeyRequest() {
    SendPacket(core::KeyRequest(ClientKeyFromDraw(static_cast<uint32_t>(rng_()))));
}

void cSSConnection::SendSyncRequest() { SendPacket(core::SyncRequest(Now(), packetsSent_, packetsReceived_)); }

void cSSConnection::SendSyncResponse(uint32_t time) { SendPacket(core::SyncResponse(time, Now())); }

void cSSConnection::SendAck(uint32_t id) { SendPacket(core::Ack(id)); }

void cSSConnection::SendDisconnect() { SendPacket(core::Disconnect()); }

void cSSConnection::SendArenaLeave() { SendReliable(cSSPacket{0x02}); }

void cSSConnection::ResendDue() {
    uint32_t now = Now();
    uint32_t timeout = ping_.average ? 3u * ping_.average : 100u;
    while (reliable_.HasDue(now, timeout)) SendPacket(reliable_.TakeDue(now));
}

void cSSConnection::UpdateStats() {
    bwCurrentSend_ = bytesSent_;
    bwCurrentRecv_ = bytesReceived_;
    if (bwCurrentSend_ > bwHighSend_) bwHighSend_ = bwCurrentSend_;
    if (bwCurrentRecv_ > bwHighRecv_) bwHighRecv_ = bwCurrentRecv_;
    if (bwCurrentRecv_ == 0 && inArena_) ++silenceCount_;
    else silenceCount_ = 0;
    if (silenceCount_ > 15) {
        owner_.ShowStatus("WARNING: No Data for 15 Seconds.. ReConnecting...");
        reconnectForKeyOnly_ = false;
        Disconnect(true, true);
        silenceCount_ = 0;
    }
    bytesSent_ = bytesReceived_ = 0;
    if (periodCount_ >= 3601) {
        bwHighSend_ = bwHighRecv_ = 0;
        ping_.high = 0;
        periodCount_ = 0;
    } else {
        ++periodCount_;
    }
}
