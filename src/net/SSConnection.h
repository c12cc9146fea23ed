#pragma once
// The client's one link to a zone server, a policy over the link endpoint:
// it opens the socket and the key exchange, reconnects by itself, runs the
// periodic jobs (position, sync, resend, reconnect, statistics, stream pump)
// on the clock, keeps the round-trip and bandwidth figures, shows the status
// lines, and hands game packets to its owner.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "net/SSCorePackets.h"
#include "net/SSLink.h"
#include "net/SSPacket.h"
#include "platform/Clock.h"
#include "platform/DatagramSocket.h"

// What the connection reports to and asks of the layers above it.
class cSSConnectionOwner {
public:
    virtual ~cSSConnectionOwner() = default;
    // A status line: shown as a client message (kind 10, no sender).
    virtual void ShowStatus(const String& line) = 0;
    // A stream coming in (the bytes so far; the whole once complete), or one
    // going out (a piece of it is about to leave, sent bytes before it).
    // Owners that show no progress leave these alone.
    virtual void ShowIncomingTransfer(const cSSPacket& /*soFar*/, uint32_t /*total*/) {}
    virtual void ShowOutgoingTransfer(const cSSPacket& /*whole*/, uint32_t /*sent*/, uint32_t /*total*/) {}
    virtual void HideTransfer() {}
    // The key response arrived: the game layer sends its login.
    virtual void OnKeyExchanged() = 0;
    // The link is about to end: the last packets of the game go now (the
    // arena leave, through SendReliableNow, ahead of anything queued).
    virtual void OnLinkEnding() {}
    // The link ended: the roster is emptied.
    virtual void OnLinkEnded() = 0;
    // A game packet (type 0x01..0x32 with a handler) to handle.
    virtual void OnGamePacket(const cSSPacket& packet) = 0;
    // The position job is due.
    virtual void OnPositionDue() = 0;
};

// Where the connection goes; read at every Connect.
struct cZoneAddress {
    String host;
    uint16_t port = 0;
};

// How a disconnect goes: whether "Disconnecting..." is shown, and whether
// the reconnect job takes over.
enum class DisconnectNotice { Shown, Quiet };
enum class ThenReconnect { No, Yes };

class cSSConnection : private cSSLinkEvents {
public:
    // Job periods, in ticks of 10 ms (a job of period N runs every N + 1 ticks).
    static constexpr int32_t kSyncPeriod = 2000;
    static constexpr int32_t kResendPeriod = 10;
    static constexpr int32_t kReconnectPeriod = 1500;
    static constexpr int32_t kStatsPeriod = 100;
    static constexpr int32_t kStreamPeriod = 4;
    // Statistics periods without a byte from the zone before it counts as gone.
    static constexpr uint32_t kSilentPeriods = 15;
    // Statistics periods after which the highest figures start again (an hour).
    static constexpr uint32_t kHighestReset = 3601;
    // Datagrams read per Poll at most, so input and drawing keep their turn.
    static constexpr int kMaxDatagramsPerPoll = 64;

    enum JobIndex { kPositionJob, kSyncJob, kResendJob, kReconnectJob, kStatsJob, kStreamJob, kJobCount };

    cSSConnection(cSSConnectionOwner& owner, const Clock& clock, std::unique_ptr<cDatagramSocket> socket);
    ~cSSConnection() override;
    cSSConnection(const cSSConnection&) = delete;
    cSSConnection& operator=(const cSSConnection&) = delete;

    void SetAddress(const cZoneAddress& address) { address_ = address; }
    // Where every Connect, the reconnect job's included, reads the address
    // from; without one the address of SetAddress is used.
    void SetAddressSource(std::function<cZoneAddress()> source) { addressSource_ = std::move(source); }
    const cZoneAddress& Address() const { return address_; }
    void SeedKeyGenerator(uint32_t seed) {
        rng_.seed(seed);
        seeded_ = true;
    }

    void Connect();
    // A fresh key request on the current socket (the key drawn anew).
    void SendKeyRequest();
    void Disconnect(DisconnectNotice notice, ThenReconnect then);
    // Reads and handles what waits on the socket.
    void Poll();
    // Runs the jobs that are due.
    void Update();
    // When Update must run next (clock milliseconds), as far as the jobs
    // know now; it changes with everything that arrives or is sent.
    uint32_t NextDueMs() const;
    // A packet as if it had arrived (decrypted), for tests and tools.
    void Dispatch(const cSSPacket& packet) { link_.Dispatch(packet, Now()); }

