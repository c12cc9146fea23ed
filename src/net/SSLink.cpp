#include "net/SSLink.h"

#include <algorithm>

uint32_t cHundredthsClock::At(uint32_t nowMs) {
    if (started_) elapsedMs_ += uint64_t(int64_t(int32_t(nowMs - lastMs_)));
    else elapsedMs_ = nowMs;
    started_ = true;
    lastMs_ = nowMs;
    return uint32_t(elapsedMs_ / 10);
}

cSSLink::cSSLink(cSSLinkOptions options, cSSLinkEvents& events, SendFn send)
    : options_(options), events_(events), send_(std::move(send)) {}

// --- in

void cSSLink::Receive(const uint8_t* data, size_t size, uint32_t nowMs) {
    if (size > wire::kMaxDatagram) return;
    if (receiving_) {
        // From within a handler: the kept buffer holds the datagram being
        // handled.
        cSSPacket packet(data, size);
        Take(packet, nowMs);
        return;
    }
    receiving_ = true;
    received_.Assign(data, size);
    Take(received_, nowMs);
    receiving_ = false;
}

void cSSLink::Take(cSSPacket& packet, uint32_t nowMs) {
    const size_t size = packet.Size();
    const uint8_t* data = packet.Data();
    if (options_.role == LinkRole::Server) {
        // A key request always travels in plain text: it is what starts a
        // session, so it must not be run through the cipher of the old one.
        const bool keyRequest = size >= 2 && data[0] == 0x00 && data[1] == core::kKeyRequest;
        if (!keyRequest && (!up_ || closed_)) return;
        if (!keyRequest) cipher_.Decrypt(packet);
    } else {
        cipher_.Decrypt(packet);
    }
    ++packetsReceived_;
    bytesReceived_ += static_cast<uint32_t>(size);
    Dispatch(packet, nowMs, 0);
}

void cSSLink::Dispatch(const cSSPacket& packet, uint32_t nowMs, int depth) {
    // Reliable packets, clusters and reassembled transfers may carry one
    // another; real traffic nests a few levels, so anything deeper is noise.
    if (depth > options_.maxNesting || packet.Empty()) return;
    if (packet.GetU8(0) != 0x00) {
        // Until the link is up, only core packets count: anyone can send
        // plain datagrams to our port.
        if (up_ && !closed_) events_.OnLinkPacket(packet);
        return;
    }
    if (packet.Size() < 2) return;
    switch (packet.GetU8(1)) {
        case core::kKeyRequest:
            if (options_.role == LinkRole::Server && depth == 0) OnKeyRequest(packet);
            break;
        case core::kKeyResponse:
            if (options_.role == LinkRole::Client) OnKeyResponse(packet);
            break;
        case core::kReliable: OnReliable(packet, nowMs, depth); break;
        case core::kAck: reliable_.Acknowledge(packet.GetU32(2)); break;
        case core::kSyncRequest:
            Emit(core::SyncResponse(packet.GetU32(2), hundredths_.At(nowMs)));
            events_.OnSyncRequest();
            break;
        case core::kSyncResponse: ping_.OnSyncResponse(hundredths_.At(nowMs), packet.GetU32(2)); break;
        case core::kDisconnect:
            if (options_.role == LinkRole::Server) {
                if (closed_) break;
                closed_ = true;
                ++generation_;
            }
            events_.OnPeerDisconnect();
            break;
        case core::kChunk:
        case core::kChunkLast:
            if (options_.chunks) OnChunk(packet, nowMs, depth);
            break;
        case core::kStream: OnStream(packet, nowMs, depth); break;
        case core::kCluster: {
            // Once a handler has ended the link, the rest of the cluster
            // belongs to the old link and must not touch the next one.
            const uint32_t generation = generation_;
            ForEachClusterItem(packet, [&](const cSSPacket& item) {
                if (generation == generation_) Dispatch(item, nowMs, depth + 1);
            });
            break;
        }
        default: break;
    }
}

void cSSLink::OnKeyRequest(const cSSPacket& packet) {
    const uint32_t clientKey = packet.GetU32(2);
    if (up_ && !closed_ && clientKey == clientKey_) {
        // Our answer was lost or the request was duplicated on the way: the
        // same answer again, and the session goes on.
        Emit(core::KeyResponse(cipher_.Key()), true);
        return;
    }
    Reset();
    ClearReassembly();
    ping_.Reset();
    clientKey_ = clientKey;
    // Zone servers answer a client key k with -k, and a key of 0 means the
    // link stays unencrypted.
    const uint32_t key = 0u - clientKey;
    Emit(core::KeyResponse(key), true);
    if (key != 0) cipher_.InitCipher(key);
    up_ = true;
    events_.OnKeyExchanged(clientKey, key);
}

void cSSLink::OnKeyResponse(const cSSPacket& packet) {
    // A second key response on the same link (a duplicated datagram) was
    // decrypted with the key in use and holds garbage: re-keying with it
    // would leave the link unreadable, and a second login would follow.
    if (up_) return;
    up_ = true;
    // Reliable packets that came in plain before the key belong to no
    // session of ours (their payloads were dropped): the peer's ids start at
    // 0 from here, whatever a stranger sent first.
    reliable_.ResetIncoming();
    const uint32_t key = packet.GetU32(2);
    cipher_.InitCipher(key);
    events_.OnKeyExchanged(clientKey_, key);
}

