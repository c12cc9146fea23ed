#pragma once
// One end of a core-protocol link, the same for both sides: the zone and
// directory connections use it as the client, the test zone as the server.
// It owns the cipher, the reliable layer, clusters, chunks and streams, ping
// statistics and the rule that once the link has ended the rest of a
// datagram is dropped. It never reads a clock or touches a socket: datagrams
// come in with the time, datagrams leave through the send callback, and
// what the link delivers or notices goes to its events. Timing (when to
// resend, when to pump streams) is the owner's: the link says what is due.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "net/SSCipher.h"
#include "net/SSCorePackets.h"
#include "net/SSLargePackets.h"
#include "net/SSPacket.h"
#include "net/SSReliable.h"

enum class LinkRole {
    Client,  // sends the key request, takes the key response
    Server,  // answers key requests; a key request always comes in plain text
};

enum class TransferVia { Chunks, Stream };

// The protocol's time stamps, in hundredths of a second, counted on from the
// millisecond clock. They wrap at 2^32 hundredths, as the wrapping
// comparisons of the resend and ping arithmetic expect; the clock's 32-bit
// milliseconds / 10 would fall back to 0 every 49.7 days of the machine's
// uptime, and a packet sent just before would wait that long for its resend.
// Until the milliseconds first wrap it is exactly milliseconds / 10.
class cHundredthsClock {
public:
    uint32_t At(uint32_t nowMs);

private:
    bool started_ = false;
    uint32_t lastMs_ = 0;
    uint64_t elapsedMs_ = 0;
};

struct cSSLinkOptions {
    LinkRole role = LinkRole::Client;
    // Chunk pieces (0x08/0x09) are reassembled; a directory link ignores them.
    bool chunks = true;
    // Resend after factor x the average round trip, or after the default
    // while none has been measured; a factor of 0 always takes the default.
    uint32_t resendFactor = 3;
    uint32_t resendDefault = 100;  // hundredths
    // Reliable packets in flight before further ones wait in the queue.
    size_t window = SIZE_MAX;
    // Bytes the outgoing queue may hold; past it the link counts as
    // overflowed and drops what is queued (0: no bound).
    size_t maxQueuedBytes = 0;
    int maxNesting = wire::kMaxNesting;
};

// What the link reports. A handler may send on the link and may end it
// (Reset); the link then drops whatever else the datagram carried.
class cSSLinkEvents {
public:
    virtual ~cSSLinkEvents() = default;
    // A packet that is not a core packet (byte 0 not 0x00), unwrapped from
    // whatever carried it. Only once the link is up: the client's key
    // response has arrived, or the server has answered a key request.
    virtual void OnLinkPacket(const cSSPacket& packet) = 0;
    // Client: the key response of this link arrived. Server: a key request
    // started a session (clientKey is the one it proposed).
    virtual void OnKeyExchanged(uint32_t /*clientKey*/, uint32_t /*key*/) {}
    virtual void OnPeerDisconnect() {}
    virtual void OnSyncRequest() {}
    virtual void OnReliableDelivered(uint32_t /*id*/, size_t /*size*/) {}
    // A stream piece arrived: the bytes so far (the whole once complete).
    virtual void OnTransferProgress(const cSSPacket& /*soFar*/, uint32_t /*total*/) {}
    // A packet was rebuilt from pieces; it is handled right after this.
    virtual void OnTransferComplete(TransferVia, size_t /*size*/) {}
    // An incoming transfer went past the reassembly bound and was dropped.
    virtual void OnTransferDropped(TransferVia) {}
    // An outgoing stream: a piece is about to leave (sent bytes before it).
    virtual void OnStreamPiece(const cSSPacket& /*whole*/, uint32_t /*sent*/, uint32_t /*total*/) {}
    // An outgoing stream's last piece went out earlier and it left the queue.
    virtual void OnStreamDone() {}
};

class cSSLink {
public:
    using SendFn = std::function<void(const uint8_t* data, size_t size)>;

    cSSLink(cSSLinkOptions options, cSSLinkEvents& events, SendFn send);
    cSSLink(const cSSLink&) = delete;
    cSSLink& operator=(const cSSLink&) = delete;

    // --- in
    // One datagram as it came off the wire, at nowMs.
    void Receive(const uint8_t* data, size_t size, uint32_t nowMs);
    // A packet already decrypted, as if it had arrived (tests, nested use).
    void Dispatch(const cSSPacket& packet, uint32_t nowMs, int depth = 0);