    void SendPacket(const cSSPacket& packet) { link_.SendPacket(packet, Now()); }
    void SendReliable(cSSPacket packet) { link_.SendReliable(std::move(packet), Now()); }
    void SendSyncRequest();
    // Reliable, at once, ahead of the queue.
    void SendReliableNow(cSSPacket packet) { link_.SendReliableNow(std::move(packet), Now()); }
    // The stream job's work: what waits in the queue, and one stream piece.
    void PumpStream() { link_.Pump(Now(), 1); }

    // Job switches used by the game layer.
    void SwitchJob(JobIndex job, bool on) { jobs_[job].Switch(on, Now()); }
    // The position job's period in ticks (the arena settings say it).
    void SetPositionPeriod(int32_t ticks) { positionPeriod_ = ticks; }
    int32_t PositionPeriod() const { return positionPeriod_; }
    bool JobOn(JobIndex job) const { return jobs_[job].on; }
    // When the job runs next (clock milliseconds), were it on.
    uint32_t JobDueMs(JobIndex job) const { return jobs_[job].DueMs(JobPeriod(job)); }
    int32_t JobPeriod(JobIndex job) const;

    bool LinkOpen() const { return linkOpen_; }
    bool InArena() const { return inArena_; }
    void SetInArena(bool on) { inArena_ = on; }
    bool MapRequested() const { return mapRequested_; }
    void SetMapRequested(bool on) { mapRequested_ = on; }
    bool Encrypted() const { return link_.Encrypted(); }
    // The key response of the current link has arrived.
    bool KeyExchanged() const { return link_.Up(); }
    // Key requests sent since the last key response (the first included).
    uint32_t ConnectAttempts() const { return attempts_; }

    const cPingStats& Ping() const { return link_.Ping(); }
    uint32_t CurrentSend() const { return bwCurrentSend_; }
    uint32_t CurrentReceive() const { return bwCurrentRecv_; }
    uint32_t HighestSend() const { return bwHighSend_; }
    uint32_t HighestReceive() const { return bwHighRecv_; }
    uint32_t PacketsSent() const { return link_.PacketsSent(); }
    uint32_t PacketsReceived() const { return link_.PacketsReceived(); }

    const cSSLink& Link() const { return link_; }
    const cSSReliable& Reliable() const { return link_.Reliable(); }
    // The socket's descriptor to watch, -1 while there is none; it changes
    // with every Connect.
    int Descriptor() const { return socket_->Descriptor(); }
    const Clock& GetClock() const { return clock_; }
    cSSConnectionOwner& Owner() { return owner_; }

private:
    // cSSLinkEvents
    void OnLinkPacket(const cSSPacket& packet) override;
    void OnKeyExchanged(uint32_t clientKey, uint32_t key) override;
    void OnPeerDisconnect() override;
    void OnTransferProgress(const cSSPacket& soFar, uint32_t total) override;
    void OnTransferComplete(TransferVia via, size_t size) override;
    void OnTransferDropped(TransferVia via) override;
    void OnStreamPiece(const cSSPacket& whole, uint32_t sent, uint32_t total) override;
    void OnStreamDone() override;

    void UpdateStats();
    uint32_t Now() const { return clock_.NowMs(); }

    cSSConnectionOwner& owner_;
    const Clock& clock_;
    std::unique_ptr<cDatagramSocket> socket_;
    cSSLink link_;
    cZoneAddress address_;
    std::function<cZoneAddress()> addressSource_;

    uint32_t bwCurrentSend_ = 0, bwCurrentRecv_ = 0, bwHighSend_ = 0, bwHighRecv_ = 0;
    int32_t positionPeriod_ = 0;
    bool inArena_ = false;
    bool linkOpen_ = false;
    bool socketLive_ = false;  // a socket of the current link is open
    bool mapRequested_ = false;

    std::array<cJob, kJobCount> jobs_{};
    uint32_t silenceCount_ = 0, periodCount_ = 0;
    uint32_t attempts_ = 0;
    bool reconnectForKeyOnly_ = false;  // the reconnect job runs only until the key response

    // Seeded from the machine's entropy at the first key request unless
    // SeedKeyGenerator came first: reading it costs more than the rest of
    // the object, and a connection that never connects never needs it.
    std::minstd_rand rng_;
    bool seeded_ = false;
};