void cSSLink::OnReliable(const cSSPacket& packet, uint32_t nowMs, int depth) {
    const uint32_t id = packet.GetU32(2);
    const uint32_t expected = reliable_.ExpectedId();
    cSSPacket payload = packet.SubPacket(6, 0);
    if (id == expected) {
        Emit(core::Ack(id));
        // The expected id moves on before the payload is handled: a handler
        // may end the link, and the next link must start again from id 0.
        reliable_.AdvanceExpected();
        events_.OnReliableDelivered(id, payload.Size());
        Dispatch(payload, nowMs, depth + 1);
    } else if (int32_t(id - expected) < 0) {
        Emit(core::Ack(id));  // delivered before; the peer missed our ACK
        return;
    } else {
        // Too far ahead to keep: no ACK, so the peer sends it again later.
        if (!reliable_.CanStore(id, payload.Size())) return;
        Emit(core::Ack(id));
        reliable_.Store(id, std::move(payload));
    }
    const uint32_t generation = generation_;
    while (generation == generation_ && reliable_.HasNext()) {
        const uint32_t nextId = reliable_.ExpectedId();
        cSSPacket next = reliable_.TakeNext();
        events_.OnReliableDelivered(nextId, next.Size());
        Dispatch(next, nowMs, depth + 1);
    }
}

void cSSLink::OnChunk(const cSSPacket& packet, uint32_t nowMs, int depth) {
    cSSPacket whole;
    switch (chunks_.Add(packet, whole)) {
        case ReassemblyResult::Complete:
            events_.OnTransferComplete(TransferVia::Chunks, whole.Size());
            Dispatch(whole, nowMs, depth + 1);
            break;
        case ReassemblyResult::Dropped: events_.OnTransferDropped(TransferVia::Chunks); break;
        default: break;
    }
}

void cSSLink::OnStream(const cSSPacket& packet, uint32_t nowMs, int depth) {
    cSSPacket whole;
    const ReassemblyResult r = stream_.Add(packet, whole);
    switch (r) {
        case ReassemblyResult::Dropped: events_.OnTransferDropped(TransferVia::Stream); return;
        case ReassemblyResult::Ignored: return;
        case ReassemblyResult::Pending: events_.OnTransferProgress(stream_.Accumulated(), stream_.Total()); return;
        case ReassemblyResult::Complete:
            events_.OnTransferProgress(whole, packet.GetU32(2));
            events_.OnTransferComplete(TransferVia::Stream, whole.Size());
            Dispatch(whole, nowMs, depth + 1);
            return;
    }
}

// --- out

void cSSLink::Emit(const uint8_t* data, size_t size, bool plain) {
    if (size == 0 || size > wire::kMaxDatagram) return;
    uint8_t buf[wire::kMaxDatagram];
    std::copy(data, data + size, buf);
    if (!plain) cipher_.Encrypt(buf, size);
    ++packetsSent_;
    bytesSent_ += static_cast<uint32_t>(size);
    send_(buf, size);
}

void cSSLink::SendKeyRequest(uint32_t clientKey) {
    clientKey_ = clientKey;
    Emit(core::KeyRequest(clientKey));
}

void cSSLink::SendPacket(const cSSPacket& packet, uint32_t nowMs) {
    const size_t size = packet.Size();
    if (size == 0) return;
    if (size <= wire::kMaxPlainPacket) Emit(packet);
    else if (options_.role == LinkRole::Server) SendReliable(packet, nowMs);  // in turn, behind the queue
    else if (size <= wire::kMaxChunkedPacket) SendChunked(packet, nowMs);
    else Enqueue(packet, true);
}

void cSSLink::SendReliable(cSSPacket packet, uint32_t nowMs) {
    if (packet.Empty()) return;
    // Reliable packets arrive in the order they were sent: one sent while
    // a stream (or anything else) is still queued waits behind it.
    if (!queue_.empty() || reliable_.OutstandingCount() >= options_.window) {
        Enqueue(std::move(packet), false);
        return;
    }
    SendReliableNow(std::move(packet), nowMs);
}

void cSSLink::SendReliableNow(cSSPacket packet, uint32_t nowMs) {
    if (packet.Empty()) return;
    // A packet that cannot leave as one reliable datagram travels as
    // reliable chunk or stream pieces only. Giving the whole an id of its own
    // would put that id inside later ones, and the peer would wait for it
    // for ever.
    if (packet.Size() > wire::kMaxReliablePayload) {
        if (packet.Size() <= wire::kMaxChunkedPacket) SendChunked(packet, nowMs);
        else Enqueue(std::move(packet), true);
        return;
    }
    TrackAndEmit(packet, nowMs);
}

void cSSLink::SendStream(const cSSPacket& packet) {
    if (!packet.Empty()) Enqueue(packet, true);
}

