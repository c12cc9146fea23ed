#pragma once
// A zone connection wired to an in-memory pipe and a hand-stepped clock, with
// the server's half of the cipher, so a test (or the fuzzer) can play the zone
// byte for byte. Free of the test framework so the fuzz targets share it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

#include "net/SSCipher.h"
#include "net/SSConnection.h"
#include "net/SSCorePackets.h"
#include "platform/Clock.h"
#include "support/JumpTicks.h"
#include "support/MemoryLink.h"

// Readable failure messages (internal linkage: other test files may print
// these types their own way).
static inline void PrintTo(const String& s, std::ostream* os) { *os << '"' << s.str() << '"'; }
static inline void PrintTo(const cSSPacket& p, std::ostream* os) {
    static const char* hex = "0123456789ABCDEF";
    *os << p.Size() << " bytes {";
    for (size_t i = 0; i < p.Size() && i < 64; ++i) *os << (i ? " " : "") << hex[p.GetU8(i) >> 4] << hex[p.GetU8(i) & 15];
    *os << (p.Size() > 64 ? " ...}" : "}");
}

// Records everything the connection reports; hooks let a test act from inside
// a callback, as the game layer does.
struct cRecordingOwner : cSSConnectionOwner {
    // A progress report: the packet's type byte and the 16-byte name after
    // it (files and maps carry one there), how far and of how much.
    struct Transfer {
        bool outgoing;
        uint8_t type;
        String name;
        uint32_t position, range;
    };

    std::vector<String> status;
    std::vector<cSSPacket> game;
    std::vector<Transfer> transfers;
    int hides = 0, keyExchanges = 0, linkEndings = 0, linkEnds = 0, positions = 0;
    std::function<void(const cSSPacket&)> onGame;
    std::function<void()> onKeyExchanged;
    std::function<void()> onLinkEnding;

    void ShowStatus(const String& line) override { status.push_back(line); }
    void ShowIncomingTransfer(const cSSPacket& soFar, uint32_t total) override {
        transfers.push_back({false, soFar.GetU8(0), soFar.GetString(1, 16), static_cast<uint32_t>(soFar.Size()), total});
    }
    void ShowOutgoingTransfer(const cSSPacket& whole, uint32_t sent, uint32_t total) override {
        transfers.push_back({true, whole.GetU8(0), whole.GetString(1, 16), sent, total});
    }
    void OnLinkEnding() override {
        ++linkEndings;
        if (onLinkEnding) onLinkEnding();
    }
    void HideTransfer() override { ++hides; }
    void OnKeyExchanged() override {
        ++keyExchanges;
        if (onKeyExchanged) onKeyExchanged();
    }
    void OnLinkEnded() override { ++linkEnds; }
    void OnGamePacket(const cSSPacket& packet) override {
        game.push_back(packet);
        if (onGame) onGame(packet);
    }
    void OnPositionDue() override { ++positions; }

    size_t CountStatus(const char* line) const {
        size_t n = 0;
        for (const String& s : status) n += s == line;
        return n;
    }
};

class cLinkHarness {
public:
    static constexpr uint32_t kStartMs = 5'000'000;
    static constexpr const char* kHost = "127.0.0.1";
    static constexpr uint16_t kPort = 5000;

    explicit cLinkHarness(cSSConnectionOwner& owner)
        : conn(owner, clock, std::make_unique<cMemorySocket>(pipe)) {
        conn.SetAddress({kHost, kPort});
        conn.SeedKeyGenerator(12345);
    }

    ManualClock clock{kStartMs};
    cMemoryPipe pipe;
    cSSConnection conn;
    cSSCipher server;  // the zone's side of the cipher, on while the link is encrypted

    // Connect, answer the key request and drop what the client sent, leaving
    // an encrypted link with nothing outstanding.
    void Establish(uint32_t key = 0x12345678) {
        conn.Connect();
        AnswerKey(key);
    }
    // The zone's key response to a pending key request.
    void AnswerKey(uint32_t key = 0x12345678) {
        InjectPlain(core::KeyResponse(key));
        server.InitCipher(key);
        TakeSent();
    }

