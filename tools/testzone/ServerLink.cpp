#include "ServerLink.h"

#include <algorithm>

cServerLink::cServerLink(const Clock& clock, SendFn send, cServerLinkEvents& events, uint32_t tag)
    : clock_(clock), send_(std::move(send)), events_(events), tag_(tag), lastHeard_(clock.NowMs()) {}

void cServerLink::OnDatagram(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxDatagram) return;
    cSSPacket packet(data, size);
    // A key request always travels in plain text: it is what starts a
    // session, so it must not be run through the cipher of the old one.
    bool keyRequest = size >= 2 && data[0] == 0x00 && data[1] == core::kKeyRequest;
    if (!keyRequest && !established_) return;
    if (closed_ && !keyRequest) return;
    lastHeard_ = clock_.NowMs();
    if (!keyRequest) cipher_.Decrypt(packet);
    Dispatch(packet, 0);
}

void cServerLink::Dispatch(const cSSPacket& packet, int depth) {
    if (depth > kMaxNesting || packet.Empty()) return;
    if (closed_ && depth > 0) return;  // the rest of a cluster after a disconnect
    if (packet.GetU8(0) != 0x00) {
        events_.OnGamePacket(*this, packet);
        return;
    }
    if (packet.Size() < 2) return;
    switch (packet.GetU8(1)) {
        case core::kKeyRequest:
            if (depth == 0) OnKeyRequest(packet);
            break;
        case core::kReliable: OnReliable(packet, depth); break;
        case core::kAck: reliable_.Acknowledge(packet.GetU32(2)); break;
        case core::kSyncRequest:
            Emit(core::SyncResponse(packet.GetU32(2), Now()));
            events_.OnSyncRequest(*this);
            break;
        case core::kSyncResponse: ping_.OnSyncResponse(Now(), packet.GetU32(2)); break;
        case core::kDisconnect:
            if (!closed_) {
                closed_ = true;
                events_.OnPeerDisconnect(*this);
            }
            break;
        case core::kChunk:
        case core::kChunkLast: OnChunk(packet, depth); break;
        case core::kStream: OnStream(packet, depth); break;
        case core::kCluster:
            ForEachClusterItem(packet, [&](const cSSPacket& item) { Dispatch(item, depth + 1); });
            break;
        default: break;
    }
}

void cServerLink::OnKeyRequest(const cSSPacket& packet) {
    uint32_t clientKey = packet.GetU32(2);
    if (established_ && !closed_ && clientKey == clientKey_) {
        // Our answer was lost or the request was duplicated on the way: the
        // same answer again, and the session goes on.
        Emit(core::KeyResponse(key_), true);
        return;
    }
    ResetSession();
    clientKey_ = clientKey;
    // Zone servers answer a client key k with -k, and a key of 0 means the
    // link stays unencrypted.
    key_ = 0u - clientKey;
    Emit(core::KeyResponse(key_), true);
    if (key_ != 0) cipher_.InitCipher(key_);
    established_ = true;
    events_.OnKeyExchange(*this, clientKey_, key_);
}

void cServerLink::ResetSession() {
    cipher_.Disable();
    reliable_.Reset();
    nextOut_ = 0;
    pending_.clear();
    queuedBytes_ = 0;
    chunks_ = cSSChunkAssembler();
    stream_ = cSSStreamAssembler();
    ping_.Reset();
    closed_ = false;
    overflowed_ = false;
    established_ = false;
}

void cServerLink::OnReliable(const cSSPacket& packet, int depth) {
    uint32_t id = packet.GetU32(2);
    uint32_t expected = reliable_.ExpectedId();
    cSSPacket payload = packet.SubPacket(6, 0);
    if (id == expected) {
        Emit(core::Ack(id));
        reliable_.AdvanceExpected();
        Deliver(id, payload, depth);
    } else if (int32_t(id - expected) < 0) {
        Emit(core::Ack(id));  // delivered before; our ACK went missing
        return;
    } else {
        // Too far ahead to keep: no ACK, so the client sends it again later.
        if (!reliable_.CanStore(id, payload.Size())) return;
        Emit(core::Ack(id));
        reliable_.Store(id, std::move(payload));
    }
    while (!closed_ && reliable_.HasNext()) {
        uint32_t nextId = reliable_.ExpectedId();
        cSSPacket next = reliable_.TakeNext();
        Deliver(nextId, next, depth);
    }
}

void cServerLink::Deliver(uint32_t id, const cSSPacket& payload, int depth) {
    events_.OnReliableDelivered(*this, id, payload.Size());
    Dispatch(payload, depth + 1);
}

void cServerLink::OnChunk(const cSSPacket& packet, int depth) {
    cSSPacket whole;
    switch (chunks_.Add(packet, whole)) {
        case ReassemblyResult::Complete:
            events_.OnTransfer(*this, "chunks", whole.Size());
            Dispatch(whole, depth + 1);
            break;
        case ReassemblyResult::Dropped: events_.OnTransferDropped(*this); break;
        default: break;
    }
}