void cSSLink::TrackAndEmit(const cSSPacket& payload, uint32_t nowMs) {
    // The server wraps every payload, so one that itself begins 0x00 0x03
    // (a test zone sending nested reliable packets) still gets an id of its
    // own.
    const auto header = options_.role == LinkRole::Server ? cSSReliable::Header::Always : cSSReliable::Header::IfMissing;
    Emit(reliable_.Track(payload, hundredths_.At(nowMs), header));
}

void cSSLink::SendChunked(const cSSPacket& packet, uint32_t nowMs) {
    for (cSSPacket& piece : SplitIntoChunks(packet)) TrackAndEmit(piece, nowMs);
}

void cSSLink::Enqueue(cSSPacket packet, bool stream) {
    if (options_.maxQueuedBytes && queuedBytes_ + packet.Size() > options_.maxQueuedBytes) {
        // A peer that stops acknowledging must not make us queue without end.
        overflowed_ = true;
        return;
    }
    queuedBytes_ += packet.Size();
    queue_.push_back(QueueEntry{std::move(packet), stream, 0});
}

void cSSLink::Pump(uint32_t nowMs, size_t maxPieces) {
    size_t pieces = 0;
    while (!queue_.empty() && reliable_.OutstandingCount() < options_.window) {
        QueueEntry& front = queue_.front();
        const uint32_t size = static_cast<uint32_t>(front.packet.Size());
        if (!front.stream) {
            if (size > wire::kMaxChunkedPacket) {
                // A waiting packet that turns out to need streaming takes its turn now.
                front.stream = true;
                continue;
            }
            cSSPacket packet = std::move(front.packet);
            queuedBytes_ -= size;
            queue_.pop_front();
            SendReliableNow(std::move(packet), nowMs);
            continue;
        }
        if (pieces == maxPieces) return;
        if (front.sent >= size) {
            queuedBytes_ -= size;
            queue_.pop_front();
            events_.OnStreamDone();
            return;
        }
        const uint32_t end = std::min<uint32_t>(front.sent + wire::kStreamPieceBytes, size);
        events_.OnStreamPiece(front.packet, front.sent, size);
        cSSPacket piece(6);
        piece.SetU8(core::kStream, 1);
        piece.SetU32(size, 2);
        piece.Append(front.packet.Data() + front.sent, end - front.sent);
        front.sent = end;
        TrackAndEmit(piece, nowMs);
        ++pieces;
    }
}

void cSSLink::SendSyncRequest(uint32_t nowMs, uint32_t sent, uint32_t received) {
    Emit(core::SyncRequest(hundredths_.At(nowMs), sent, received));
}

void cSSLink::SendDisconnect() {
    Emit(core::Disconnect());
    if (options_.role == LinkRole::Server && !closed_) {
        closed_ = true;
        ++generation_;
    }
}

void cSSLink::SendCluster(const std::vector<cSSPacket>& items, bool reliable, uint32_t nowMs) {
    const size_t limit = reliable ? wire::kMaxReliablePayload : wire::kMaxPlainPacket;
    cSSPacket cluster;
    auto flush = [&] {
        if (cluster.Size() <= 2) return;
        if (reliable) SendReliable(cluster, nowMs);
        else SendPacket(cluster, nowMs);
        cluster.Clear();
    };
    for (const cSSPacket& item : items) {
        if (item.Empty()) continue;
        if (item.Size() > 255 || item.Size() + 3 > limit) {
            flush();
            if (reliable) SendReliable(item, nowMs);
            else SendPacket(item, nowMs);
            continue;
        }
        if (cluster.Size() + 1 + item.Size() > limit) flush();
        if (cluster.Empty()) cluster = cSSPacket{0x00, core::kCluster};
        const uint8_t len = uint8_t(item.Size());
        cluster.Append(&len, 1);
        cluster.Append(item);
    }
    flush();
}

// --- what is due

uint32_t cSSLink::ResendTimeout() const {
    if (options_.resendFactor && ping_.average) return options_.resendFactor * ping_.average;
    return options_.resendDefault;
}

void cSSLink::ResendDue(uint32_t nowMs) {
    const uint32_t now = hundredths_.At(nowMs);
    const uint32_t timeout = ResendTimeout();
    while (reliable_.HasDue(now, timeout)) Emit(reliable_.TakeDue(now));
}

bool cSSLink::NextResend(uint32_t& dueMs) const {
    if (reliable_.OutstandingCount() == 0) return false;
    dueMs = (reliable_.Outgoing().front().sentTime + ResendTimeout()) * 10;
    return true;
}

// --- state

void cSSLink::Reset() {
    cipher_.Disable();
    reliable_.Reset();
    queue_.clear();
    queuedBytes_ = 0;
    overflowed_ = false;
    up_ = false;
    closed_ = false;
    ++generation_;
}

void cSSLink::ClearReassembly() {
    chunks_ = cSSChunkAssembler();
    stream_ = cSSStreamAssembler();
}

uint32_t cSSLink::TakeBytesSent() {
    uint32_t n = bytesSent_;
    bytesSent_ = 0;
    return n;
}

uint32_t cSSLink::TakeBytesReceived() {
    uint32_t n = bytesReceived_;
    bytesReceived_ = 0;
    return n;
}
