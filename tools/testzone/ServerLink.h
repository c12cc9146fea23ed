#pragma once
// The server end of one client's link: the test zone's policy over the same
// link endpoint the client uses. It paces what it sends (a window of
// packets in flight, a few stream pieces per 10 ms), resends on a fixed
// timeout, notes when it last heard from the client, and turns the
// endpoint's reports into its owner's events. It knows nothing of sockets:
// datagrams come in through OnDatagram and leave through the send function,
// so the same object serves a UDP client and an in-memory test.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "net/SSLink.h"
#include "net/SSPacket.h"
#include "platform/Clock.h"

class cServerLink;

// What a link reports. Callbacks may send on the link, but must not destroy
// it: the owner removes a closed link after OnDatagram or Update returns.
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

class cServerLink : private cSSLinkEvents {
public:
    using SendFn = cSSLink::SendFn;

    static constexpr size_t kMaxReliablePayload = wire::kMaxReliablePayload;
    // Resend after this many hundredths without an ACK.
    static constexpr uint32_t kResendTimeout = 50;
    // Reliable packets in flight before queued ones wait for ACKs.
    static constexpr size_t kWindow = 64;
    // Stream pieces sent per 10 ms at most (about 400 KB/s).
    static constexpr size_t kPiecesPerTick = 8;
    static constexpr uint32_t kTickMs = wire::kTickMs;
    // A client that stops acknowledging must not make the server queue
    // without end: past this many queued bytes the link counts as overflowed.
    static constexpr size_t kMaxQueuedBytes = 32u << 20;

    cServerLink(const Clock& clock, SendFn send, cServerLinkEvents& events, uint32_t tag = 0);
    cServerLink(const cServerLink&) = delete;
    cServerLink& operator=(const cServerLink&) = delete;

    void OnDatagram(const uint8_t* data, size_t size);
    // Resends and paced sending; NextDueMs says when it is next worth a call.
    void Update();
    uint32_t NextDueMs() const;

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
    bool Established() const { return link_.Up(); }
    bool Encrypted() const { return link_.Encrypted(); }
    uint32_t Key() const { return link_.Key(); }
    uint32_t ClientKey() const { return link_.ClientKey(); }
    bool Closed() const { return link_.Closed(); }
    bool Overflowed() const { return link_.Overflowed(); }
    uint32_t LastHeardMs() const { return lastHeard_; }
    size_t Outstanding() const { return link_.Reliable().OutstandingCount(); }
    size_t QueuedBytes() const { return link_.QueuedBytes(); }
    bool Idle() const { return !link_.Queued() && Outstanding() == 0; }
    const cPingStats& Ping() const { return link_.Ping(); }

private:
    // cSSLinkEvents
    void OnLinkPacket(const cSSPacket& packet) override { events_.OnGamePacket(*this, packet); }
    void OnKeyExchanged(uint32_t clientKey, uint32_t key) override { events_.OnKeyExchange(*this, clientKey, key); }
    void OnPeerDisconnect() override { events_.OnPeerDisconnect(*this); }
    void OnSyncRequest() override { events_.OnSyncRequest(*this); }
    void OnReliableDelivered(uint32_t id, size_t size) override { events_.OnReliableDelivered(*this, id, size); }
    void OnTransferComplete(TransferVia via, size_t size) override {
        events_.OnTransfer(*this, via == TransferVia::Chunks ? "chunks" : "stream", size);
    }
    void OnTransferDropped(TransferVia) override { events_.OnTransferDropped(*this); }

    bool Sending() const { return link_.Up() && !link_.Closed(); }
    uint32_t Now() const { return clock_.NowMs(); }

    const Clock& clock_;
    cServerLinkEvents& events_;
    uint32_t tag_;
    cSSLink link_;
    uint32_t lastHeard_ = 0;
    uint32_t lastPumpMs_ = 0;
};