void cServerLink::OnStream(const cSSPacket& packet, int depth) {
    cSSPacket whole;
    switch (stream_.Add(packet, whole)) {
        case ReassemblyResult::Complete:
            events_.OnTransfer(*this, "stream", whole.Size());
            Dispatch(whole, depth + 1);
            break;
        case ReassemblyResult::Dropped: events_.OnTransferDropped(*this); break;
        default: break;
    }
}

void cServerLink::Tick() {
    if (!established_ || closed_) return;
    uint32_t now = Now();
    while (reliable_.HasDue(now, kResendTimeout)) Emit(reliable_.TakeDue(now));
    Pump();
}

void cServerLink::SendPacket(const cSSPacket& packet) {
    if (packet.Empty()) return;
    if (packet.Size() <= 508) Emit(packet);
    else SendReliable(packet);
}

void cServerLink::SendReliable(const cSSPacket& packet) {
    if (packet.Empty()) return;
    Enqueue(packet, packet.Size() > 1000);
}

void cServerLink::SendStream(const cSSPacket& packet) {
    if (packet.Empty()) return;
    Enqueue(packet, true);
}

void cServerLink::Enqueue(const cSSPacket& packet, bool stream) {
    if (!established_ || closed_) return;
    if (queuedBytes_ + packet.Size() > kMaxQueuedBytes) {
        overflowed_ = true;
        return;
    }
    queuedBytes_ += packet.Size();
    pending_.push_back(Pending{packet, stream, 0});
    Pump();
}

// Everything reliable leaves in the order it was queued: a small packet
// queued behind a stream waits until the stream's last piece is out, so the
// client's reliable ids follow the order the zone meant.
void cServerLink::Pump() {
    size_t pieces = 0;
    while (!pending_.empty() && reliable_.OutstandingCount() < kWindow) {
        Pending& p = pending_.front();
        size_t size = p.packet.Size();
        if (!p.stream) {
            if (size <= kMaxReliablePayload) {
                TrackAndEmit(p.packet);
            } else {
                for (const cSSPacket& piece : SplitIntoChunks(p.packet)) TrackAndEmit(piece);
            }
            queuedBytes_ -= size;
            pending_.pop_front();
            continue;
        }
        if (pieces == kPiecesPerTick) break;
        uint32_t end = std::min<uint32_t>(p.sent + cSSStreamQueue::kPieceBytes, uint32_t(size));
        cSSPacket piece(6);
        piece.SetU8(core::kStream, 1);
        piece.SetU32(uint32_t(size), 2);
        piece.Append(p.packet.Data() + p.sent, end - p.sent);
        p.sent = end;
        TrackAndEmit(piece);
        ++pieces;
        if (p.sent >= size) {
            queuedBytes_ -= size;
            pending_.pop_front();
        }
    }
}

void cServerLink::TrackAndEmit(const cSSPacket& payload) {
    // The header is written here rather than by Track, so a payload that
    // itself begins 0x00 0x03 is still wrapped.
    cSSPacket wrapped = core::Reliable(nextOut_++, payload);
    reliable_.Track(wrapped, Now());
    Emit(wrapped);
}

void cServerLink::SendCluster(const std::vector<cSSPacket>& items, bool reliable) {
    const size_t limit = reliable ? kMaxReliablePayload : 508;
    cSSPacket cluster;
    auto flush = [&] {
        if (cluster.Size() <= 2) return;
        if (reliable) SendReliable(cluster);
        else SendPacket(cluster);
        cluster.Clear();
    };
    for (const cSSPacket& item : items) {
        if (item.Empty()) continue;
        if (item.Size() > 255 || item.Size() + 3 > limit) {
            flush();
            if (reliable) SendReliable(item);
            else SendPacket(item);
            continue;
        }
        if (cluster.Size() + 1 + item.Size() > limit) flush();
        if (cluster.Empty()) cluster = cSSPacket{0x00, core::kCluster};
        uint8_t len = uint8_t(item.Size());
        cluster.Append(&len, 1);
        cluster.Append(item);
    }
    flush();
}

void cServerLink::SendDisconnect() {
    if (!established_ || closed_) return;
    Emit(core::Disconnect());
    closed_ = true;
}

void cServerLink::SendSyncRequest() {
    if (!established_ || closed_) return;
    Emit(core::SyncRequest(Now(), 0, 0));
}

void cServerLink::Emit(const cSSPacket& packet, bool plain) {
    size_t size = packet.Size();
    if (size == 0 || size > kMaxDatagram) return;
    uint8_t buf[kMaxDatagram];
    std::copy(packet.Data(), packet.Data() + size, buf);
    if (!plain) cipher_.Encrypt(buf, size);
    send_(buf, size);
}
