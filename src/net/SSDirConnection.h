#pragma once
// The lighter twin of the zone connection, for directory servers: one link per
// request, key exchange, one reliable list request, the zone list back (in one
// datagram or reassembled from stream pieces), then the link is closed.
#include <array>
#include <cstdint>
#include <memory>
#include <random>

#include "net/SSCorePackets.h"
#include "net/SSLink.h"
#include "net/SSPacket.h"
#include "platform/Clock.h"
#include "platform/DatagramSocket.h"

constexpr uint16_t kDirectoryPort = 4990;

// One zone of a directory server's list.
struct ZoneDat {
    std::array<uint8_t, 4> address{};  // IPv4 in wire order: shown first byte first
    uint16_t port = 0;
    uint16_t population = 0;
    uint16_t scoring = 0;
    uint32_t subgame = 0;
    String name;
    String comment;

    bool operator==(const ZoneDat&) const = default;
};

// Size of an entry of the list without its comment (the comment's terminator included).
constexpr size_t kZoneEntryFixedSize = 79;

// Reads the entry starting at pos; bytes past the end read as zeros. The next
// entry starts at pos + kZoneEntryFixedSize + comment length.
ZoneDat ReadZoneEntry(const cSSPacket& list, size_t pos);

// What the directory link asks of and reports to the zone list that drives it.
class cSSDirConnectionOwner {
public:
    virtual ~cSSDirConnectionOwner() = default;
    // Read at every Connect.
    virtual String DirectoryHost() const = 0;
    virtual uint16_t DirectoryPort() const = 0;
    // Read when the list request goes out; only its low 16 bits travel.
    virtual int32_t MinPopulation() const = 0;
    // Each zone of a received list, in order.
    virtual void OnZoneEntry(const ZoneDat& zone) = 0;
    // The list is complete and the link has been closed.
    virtual void OnZoneListEnd() = 0;
};

// How the directory link's "connected" flag comes out of a disconnect.
enum class DirDisconnect {
    KeepFlag,       // as it was (the object is going away)
    Close,          // cleared: the request is over
    StayConnected,  // set: the server ended the link, the object stays in use
};

class cSSDirConnection : private cSSLinkEvents {
public:
    static constexpr int32_t kSyncPeriod = 2000;
    static constexpr int32_t kResendPeriod = 10;
    static constexpr uint32_t kResendFactor = 2;
    static constexpr uint32_t kResendDefault = 400;  // hundredths, while no round trip is measured

    enum JobIndex { kSyncJob, kResendJob, kJobCount };

    cSSDirConnection(cSSDirConnectionOwner& owner, const Clock& clock, std::unique_ptr<cDatagramSocket> socket);
    ~cSSDirConnection() override;
    cSSDirConnection(const cSSDirConnection&) = delete;
    cSSDirConnection& operator=(const cSSDirConnection&) = delete;

    void SeedKeyGenerator(uint32_t seed) { rng_.seed(seed); }

    // Starts a fresh link to the owner's directory server; false when the
    // socket could not be opened (the object then stays connected but silent).
    bool Connect();
    void Disconnect(DirDisconnect how);
    // Reads and handles what waits on the socket.
    void Poll();
    // Runs the jobs that are due; NextDueMs says when that is next.
    void Update();
    uint32_t NextDueMs() const;
    void Dispatch(const cSSPacket& packet) { link_.Dispatch(packet, Now()); }

    void SendReliable(cSSPacket packet) { link_.SendReliable(std::move(packet), Now()); }
    void SendListRequest();
    void SendSyncRequest();

    bool Connected() const { return connected_; }
    bool Encrypted() const { return link_.Encrypted(); }
    bool JobOn(JobIndex job) const { return jobs_[job].on; }
    const cPingStats& Ping() const { return link_.Ping(); }
    uint32_t PacketsSent() const { return link_.PacketsSent(); }
    uint32_t PacketsReceived() const { return link_.PacketsReceived(); }
    const cSSLink& Link() const { return link_; }
    const cSSReliable& Reliable() const { return link_.Reliable(); }
    // Descriptor of the current link's socket, -1 while there is none. It
    // changes with every Connect and goes away with every Disconnect.
    int Descriptor() const { return socket_->Descriptor(); }
    // Why the last Connect could not open its socket.
    String LastError() const { return socket_->LastError(); }

private:
    // cSSLinkEvents
    void OnLinkPacket(const cSSPacket& packet) override;
    void OnKeyExchanged(uint32_t clientKey, uint32_t key) override;
    void OnPeerDisconnect() override { Disconnect(DirDisconnect::StayConnected); }

    void OnZoneList(const cSSPacket& packet);
    uint32_t Now() const { return clock_.NowMs(); }

    cSSDirConnectionOwner& owner_;
    const Clock& clock_;
    std::unique_ptr<cDatagramSocket> socket_;
    cSSLink link_;
    bool connected_ = false;
    std::array<cJob, kJobCount> jobs_{};
    std::minstd_rand rng_;
};
