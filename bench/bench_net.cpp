// The receive path of the zone connection and its parts, against a memcpy
// of the same bytes as the floor. Goals: one full 520-byte datagram through
// Poll (decrypt, ACK, ordered delivery, cluster, game handler) above
// 1,000,000 per second on one core and within 20x of the memcpy; a Tick with
// nothing due well under a microsecond.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "net/SSCipher.h"
#include "net/SSConnection.h"
#include "net/SSCorePackets.h"
#include "platform/Clock.h"

namespace {

constexpr size_t kDatagram = 520;
constexpr uint32_t kKey = 0x5EED1234;

std::vector<uint8_t> SomeBytes(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 131 + 7);
    return v;
}

void BM_Memcpy520(benchmark::State& state) {
    std::vector<uint8_t> src = SomeBytes(kDatagram), dst(kDatagram);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kDatagram);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kDatagram);
}
BENCHMARK(BM_Memcpy520);

void BM_Encrypt520(benchmark::State& state) {
    cSSCipher cipher;
    cipher.InitCipher(kKey);
    std::vector<uint8_t> d = SomeBytes(kDatagram);
    d[0] = 0x00;
    for (auto _ : state) {
        cipher.Encrypt(d.data(), d.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kDatagram);
}
BENCHMARK(BM_Encrypt520);

void BM_Decrypt520(benchmark::State& state) {
    cSSCipher cipher;
    cipher.InitCipher(kKey);
    std::vector<uint8_t> d = SomeBytes(kDatagram);
    d[0] = 0x00;
    for (auto _ : state) {
        cipher.Decrypt(d.data(), d.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kDatagram);
}
BENCHMARK(BM_Decrypt520);

// Hands out prepared datagrams one per Receive and drops what is sent, so the
// measurement holds the connection's work and not a queue's.
class cFeedSocket : public cDatagramSocket {
public:
    explicit cFeedSocket(const std::vector<std::vector<uint8_t>>& feed) : feed_(feed) {}
    bool Open(const String&, uint16_t) override { return true; }
    void Close() override {}
    void Send(const uint8_t*, size_t n) override { sentBytes_ += n; }
    size_t Receive(uint8_t* buffer) override {
        if (next_ >= feed_.size() || handed_ >= allowance_) return 0;
        ++handed_;
        const std::vector<uint8_t>& d = feed_[next_++];
        std::copy(d.begin(), d.end(), buffer);
        return d.size();
    }
    // How many datagrams the next reads may take before the socket reads empty.
    void Allow(size_t n) { allowance_ = n; handed_ = 0; }
    String PeerAddress() const override { return "127.0.0.1"; }

    bool Exhausted() const { return next_ >= feed_.size(); }
    void Rewind() { next_ = 0; }
    size_t SentBytes() const { return sentBytes_; }

private:
    const std::vector<std::vector<uint8_t>>& feed_;
    size_t next_ = 0;
    size_t allowance_ = SIZE_MAX, handed_ = 0;
    size_t sentBytes_ = 0;
};

// Stands in for the game layer: touches each packet as a handler would.
class cCountingOwner : public cSSConnectionOwner {
public:
    void ShowStatus(const String&) override {}
    void OnKeyExchanged() override {}
    void OnLinkEnded() override {}
    void OnGamePacket(const cSSPacket& packet) override {
        ++packets;
        bytes += packet.Size() + packet.GetU8(1);
    }
    void OnPositionDue() override {}

    uint64_t packets = 0, bytes = 0;
};

// Reliable packets with ids 0..n-1, each a cluster of two game packets of
// 255 bytes: 6 + 2 + 2 * 256 = 520 bytes, encrypted as the zone sends them.
std::vector<std::vector<uint8_t>> ReliableClusterFeed(uint32_t n) {
    cSSCipher zone;
    zone.InitCipher(kKey);
    std::vector<std::vector<uint8_t>> feed;
    feed.reserve(n);
    for (uint32_t id = 0; id < n; ++id) {
        cSSPacket cluster{0x00, 0x0E};
        for (uint8_t item = 0; item < 2; ++item) {
            uint8_t len = 255;
            cluster.Append(&len, 1);
            cSSPacket chat(255);
            chat.SetU8(0x07, 0);
            chat.SetU8(item, 1);
            chat.SetString("a chat line that fills the packet", 5, 0);
            cluster.Append(chat);
        }
        cSSPacket d = core::Reliable(id, cluster);
        zone.Encrypt(d);
        feed.push_back(d.Bytes());
    }
    return feed;
}

struct cBenchLink {
    explicit cBenchLink(const std::vector<std::vector<uint8_t>>& feed)
        : conn(owner, clock, MakeSocket(feed)) {
        conn.SetAddress({"127.0.0.1", 5000});
        Restart();
    }
    std::unique_ptr<cDatagramSocket> MakeSocket(const std::vector<std::vector<uint8_t>>& feed) {
        auto s = std::make_unique<cFeedSocket>(feed);
        socket = s.get();
        return s;
    }
    cFeedSocket& Socket() { return *socket; }
    // A new link, so reliable ids start again at 0 for the same feed.
    void Restart() {
        conn.Disconnect(DisconnectNotice::Quiet, ThenReconnect::No);
        conn.Connect();
        conn.Dispatch(core::KeyResponse(kKey));
        Socket().Rewind();
    }

    cCountingOwner owner;
    ManualClock clock{1'000'000};
    cFeedSocket* socket = nullptr;
    cSSConnection conn;
};

void BM_InboundReliableCluster520(benchmark::State& state) {
    static const auto feed = ReliableClusterFeed(8192);
    cBenchLink link(feed);
    for (auto _ : state) {
        if (link.Socket().Exhausted()) {
            state.PauseTiming();
            link.Restart();
            state.ResumeTiming();
        }
        link.Socket().Allow(1);  // one datagram per iteration
        link.conn.Poll();
    }
    if (link.owner.packets == 0) state.SkipWithError("nothing reached the game handler");
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetBytesProcessed(int64_t(state.iterations()) * kDatagram);
    state.counters["game_packets_per_datagram"] =
        benchmark::Counter(double(link.owner.packets) / double(state.iterations()));
}
BENCHMARK(BM_InboundReliableCluster520);

// A typical small datagram: one chat packet in a reliable packet.
void BM_InboundReliableChat40(benchmark::State& state) {
    static const auto feed = [] {
        cSSCipher zone;
        zone.InitCipher(kKey);
        std::vector<std::vector<uint8_t>> f;
        for (uint32_t id = 0; id < 8192; ++id) {
            cSSPacket chat(34);
            chat.SetU8(0x07, 0);
            chat.SetString("short line", 5, 0);
            cSSPacket d = core::Reliable(id, chat);
            zone.Encrypt(d);
            f.push_back(d.Bytes());
        }
        return f;
    }();
    cBenchLink link(feed);
    for (auto _ : state) {
        if (link.Socket().Exhausted()) {
            state.PauseTiming();
            link.Restart();
            state.ResumeTiming();
        }
        link.Socket().Allow(1);  // one datagram per iteration
        link.conn.Poll();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_InboundReliableChat40);

void BM_TickIdle(benchmark::State& state) {
    static const std::vector<std::vector<uint8_t>> none;
    cBenchLink link(none);
    for (auto _ : state) {
        link.clock.Advance(10);
        link.conn.Update();
    }
    if (link.conn.Reliable().OutstandingCount() != 0) state.SkipWithError("something was due");
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_TickIdle);

}  // namespace
