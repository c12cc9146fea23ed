#pragma once
// The client's one link to a zone server: key exchange and encryption,
// reliable delivery, size-routed sending, periodic jobs from a 10 ms tick,
// round-trip and bandwidth statistics, reconnecting by itself, and the
// dispatcher that hands game packets to the game layer.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "net/SSCipher.h"
#include "net/SSCorePackets.h"
#include "net/SSLargePackets.h"
#include "net/SSPacket.h"
#include "net/SSReliable.h"
#include "platform/Clock.h"
#include "platform/DatagramSocket.h"

// What the connection reports to and asks of the layers above it.
class cSSConnectionOwner {
public:
    virtual ~cSSConnectionOwner() = default;
    // A status line: shown as a client message (kind 10, no sender).
    virtual void ShowStatus(const String& line) = 0;
    virtual void ShowTransfer(const String& text, uint32_t position, uint32_t range) = 0;
    virtual void HideTransfer() = 0;
    // The key response arrived: the game layer sends its login.
    virtual void OnKeyExchanged() = 0;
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

class cSSConnection {
public:
    static constexpr size_t kArenaSettingsSize = 1428;
    static constexpr int kMaxNesting = 8;

    enum JobIndex { kPositionJob, kSyncJob, kResendJob, kReconnectJob, kStatsJob, kStreamJob, kJobCount };

    cSSConnection(cSSConnectionOwner& owner, const Clock& clock, std::unique_ptr<cDatagramSocket> socket);
    ~cSSConnection();
    cSSConnection(const cSSConnection&) = delete;
    cSSConnection& operator=(const cSSConnection&) = delete;

    void SetAddress(const cZoneAddress& address) { address_ = address; }
    // Where every Connect, the reconnect job's included, reads the address
    // from; without one the address of SetAddress is used.
    void SetAddressSource(std::function<cZoneAddress()> source) { addressSource_ = std::move(source); }
    const cZoneAddress& Address() const { return address_; }
    void SeedKeyGenerator(uint32_t seed) { rng_.seed(seed); }

    void Connect();
    void Disconnect(bool quiet, bool reconnect);
    void Poll();
    void Tick();
    void Dispatch(const cSSPacket& packet, int depth = 0);

    void SendPacket(const cSSPacket& packet);
    void SendReliable(cSSPacket packet);
    void SendKeyRequest();
    void SendSyncRequest();
    void SendSyncResponse(uint32_t time);
    void SendAck(uint32_t id);
    void SendDisconnect();
    void SendArenaLeave();
    void ResendDue();
    void UpdateStats();
    void PumpStream();

    // Job switches used by the game layer.
    void SwitchJob(JobIndex job, bool on) { jobs_[job].Switch(on); }
    bool JobOn(JobIndex job) const { return jobs_[job].on; }
    int32_t JobCounter(JobIndex job) const { return jobs_[job].counter; }
    int32_t PositionPeriod() const;

    bool LinkOpen() const { return linkOpen_; }
    bool InArena() const { return inArena_; }
    void SetInArena(bool on) { inArena_ = on; }
    bool MapRequested() const { return mapRequested_; }
    void SetMapRequested(bool on) { mapRequested_ = on; }
    bool Encrypted() const { return cipher_.Enabled(); }
    // The key response of the current link has arrived.
    bool KeyExchanged() const { return keyExchanged_; }

    std::array<uint8_t, kArenaSettingsSize>& ArenaSettings() { return settings_; }
    const std::array<uint8_t, kArenaSettingsSize>& ArenaSettings() const { return settings_; }

    const cPingStats& Ping() const { return ping_; }
    uint32_t CurrentSend() const { return bwCurrentSend_; }
    uint32_t CurrentReceive() const { return bwCurrentRecv_; }
    uint32_t HighestSend() const { return bwHighSend_; }
    uint32_t HighestReceive() const { return bwHighRecv_; }
    uint32_t PacketsSent() const { return packetsSent_; }
    uint32_t PacketsReceived() const { return packetsReceived_; }

    const cSSReliable& Reliable() const { return reliable_; }
    const cSSStreamQueue& StreamQueue() const { return streamQueue_; }
    cDatagramSocket& Socket() { return *socket_; }
    const Clock& GetClock() const { return clock_; }
    cSSConnectionOwner& Owner() { return owner_; }

private:
    void OnKeyResponse(const cSSPacket& packet);
    void OnReliable(const cSSPacket& packet, int depth);
    void OnSyncResponse(const cSSPacket& packet);
    void OnServerDisconnect();
    void OnChunk(const cSSPacket& packet, int depth);
    void OnStream(const cSSPacket& packet, int depth);
    void SendReliableNow(cSSPacket packet);
    void SendChunked(const cSSPacket& packet);
    void QueueStream(const cSSPacket& packet);
    uint32_t Now() const { return clock_.Hundredths(); }

    cSSConnectionOwner& owner_;
    const Clock& clock_;
    std::unique_ptr<cDatagramSocket> socket_;
    cZoneAddress address_;
    std::function<cZoneAddress()> addressSource_;

    cPingStats ping_;
    uint32_t bwCurrentSend_ = 0, bwCurrentRecv_ = 0, bwHighSend_ = 0, bwHighRecv_ = 0;

    cSSReliable reliable_;
    cSSCipher cipher_;
    std::array<uint8_t, kArenaSettingsSize> settings_{};
    bool inArena_ = false;
    bool linkOpen_ = false;
    bool socketLive_ = false;  // a socket of the current link is open
    bool mapRequested_ = false;
    bool keyExchanged_ = false;

    std::array<cJob, kJobCount> jobs_{};
    uint32_t packetsSent_ = 0, packetsReceived_ = 0;
    uint32_t bytesSent_ = 0, bytesReceived_ = 0;
    uint32_t silenceCount_ = 0, periodCount_ = 0;
    uint32_t linkEpoch_ = 0;            // counts disconnects
    bool reconnectForKeyOnly_ = false;  // the reconnect job runs only until the key response

    cSSStreamQueue streamQueue_;
    cSSChunkAssembler chunks_;
    cSSStreamAssembler stream_;
    std::minstd_rand rng_;
};
