#pragma once
// The server end of one client's link: it answers the key request, runs its
// own reliable layer, takes apart what the client sends (clusters, chunks,
// stream pieces) and sends large packets as chunks or stream pieces. It
// knows nothing of sockets: datagrams come in through OnDatagram and leave
// through the send function, and Tick is called every 10 ms, so the same
// object serves a UDP client and an in-memory test.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "net/SSCipher.h"
#include "net/SSCorePackets.h"
#include "net/SSLargePackets.h"
#include "net/SSPacket.h"
#include "net/SSReliable.h"
#include "platform/Clock.h"

class cServerLink;

// What a link reports. Callbacks may send on the link, but must not destroy
// it: the owner removes a closed link after OnDatagram or Tick returns.
class cServerLinkEvents {
public:
    virtual ~cServerLinkEvents() = default;
    // A key request started a session (or a new one on the same address).
    virtual void OnKeyExchange(cServerLink& link, uint32_t clientKey, uint32_t key) = 0;
    // A game packet (byte 0 not 0x00), unwrapped from whatever carried it.
    virtual void OnGamePacket(cServerLink& link, const cSSPacket& packet) = 0;
    // A reliable payload handed on in id order.
    virtual void OnReliableDelivered(cServerLink&, uint32_t /*id*/, size_t /*size*/) {}
    virtual void OnSyncRequest(cServerLink&) {}
    // A packet rebuilt from chunks (via "chunks") or stream pieces (via "stream").
    virtual void OnTransfer(cServerLink&, const char* /*via*/, size_t /*size*/) {}
    virtual void OnTransferDropped(cServerLink&) {}
    // The client sent 0x00 0x07.
    virtual void OnPeerDisconnect(cServerLink&) {}
};

class cServerLink {
public:
    using SendFn = std::function<void(const uint8_t* data, size_t size)>;

    // Largest payload that fits one reliable datagram of 508 bytes.
    static constexpr size_t kMaxReliablePayload = 502;
    static constexpr size_t kMaxDatagram = 520;
    // Resend after this many hundredths without an ACK.
    static constexpr uint32_t kResendTimeout = 50;
    // Reliable packets in flight before queued ones wait for ACKs.
    static constexpr size_t kWindow = 64;
    // Stream pieces sent per tick at most (about 400 KB/s).
    static constexpr size_t kPiecesPerTick = 8;
    // A client that stops acknowledging must not make the server queue
    // without end: past this many queued bytes the link counts as overflowed.
    static constexpr size_t kMaxQueuedBytes = 32u << 20;
    static constexpr int kMaxNesting = 8;

    cServerLink(const Clock& clock, SendFn send, cServerLinkEvents& events, uint32_t tag = 0);
    cServerLink(const cServerLink&) = delete;
    cServerLink& operator=(const cServerLink&) = delete;

    void OnDatagram(const uint8_t* data, size_t size);
    void Tick();

    // Unreliable; anything above 508 bytes can only travel as reliable
    // pieces, so it goes the reliable way.
    void SendPacket(const cSSPacket& packet);
    // Reliable and in order: up to 502 bytes in one datagram, up to 1000 as
    // chunks, larger as stream pieces.
    void SendReliable(const cSSPacket& packet);
    // Reliable, always as stream pieces whatever the size.
    void SendStream(const cSSPacket& packet);
    // Packs items (each at most 255 bytes) into as few clusters as fit a
    // datagram; a longer item goes on its own.
    void SendCluster(const std::vector<cSSPacket>& items, bool reliable);
    // Sends 0x00 0x07 and closes the link.
    void SendDisconnect();
    void SendSyncRequest();

    uint32_t Tag() const { return tag_; }
    bool Established() const { return established_; }
    bool Encrypted() const { return cipher_.Enabled(); }
    uint32_t Key() const { return key_; }
    uint32_t ClientKey() const { return clientKey_; }
    bool Closed() const { return closed_; }
    bool Overflowed() const { return overflowed_; }
    uint32_t LastHeardMs() const { return lastHeard_; }
    size_t Outstanding() const { return reliable_.OutstandingCount(); }
    size_t QueuedBytes() const { return queuedBytes_; }
    bool Idle() const { return pending_.empty() && reliable_.OutstandingCount() == 0; }
    const cPingStats& Ping() const { return ping_; }

private:
    struct Pending {
        cSSPacket packet;
        bool stream = false;
        uint32_t sent = 0;  // stream bytes already sent
    };

    void Dispatch(const cSSPacket& packet, int depth);
    void OnKeyRequest(const cSSPacket& packet);
    void OnReliable(const cSSPacket& packet, int depth);
    void Deliver(uint32_t id, const cSSPacket& payload, int depth);
    void OnChunk(const cSSPacket& packet, int depth);
    void OnStream(const cSSPacket& packet, int depth);
    void Enqueue(const cSSPacket& packet, bool stream);
    void Pump();
    void TrackAndEmit(const cSSPacket& payload);
    void Emit(const cSSPacket& packet, bool plain = false);
    void ResetSession();
    uint32_t Now() const { return clock_.Hundredths(); }

    const Clock& clock_;
    SendFn send_;
    cServerLinkEvents& events_;
    uint32_t tag_;

    bool established_ = false;
    bool closed_ = false;
    bool overflowed_ = false;
    uint32_t clientKey_ = 0;
    uint32_t key_ = 0;
    uint32_t lastHeard_ = 0;

    cSSCipher cipher_;
    cSSReliable reliable_;
    uint32_t nextOut_ = 0;
    std::deque<Pending> pending_;
    size_t queuedBytes_ = 0;
    cSSChunkAssembler chunks_;
    cSSStreamAssembler stream_;
    cPingStats ping_;
};
