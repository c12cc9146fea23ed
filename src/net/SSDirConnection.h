#pragma once
// The lighter twin of the zone connection, for directory servers: one link per
// request, key exchange, one reliable list request, the zone list back (in one
// datagram or reassembled from stream pieces), then the link is closed.
#include <array>
#include <cstdint>
#include <memory>
#include <random>

#include "net/SSCipher.h"
#include "net/SSCorePackets.h"
#include "net/SSLargePackets.h"
#include "net/SSPacket.h"
#include "net/SSReliable.h"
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

class cSSDirConnection {
public:
    static constexpr int kMaxNesting = 8;
    static constexpr uint32_t kResendFactor = 2;
    static constexpr uint32_t kResendDefault = 400;  // hundredths, while no round trip is measured

    enum JobIndex { kSyncJob, kResendJob, kJobCount };

    cSSDirConnection(cSSDirConnectionOwner& owner, const Clock& clock, std::unique_ptr<cDatagramSocket> socket);
    ~cSSDirConnection();
    cSSDirConnection(const cSSDirConnection&) = delete;
    cSSDirConnection& operator=(const cSSDirConnection&) = delete;

    void SeedKeyGenerator(uint32_t seed) { rng_.seed(seed); }

    // Starts a fresh link to the owner's directory server; false when the
    // socket could not be opened (the object then stays connected but silent).
    bool Connect();
    void Disconnect(bool keepState, bool stayOpen);
    void Poll();
    void Tick();
    void Dispatch(const cSSPacket& packet);

    void SendPacket(const cSSPacket& packet);
    void SendReliable(cSSPacket packet);
    void SendKeyRequest();
    void SendListRequest();
    void SendSyncRequest();
    void SendSyncResponse(uint32_t time);
    void SendAck(uint32_t id);
    void SendDisconnect();
    void ResendDue();

    bool Connected() const { return connected_; }
    bool Encrypted() const { return cipher_.Enabled(); }
    bool JobOn(JobIndex job) const { return jobs_[job].on; }
    const cPingStats& Ping() const { return ping_; }
    uint32_t PacketsSent() const { return packetsSent_; }
    uint32_t PacketsReceived() const { return packetsReceived_; }
    const cSSReliable& Reliable() const { return reliable_; }
    // Descriptor of the current link's socket, -1 while there is none. It
    // changes with every Connect and goes away with every Disconnect.
    int Descriptor() const { return socket_->Descriptor(); }

private:
    void DispatchAt(const cSSPacket& packet, int depth, uint32_t link);
    void OnReliable(const cSSPacket& packet, int depth, uint32_t link);
    void OnStream(const cSSPacket& packet, int depth, uint32_t link);
    void OnZoneList(const cSSPacket& packet);
    uint32_t Now() const { return clock_.Hundredths(); }

    cSSDirConnectionOwner& owner_;
    const Clock& clock_;
    std::unique_ptr<cDatagramSocket> socket_;

    cPingStats ping_;
    cSSReliable reliable_;
    cSSCipher cipher_;
    bool connected_ = false;
    std::array<cJob, kJobCount> jobs_{};
    uint32_t packetsSent_ = 0, packetsReceived_ = 0;
    // Counts disconnects: packets unwrapped from one datagram stop being
    // handled once the link they came in on has ended.
    uint32_t link_ = 0;

    cSSStreamAssembler stream_;
    std::minstd_rand rng_;
};
