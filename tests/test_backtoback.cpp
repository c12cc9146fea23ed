// The client's connection joined to the test zone's server link through an
// in-memory wire that drops, duplicates and reorders datagrams. Time is a
// manual clock stepped 10 ms at a time, so every run is exact and instant.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "ServerLink.h"
#include "net/SSConnection.h"
#include "support/MemoryLink.h"

namespace {

// One direction of the link. A datagram is lost, doubled, or held back by
// a random delay, which reorders it against the ones sent after it.
class cLossyWire {
public:
    struct Profile {
        int dropPercent = 0;
        int duplicatePercent = 0;
        uint32_t maxDelayMs = 0;
    };

    explicit cLossyWire(uint32_t seed) : rng_(seed) {}
    void SetProfile(const Profile& p) { profile_ = p; }

    void Send(const uint8_t* data, size_t size, uint32_t now) {
        ++sent_;
        if (Roll(100) < uint32_t(profile_.dropPercent)) return;
        int copies = Roll(100) < uint32_t(profile_.duplicatePercent) ? 2 : 1;
        for (int i = 0; i < copies; ++i)
            flight_.push_back({now + Roll(profile_.maxDelayMs + 1), order_++, Datagram(data, data + size)});
    }

    // Datagrams due by now, earliest due first.
    std::vector<Datagram> TakeDue(uint32_t now) {
        std::vector<InFlight> due;
        auto split = std::stable_partition(flight_.begin(), flight_.end(),
                                           [&](const InFlight& f) { return int32_t(now - f.due) < 0; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(flight_.end()));
        flight_.erase(split, flight_.end());
        std::sort(due.begin(), due.end(),
                  [](const InFlight& a, const InFlight& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        std::vector<Datagram> out;
        for (InFlight& f : due) out.push_back(std::move(f.bytes));
        return out;
    }

    size_t Sent() const { return sent_; }

private:
    struct InFlight {
        uint32_t due;
        uint64_t order;
        Datagram bytes;
    };
    // Raw engine output: the same on every standard library.
    uint32_t Roll(uint32_t n) { return n ? uint32_t(rng_() % n) : 0; }

    std::mt19937 rng_;
    Profile profile_;
    std::vector<InFlight> flight_;
    uint64_t order_ = 0;
    size_t sent_ = 0;
};

class cClientOwner : public cSSConnectionOwner {
public:
    void ShowStatus(const String& line) override { status.push_back(line.str()); }
    void OnKeyExchanged() override { ++keyExchanges; }
    void OnLinkEnded() override {}
    void OnGamePacket(const cSSPacket& packet) override { packets.push_back(packet); }
    void OnPositionDue() override {}

    int keyExchanges = 0;
    std::vector<std::string> status;
    std::vector<cSSPacket> packets;
};

class cServerSide : public cServerLinkEvents {
public:
    void OnKeyExchange(cServerLink&, uint32_t clientKey, uint32_t key) override {
        ++keyExchanges;
        lastClientKey = clientKey;
        lastKey = key;
    }
    void OnGamePacket(cServerLink&, const cSSPacket& packet) override { packets.push_back(packet); }
    void OnPeerDisconnect(cServerLink&) override { ++disconnects; }

    int keyExchanges = 0, disconnects = 0;
    uint32_t lastClientKey = 0, lastKey = 0;
    std::vector<cSSPacket> packets;
};

// The client's connection and the server link, and the wire between them.
class cBackToBack {
public:
    explicit cBackToBack(uint32_t seed)
        : clock_(1000), toServer_(seed), toClient_(seed ^ 0x9E3779B9u),
          client_(clientOwner_, clock_, std::make_unique<cMemorySocket>(pipe_)),
          server_(clock_, [this](const uint8_t* d, size_t n) { toClient_.Send(d, n, clock_.NowMs()); }, serverSide_) {
        client_.SeedKeyGenerator(seed);
        client_.SetAddress({"127.0.0.1", 5000});
    }

    void SetProfile(const cLossyWire::Profile& p) {
        toServer_.SetProfile(p);
        toClient_.SetProfile(p);
    }

    // One 10 ms step: both sides tick, then what is due crosses the wire.
    void Step() {
        clock_.Advance(10);
        client_.Update();
        server_.Update();
        Shuttle();
    }

    void Shuttle() {
        uint32_t now = clock_.NowMs();
        while (!pipe_.toPeer.empty()) {
            Datagram d = std::move(pipe_.toPeer.front());
            pipe_.toPeer.pop_front();
            toServer_.Send(d.data(), d.size(), now);
        }
        for (Datagram& d : toServer_.TakeDue(now)) server_.OnDatagram(d.data(), d.size());
        for (Datagram& d : toClient_.TakeDue(now)) {
            pipe_.fromPeer.push_back(std::move(d));
            client_.Poll();
        }
    }

    // A side whose unacknowledged list keeps growing is stuck: the run
    // stops there rather than grind on.
    bool Stuck() const {
        return client_.Reliable().OutstandingCount() > kStuck || server_.Outstanding() > kStuck;
    }

    // Runs until done() holds, at most maxSteps steps; false on running out
    // or getting stuck.
    template <typename Done>
    bool RunUntil(Done done, int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            if (Stuck()) return false;
            Step();
        }
        return done();
    }

    static constexpr size_t kStuck = 2000;

    bool Connect() {
        client_.Connect();
        return RunUntil([&] { return clientOwner_.keyExchanges == 1 && serverSide_.keyExchanges == 1; }, 100);
    }

    ManualClock clock_;
    cMemoryPipe pipe_;
    cLossyWire toServer_, toClient_;
    cClientOwner clientOwner_;
    cServerSide serverSide_;
    cSSConnection client_;
    cServerLink server_;
};

// A game packet whose every byte follows from its sequence number, so a
// lost, doubled, swapped or corrupted packet shows. Type 0x32 has a game
// handler on the client and is not a core packet.
cSSPacket TestPacket(uint32_t seq, size_t size) {
    cSSPacket p(size);
    p.SetU8(0x32, 0);
    for (size_t i = 1; i < size; ++i) p.SetU8(uint8_t(seq * 31u + i * 7u + (i >> 8)), i);
    return p;
}

// Every size boundary of the routing (single datagram, chunks, stream,
// piece sizes), then sizes drawn at random up to several thousand.
std::vector<size_t> TestSizes(uint32_t seed) {
    std::vector<size_t> sizes = {1,    2,    7,    255,  256,  495,  496,  497,  501,  502,  503,  507, 508,
                                 509,  510,  600,  993,  994,  995,  1000, 1001, 1002, 1487, 1488, 1489, 1500,
                                 2000, 2977, 3000, 4096, 7777, 1,    3000, 1,    502,  503};
    std::mt19937 rng(seed);
    for (int i = 0; i < 60; ++i) sizes.push_back(1 + rng() % 4000);
    return sizes;
}

void ExpectSequence(const std::vector<cSSPacket>& got, const std::vector<size_t>& sizes, const char* direction) {
    ASSERT_EQ(got.size(), sizes.size()) << direction;
    for (size_t i = 0; i < sizes.size(); ++i)
        ASSERT_TRUE(got[i] == TestPacket(uint32_t(i), sizes[i]))
            << direction << ": packet " << i << " of " << sizes[i] << " bytes arrived as " << got[i].Size()
            << " bytes or with other contents";
}

enum class Direction { ToClient, ToServer, Both };

struct Case {
    const char* name;
    Direction direction;
    cLossyWire::Profile profile;
    uint32_t seed;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BackToBack : public ::testing::TestWithParam<Case> {};

TEST_P(BackToBack, EveryReliablePacketArrivesOnceAndInOrder) {
    const Case& c = GetParam();
    cBackToBack link(c.seed);
    ASSERT_TRUE(link.Connect());
    ASSERT_TRUE(link.client_.Encrypted());
    ASSERT_TRUE(link.server_.Encrypted());
    link.SetProfile(c.profile);
    // The game layer switches the stream pump on once in an arena; the
    // large packets of this test need it from the start.
    link.client_.SwitchJob(cSSConnection::kStreamJob, true);

    std::vector<size_t> sizes = TestSizes(c.seed);
    bool toClient = c.direction != Direction::ToServer, toServer = c.direction != Direction::ToClient;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (toClient) link.server_.SendReliable(TestPacket(uint32_t(i), sizes[i]));
        if (toServer) link.client_.SendReliable(TestPacket(uint32_t(i), sizes[i]));
    }
    size_t wantClient = toClient ? sizes.size() : 0, wantServer = toServer ? sizes.size() : 0;
    bool done = link.RunUntil(
        [&] {
            return link.clientOwner_.packets.size() >= wantClient && link.serverSide_.packets.size() >= wantServer;
        },
        100000);
    ASSERT_TRUE(done) << "client got " << link.clientOwner_.packets.size() << " of " << wantClient
                      << ", server got " << link.serverSide_.packets.size() << " of " << wantServer
                      << (link.Stuck() ? "; reliable packets pile up unacknowledged" : "");

    // Let every resend, duplicate and straggler play out: nothing more may arrive.
    link.SetProfile({});
    link.RunUntil([] { return false; }, 3000);
    if (toClient) ExpectSequence(link.clientOwner_.packets, sizes, "server to client");
    if (toServer) ExpectSequence(link.serverSide_.packets, sizes, "client to server");
    EXPECT_TRUE(link.clientOwner_.packets.size() == wantClient && link.serverSide_.packets.size() == wantServer);
    EXPECT_EQ(link.client_.Reliable().OutstandingCount(), 0u) << "client still waits for ACKs";
    EXPECT_TRUE(link.server_.Idle()) << "server still waits for ACKs";
    EXPECT_EQ(link.clientOwner_.keyExchanges, 1) << "the link must not have been restarted";
}

const cLossyWire::Profile kClean{};
const cLossyWire::Profile kDrops{20, 0, 0};
const cLossyWire::Profile kDuplicates{0, 30, 0};
const cLossyWire::Profile kReorder{0, 0, 60};
const cLossyWire::Profile kHostile{25, 20, 80};

INSTANTIATE_TEST_SUITE_P(
    Wire, BackToBack,
    ::testing::Values(Case{"CleanToClient", Direction::ToClient, kClean, 1},
                      Case{"CleanToServer", Direction::ToServer, kClean, 2},
                      Case{"CleanBoth", Direction::Both, kClean, 3},
                      Case{"DropsBoth", Direction::Both, kDrops, 4},
                      Case{"DuplicatesBoth", Direction::Both, kDuplicates, 5},
                      Case{"ReorderBoth", Direction::Both, kReorder, 6},
                      Case{"HostileToClient", Direction::ToClient, kHostile, 7},
                      Case{"HostileToServer", Direction::ToServer, kHostile, 8},
                      Case{"HostileBoth", Direction::Both, kHostile, 9},
                      Case{"HostileBothAgain", Direction::Both, kHostile, 10}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What the server link itself must get right, seen from a real client.
TEST(ServerLinkBackToBack, KeyIsTheNegatedClientKeyAndBothSidesReadEachOther) {
    for (uint32_t seed : {1u, 77u, 4242u}) {
        cBackToBack link(seed);
        ASSERT_TRUE(link.Connect());
        EXPECT_NE(link.serverSide_.lastClientKey, 0u);
        EXPECT_EQ(link.serverSide_.lastKey, 0u - link.serverSide_.lastClientKey);
        // A packet each way, encrypted, is read correctly on the other side.
        link.server_.SendPacket(TestPacket(9, 40));
        link.client_.SendPacket(TestPacket(8, 40));
        link.RunUntil([&] { return !link.clientOwner_.packets.empty() && !link.serverSide_.packets.empty(); }, 10);
        ASSERT_EQ(link.clientOwner_.packets.size(), 1u);
        ASSERT_EQ(link.serverSide_.packets.size(), 1u);
        EXPECT_TRUE(link.clientOwner_.packets[0] == TestPacket(9, 40));
        EXPECT_TRUE(link.serverSide_.packets[0] == TestPacket(8, 40));
    }
}

TEST(ServerLinkBackToBack, ClustersAndPayloadsThatLookLikeCorePacketsArriveWhole) {
    cBackToBack link(11);
    ASSERT_TRUE(link.Connect());
    std::vector<cSSPacket> items;
    for (uint32_t i = 0; i < 40; ++i) items.push_back(TestPacket(i, 1 + i * 6 % 200));
    items.push_back(TestPacket(40, 300));  // too long for a cluster item: goes alone, in its place
    items.push_back(TestPacket(41, 5));
    link.server_.SendCluster(items, true);
    link.RunUntil([&] { return link.clientOwner_.packets.size() >= items.size(); }, 500);
    ASSERT_EQ(link.clientOwner_.packets.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) EXPECT_TRUE(link.clientOwner_.packets[i] == items[i]) << i;

    // A reliable payload that begins 0x00 0x03 must still get its own header:
    // the client unwraps it as a reliable packet of the server's making.
    cSSPacket fake{0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x32, 0xAB};
    uint32_t before = link.client_.Reliable().ExpectedId();
    link.server_.SendReliable(fake);
    link.RunUntil([] { return false; }, 20);
    EXPECT_EQ(link.client_.Reliable().ExpectedId(), before + 1);
}

TEST(ServerLinkBackToBack, LostKeyResponseIsAnsweredAgainWithoutRestartingTheSession) {
    ManualClock clock(0);
    cServerSide side;
    std::vector<Datagram> out;
    cServerLink server(clock, [&](const uint8_t* d, size_t n) { out.emplace_back(d, d + n); }, side);
    cSSPacket request = core::KeyRequest(0xFFFF8001u);
    server.OnDatagram(request.Data(), request.Size());
    server.SendReliable(TestPacket(1, 10));
    server.OnDatagram(request.Data(), request.Size());  // the same request again
    EXPECT_EQ(side.keyExchanges, 1);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], out[2]) << "the same key response, in plain text";
    EXPECT_EQ(out[2], Datagram({0x00, 0x02, 0xFF, 0x7F, 0x00, 0x00}));
    EXPECT_EQ(server.Outstanding(), 1u) << "the session went on";

    // Another key is another session: everything of the old one is gone.
    cSSPacket other = core::KeyRequest(0xFFFFFFFFu);
    server.OnDatagram(other.Data(), other.Size());
    EXPECT_EQ(side.keyExchanges, 2);
    EXPECT_EQ(server.Key(), 1u);
    EXPECT_EQ(server.Outstanding(), 0u);
}

TEST(ServerLinkBackToBack, ClientKeyZeroMeansNoEncryption) {
    ManualClock clock(0);
    cServerSide side;
    std::vector<Datagram> out;
    cServerLink server(clock, [&](const uint8_t* d, size_t n) { out.emplace_back(d, d + n); }, side);
    cSSPacket request = core::KeyRequest(0);
    server.OnDatagram(request.Data(), request.Size());
    EXPECT_FALSE(server.Encrypted());
    server.SendPacket(TestPacket(3, 12));
    cSSPacket chat = TestPacket(4, 9);
    server.OnDatagram(chat.Data(), chat.Size());
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], Datagram({0x00, 0x02, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(cSSPacket(out[1].data(), out[1].size()) == TestPacket(3, 12)) << "sent in plain text";
    ASSERT_EQ(side.packets.size(), 1u);
    EXPECT_TRUE(side.packets[0] == chat) << "read in plain text";
}

TEST(ServerLinkBackToBack, AClientThatNeverAcknowledgesCannotMakeTheServerQueueForever) {
    ManualClock clock(0);
    cServerSide side;
    size_t datagrams = 0;
    cServerLink server(clock, [&](const uint8_t*, size_t) { ++datagrams; }, side);
    cSSPacket request = core::KeyRequest(0xFFFF9000u);
    server.OnDatagram(request.Data(), request.Size());
    cSSPacket big = TestPacket(0, 1u << 20);
    for (int i = 0; i < 40 && !server.Overflowed(); ++i) server.SendReliable(big);
    EXPECT_TRUE(server.Overflowed());
    EXPECT_LE(server.QueuedBytes(), cServerLink::kMaxQueuedBytes);
    for (int i = 0; i < 1000; ++i) {
        clock.Advance(10);
        server.Update();
    }
    EXPECT_LE(server.Outstanding(), cServerLink::kWindow) << "no more in flight than the window";
}

}  // namespace