    // One datagram from the zone, header then body, encrypted when asked
    // (with the zone's cipher, when it is on), made in the storage of one
    // already read: a fuzz target injects thousands.
    void InjectBytes(std::span<const uint8_t> header, std::span<const uint8_t> body, bool encrypt) {
        Datagram d = pipe.TakeSpare();
        d.insert(d.end(), header.begin(), header.end());
        d.insert(d.end(), body.begin(), body.end());
        if (encrypt) server.Encrypt(d.data(), d.size());
        pipe.fromPeer.push_back(std::move(d));
        conn.Poll();
    }
    void Inject(const cSSPacket& packet) { InjectBytes({}, {packet.Data(), packet.Size()}, true); }
    void Inject(std::initializer_list<uint8_t> bytes) { InjectBytes({}, {bytes.begin(), bytes.size()}, true); }
    void InjectPlain(const cSSPacket& packet) { InjectBytes({}, {packet.Data(), packet.Size()}, false); }
    // A reliable packet from the zone carrying payload.
    void InjectReliable(uint32_t id, const cSSPacket& payload) { Inject(core::Reliable(id, payload)); }

    // Everything the client sent since the last call, as the zone reads it.
    std::vector<cSSPacket> TakeSent() {
        std::vector<cSSPacket> out;
        for (Datagram& d : pipe.toPeer) {
            cSSPacket p(d.data(), d.size());
            server.Decrypt(p);
            out.push_back(std::move(p));
        }
        pipe.toPeer.clear();
        return out;
    }
    // The same without decryption.
    std::vector<cSSPacket> TakeRaw() {
        std::vector<cSSPacket> out;
        for (Datagram& d : pipe.toPeer) out.emplace_back(d.data(), d.size());
        pipe.toPeer.clear();
        return out;
    }

    // The zone forgets the old link's key, as the client does on a disconnect.
    void ServerForget() { server = cSSCipher(); }

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(10);
            conn.Update();
        }
    }
    // n ticks as the clients pass them, the idle ones skipped (JumpTicks.h);
    // returns how many Updates ran.
    uint32_t Jump(int n, uint32_t maxUpdates = UINT32_MAX) {
        return JumpTicks(clock, conn, n > 0 ? uint32_t(n) : 0u, maxUpdates);
    }
};

// Shapes of what the client sends.
inline bool IsCore(const cSSPacket& p, uint8_t subtype) {
    return p.Size() >= 2 && p.GetU8(0) == 0x00 && p.GetU8(1) == subtype;
}
inline bool IsAck(const cSSPacket& p, uint32_t id) { return p.Size() == 6 && IsCore(p, core::kAck) && p.GetU32(2) == id; }
inline bool IsKeyRequest(const cSSPacket& p) {
    uint32_t key = p.GetU32(2);
    return p.Size() == 8 && IsCore(p, core::kKeyRequest) && p.GetU16(6) == 1 && key >= 0xFFFF8001u;
}
// The payload of a reliable packet, or an empty packet when p is not one.
inline cSSPacket ReliablePayload(const cSSPacket& p) { return IsCore(p, core::kReliable) ? p.SubPacket(6, 0) : cSSPacket(); }

// A cluster holding the given items in order.
inline cSSPacket Cluster(std::initializer_list<cSSPacket> items) {
    cSSPacket c{0x00, 0x0E};
    for (const cSSPacket& item : items) {
        uint8_t len = static_cast<uint8_t>(item.Size());
        c.Append(&len, 1);
        c.Append(item);
    }
    return c;
}

// A packet of n bytes: type byte first, then a counting pattern so a slip of
// one byte anywhere shows. FillPatterned makes p that packet in the storage
// p already has.
inline void FillPatterned(cSSPacket& p, uint8_t type, size_t n) {
    // The pattern repeats every 256 bytes; copying whole periods keeps the
    // fuzz targets, which make such packets by the thousand, off a loop of
    // instrumented byte stores.
    static const std::array<uint8_t, 256> period = [] {
        std::array<uint8_t, 256> a{};
        for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i * 7 + 3);
        return a;
    }();
    p.Resize(n);
    for (size_t i = 0; i < n; i += period.size()) std::memcpy(p.Data() + i, period.data(), std::min(period.size(), n - i));
    if (n) p.At(0) = type;
}
inline cSSPacket Patterned(uint8_t type, size_t n) {
    cSSPacket p;
    FillPatterned(p, type, n);
    return p;
}