    // --- out
    // Client: the key request that opens a link (plain text).
    void SendKeyRequest(uint32_t clientKey);
    // As it is when it fits a datagram (508 bytes); up to 1000 bytes as
    // reliable chunk pieces at once; larger as a reliable stream.
    void SendPacket(const cSSPacket& packet, uint32_t nowMs);
    // Reliable and in order: behind whatever is queued, else at once (a
    // packet over 502 bytes as chunk pieces or a stream, never as a whole of
    // its own).
    void SendReliable(cSSPacket packet, uint32_t nowMs);
    // Reliable, at once, ahead of the queue.
    void SendReliableNow(cSSPacket packet, uint32_t nowMs);
    // Reliable, always as stream pieces whatever its size.
    void SendStream(const cSSPacket& packet);
    void SendSyncRequest(uint32_t nowMs, uint32_t sent, uint32_t received);
    // 0x00 0x07; a server link counts as closed from here.
    void SendDisconnect();
    // Packs items (each at most 255 bytes) into as few clusters as fit a
    // datagram; a longer item goes on its own.
    void SendCluster(const std::vector<cSSPacket>& items, bool reliable, uint32_t nowMs);

    // --- what is due
    // Resends every reliable packet whose time has come.
    void ResendDue(uint32_t nowMs);
    // When the oldest unacknowledged packet is due (ms); false when none is out.
    bool NextResend(uint32_t& dueMs) const;
    // Sends what waits at the front of the queue: reliable packets, and up
    // to maxPieces stream pieces. A stream whose last piece is out leaves the
    // queue at the next call (OnStreamDone), which then does nothing more.
    void Pump(uint32_t nowMs, size_t maxPieces);
    bool Queued() const { return !queue_.empty(); }
    size_t QueuedCount() const { return queue_.size(); }
    size_t QueuedBytes() const { return queuedBytes_; }
    bool Overflowed() const { return overflowed_; }

    // --- state
    // A new link: cipher off, reliable state and queue empty, not up. The
    // reassembly buffers are kept (the client's rule: a transfer cut off by
    // a reconnect is carried on); ClearReassembly drops them too.
    void Reset();
    void ClearReassembly();
    bool Up() const { return up_; }
    bool Closed() const { return closed_; }
    bool Encrypted() const { return cipher_.Enabled(); }
    uint32_t Key() const { return cipher_.Key(); }
    // The peer's side of a link, in a test, takes a copy of it.
    const cSSCipher& Cipher() const { return cipher_; }
    uint32_t ClientKey() const { return clientKey_; }
    // Changes with every Reset and close: a loop over what one datagram
    // carried stops when it has changed.
    uint32_t Generation() const { return generation_; }

    const cPingStats& Ping() const { return ping_; }
    void ResetPing() { ping_.Reset(); }
    void ResetPingHigh() { ping_.high = 0; }
    const cSSReliable& Reliable() const { return reliable_; }
    uint32_t PacketsSent() const { return packetsSent_; }
    uint32_t PacketsReceived() const { return packetsReceived_; }
    void ResetPacketCounts() { packetsSent_ = packetsReceived_ = 0; }
    // Bytes since the last call (for bandwidth figures).
    uint32_t TakeBytesSent();
    uint32_t TakeBytesReceived();
    // Accumulated bytes of an incoming stream (for progress shown elsewhere).
    const cSSStreamAssembler& IncomingStream() const { return stream_; }

private:
    struct QueueEntry {
        cSSPacket packet;
        bool stream = false;
        uint32_t sent = 0;  // stream bytes already sent
    };

    // One datagram as received, decrypted in place and dispatched.
    void Take(cSSPacket& datagram, uint32_t nowMs);
    void Emit(const uint8_t* data, size_t size, bool plain = false);
    void Emit(const cSSPacket& packet, bool plain = false) { Emit(packet.Data(), packet.Size(), plain); }
    void Emit(const core::cCorePacket& packet, bool plain = false) { Emit(packet.Data(), packet.Size(), plain); }
    void TrackAndEmit(const cSSPacket& payload, uint32_t nowMs);
    void SendChunked(const cSSPacket& packet, uint32_t nowMs);
    void Enqueue(cSSPacket packet, bool stream);
    void OnKeyRequest(const cSSPacket& packet);
    void OnKeyResponse(const cSSPacket& packet);
    void OnReliable(const cSSPacket& packet, uint32_t nowMs, int depth);
    void OnChunk(const cSSPacket& packet, uint32_t nowMs, int depth);
    void OnStream(const cSSPacket& packet, uint32_t nowMs, int depth);
    uint32_t ResendTimeout() const;

    cSSLinkOptions options_;
    cSSLinkEvents& events_;
    SendFn send_;

    cSSCipher cipher_;
    cSSReliable reliable_;
    cSSChunkAssembler chunks_;
    cSSStreamAssembler stream_;
    cPingStats ping_;
    cHundredthsClock hundredths_;
    std::deque<QueueEntry> queue_;
    size_t queuedBytes_ = 0;
    // Each datagram is copied here to be decrypted: a busy zone sends
    // hundreds a second, and the buffer is kept rather than made anew.
    cSSPacket received_;
    bool receiving_ = false;
    bool overflowed_ = false;

    bool up_ = false;
    bool closed_ = false;
    uint32_t clientKey_ = 0;
    uint32_t generation_ = 0;
    uint32_t packetsSent_ = 0, packetsReceived_ = 0;
    uint32_t bytesSent_ = 0, bytesReceived_ = 0;
};
