// murmur-testzone over real UDP on 127.0.0.1, driven by the client's own
// connection (cSSConnection over cUDPSocket with the system clock). No
// client program is needed: the test plays the game layer itself. Every
// wait polls with a deadline.
#include <gtest/gtest.h>
#include <poll.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "e2e/support/Process.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "net/SSConnection.h"
#include "platform/UDPSocket.h"

using namespace std::chrono_literals;
using e2e::In;

namespace {

// Stands in for the game layer as the connection's owner. Every status line and every game packet
// is kept in arrival order, so a test can ask for them later. The two hooks let a test run code at
// the moment a key exchange or a packet comes in.
class cRecordingOwner : public cSSConnectionOwner {
public:
    void ShowStatus(const String& line) override { status.push_back(line.str()); }
    // The count goes up once per completed exchange: cRig::Connect waits for 1, and the reconnect
    // test waits for 2 after the server's disconnect.
    void OnKeyExchanged() override {
        ++keyExchanges;
        if (onKey) onKey();
    }
    void OnLinkEnded() override {}
    // The packet is stored before the hook runs, so a hook that scans packets finds this packet
    // already there.
    void OnGamePacket(const cSSPacket& packet) override {
        packets.push_back(packet);
        if (onPacket) onPacket(packet);
    }
    void OnPositionDue() override {}

    int keyExchanges = 0;
    std::function<void()> onKey;
    // Called as each game packet arrives, to see the connection as it was then.
    std::function<void(const cSSPacket&)> onPacket;
    std::vector<std::string> status;
    std::vector<cSSPacket> packets;
};

// owner is declared before conn, so it is built first and can be handed to conn's constructor;
// swapping the two fields would give conn an owner that is not yet built. The clock must outlive
// the client; cRig's clock_ is declared before clients_, so it is destroyed after them.
struct cClient {
    // Only the address is set here; nothing is sent until cRig::Connect calls Connect.
    explicit cClient(const Clock& clock, uint16_t port) : conn(owner, clock, std::make_unique<cUDPSocket>()) {
        conn.SetAddress({"127.0.0.1", port});
    }
    // Takes the first packet of this type received so far.
    std::optional<cSSPacket> Take(uint8_t type) {
        // Byte 0 of a game packet is its type. Only the first match is removed, so later packets
        // of that type and packets of other types stay queued for later calls.
        for (auto it = owner.packets.begin(); it != owner.packets.end(); ++it) {
            if (it->GetU8(0) == type) {
                cSSPacket p = *it;
                owner.packets.erase(it);
                return p;
            }
        }
        return std::nullopt;
    }
    // Status lines are never cleared, so this finds a line seen at any time since the client was
    // made.
    bool HasStatus(const std::string& line) const {
        return std::find(owner.status.begin(), owner.status.end(), line) != owner.status.end();
    }

    cRecordingOwner owner;
    cSSConnection conn;
};

// The zone process and the clients talking to it, pumped together: client
// sockets are read as datagrams arrive, every client ticks every tickMs, and
// the zone's event lines are collected as they come.
class cRig {
public:
    explicit cRig(std::vector<std::string> args) : zone_(MURMUR_TESTZONE_PATH, args) {
        auto line = zone_.WaitForLine("^listening 127\\.0\\.0\\.1:([0-9]+)$", In(10s));
        if (line) port_ = uint16_t(std::stoi(line->substr(line->find(':') + 1)));
    }
    // Members are destroyed in reverse order of declaration, so every client is gone before zone_
    // and clock_.
    ~cRig() {
        if (zone_.Started()) zone_.WriteLine("quit");
    }

    bool Ready() const { return port_ != 0; }
    uint16_t Port() const { return port_; }
    e2e::cProcess& Zone() { return zone_; }

    // A client, connected, with the key exchange done on both sides.
    cClient& Connect() {
        // Each client is held by unique_ptr, so the reference returned below stays valid when
        // later Connect calls grow the vector.
        clients_.push_back(std::make_unique<cClient>(clock_, port_));
        cClient& c = *clients_.back();
        c.conn.Connect();
        // The result is not checked here. Callers check keyExchanges themselves, and RequestList
        // returns nothing if the exchange did not finish.
        PumpUntil([&] { return c.owner.keyExchanges == 1; }, In(5s));
        return c;
    }

    // One loop serves every socket, the zone's pipes and the client ticks. done is checked first,
    // so a condition that is already true returns without any wait. Each pass sleeps in poll until
    // the next tick or the deadline, whichever is sooner. nextTick moves on by tickMs from its old
    // value, not from now. So after a slow pass, the next passes poll with no wait and tick once
    // each until they catch up. With tickMs 1, the reconnect's 1501 ticks take about 1.5 s instead
    // of 15 s.
    bool PumpUntil(const std::function<bool()>& done, e2e::Deadline deadline, int tickMs = 10) {
        auto nextTick = e2e::Clock::now();
        for (;;) {
            if (done()) return true;
            auto now = e2e::Clock::now();
            if (now >= deadline) return false;
            std::vector<pollfd> fds;
            // The order of fds matters: clients first, in the order of clients_, then the zone's
            // stdout and stderr. The index checks below rely on it.
            for (auto& c : clients_) fds.push_back({c->conn.Descriptor(), POLLIN, 0});
            fds.push_back({zone_.StdoutFd(), POLLIN, 0});
            fds.push_back({zone_.StderrFd(), POLLIN, 0});
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(std::min(nextTick, deadline) - now);
            // A failed poll (rc < 0) or one that timed out just falls through to the tick check
            // and the next pass.
            int rc = ::poll(fds.data(), fds.size(), wait.count() > 0 ? int(wait.count()) : 0);
            if (rc > 0) {
                for (size_t i = 0; i < clients_.size(); ++i)
                    if (fds[i].revents) clients_[i]->conn.Poll();
                // The zone's output is read only when one of its pipes has data, using the same
                // Pump(0) call that cZone::Seen uses.
                if (fds[clients_.size()].revents || fds[clients_.size() + 1].revents) zone_.Pump(0);
            }
            // Ticks are given whether or not data arrived, so resends and reconnect timers advance
            // while nothing comes in.
            if (e2e::Clock::now() >= nextTick) {
                for (auto& c : clients_) c->conn.Update();
                nextTick += std::chrono::milliseconds(tickMs);
            }
        }
    }

    // The next event line matching re, pumping the clients while waiting.
    std::optional<std::string> Event(const std::string& re, e2e::Deadline deadline = In(5s)) {
        // A line taken here is gone from the zone's unread lines. Lines that do not match stay for
        // later calls, so events can be awaited in any order.
        std::regex r(re);
        std::optional<std::string> line;
        PumpUntil([&] { return (line = zone_.TakeLine(r)).has_value(); }, deadline);
        return line;
    }

    // Packets of other types that arrive while waiting stay in the client's queue.
    std::optional<cSSPacket> Packet(cClient& c, uint8_t type, e2e::Deadline deadline = In(5s)) {
        std::optional<cSSPacket> p;
        PumpUntil([&] { return (p = c.Take(type)).has_value(); }, deadline);
        return p;
    }

    std::string Transcript() const { return zone_.Transcript(); }

private:
    SystemClock clock_;
    e2e::cProcess zone_;
    uint16_t port_ = 0;
    std::vector<std::unique_ptr<cClient>> clients_;
};

// --- packets the test sends as the game layer would -------------------------

cSSPacket Login(const char* name, bool newUser = false) {
    // 101 bytes, the size the zone reports as "reliable 1 id=0 size=101". Type 0x09 is at byte 0
    // and the new-user flag at byte 1. The name is at bytes 2 to 33 and the password at 34 to 65,
    // 32 bytes each. A 16-bit value goes at byte 75.
    cSSPacket p(101);
    p.SetU8(0x09, 0);
    p.SetU8(newUser ? 1 : 0, 1);
    p.SetString(name, 2, 32);
    p.SetString("secret", 34, 32);
    p.SetU16(134, 75);
    return p;
}

cSSPacket ArenaEntry(const char* name) {
    // 26 bytes, with type 0x01 at byte 0 and fixed 8- and 16-bit fields in bytes 1 to 9. The arena
    // name goes at byte 10, with room for 16 bytes; the zone logs it as "arena N name=...".
    cSSPacket p(26);
    p.SetU8(0x01, 0);
    p.SetU8(8, 1);
    p.SetU16(1, 2);
    p.SetU16(640, 4);
    p.SetU16(480, 6);
    p.SetU16(0xFFFD, 8);
    p.SetString(name, 10, 16);
    return p;
}

cSSPacket Chat(uint8_t kind, uint16_t target, const std::string& text) {
    // Byte 0 is type 0x06, byte 1 the kind, byte 2 is left unset, bytes 3 to 4 the target and the
    // text starts at byte 5. The size leaves one byte after the text: "hi" gives 6 + 2 = 8 bytes.
    cSSPacket p(6 + text.size());
    p.SetU8(0x06, 0);
    p.SetU8(kind, 1);
    p.SetU16(target, 3);
    p.SetString(text, 5, 0);
    return p;
}

// What "bigrel N" sends: 0x32, then byte i = i % 251.
cSSPacket Pattern(size_t size) {
    // The byte values run 1, 2, ..., 250, 0, 1, ..., so in a 700-byte packet byte 251 is 0 and
    // byte 699 is 699 % 251 = 197.
    cSSPacket p(size);
    p.SetU8(0x32, 0);
    for (size_t i = 1; i < size; ++i) p.SetU8(uint8_t(i % 251), i);
    return p;
}

// Reads from byte 5, the same offset and length argument that Chat uses to write the text; relayed
// chat (type 0x07) keeps its text there too.
std::string ChatText(const cSSPacket& p) { return p.GetString(5, 0).str(); }

// Logs in and enters an arena; returns the player id the zone gave.
uint16_t Enter(cRig& rig, cClient& c, const char* name, const char* arena) {
    // The steps go in this order: login, then the 0x0A reply with byte 1 equal to 0 for accepted,
    // then arena entry. Packets of types not taken here, such as settings or seeds, stay queued
    // for the caller.
    c.conn.SendReliable(Login(name));
    auto response = rig.Packet(c, 0x0A);
    EXPECT_TRUE(response && response->GetU8(1) == 0);
    c.conn.SendReliable(ArenaEntry(arena));
    auto own = rig.Packet(c, 0x01);
    EXPECT_TRUE(own.has_value()) << rig.Transcript();
    // Only the first 0x03 is taken. A later one, such as another player arriving, is left for the
    // test to take.
    EXPECT_TRUE(rig.Packet(c, 0x03).has_value()) << "the arena's players, this one included";
    EXPECT_TRUE(rig.Packet(c, 0x02).has_value()) << "game entered";
    // Returns 0xFFFF when no 0x01 packet came, after the EXPECT above has already failed.
    return own ? own->GetU16(1) : 0xFFFF;
}

// The map checksum written out plainly from the rule zone servers use:
// coordinates start at the signed remainders of the key and wrap round
// the map.
uint32_t MapChecksumByRule(uint32_t key, const std::vector<uint8_t>& tiles) {
    // C++ % truncates toward zero, so a key that is negative as a signed number starts at negative
    // coordinates, which the +1024 wraps. Take key 0xFFFFFFE0, which is -32: y starts at -32 % 32
    // = 0, and x starts at -32 % 31 = -1, which wraps to column 1023. The sum starts at the key,
    // adds tile ^ key for each sampled tile in the listed values, and wraps modulo 2^32.
    int64_t s = int32_t(key);
    uint32_t sum = key;
    for (int64_t y = s % 32; y < 1024; y += 32) {
        for (int64_t x = s % 31; x < 1024; x += 31) {
            int64_t wx = (x + 1024) % 1024, wy = (y + 1024) % 1024;
            unsigned t = tiles[size_t(wy * 1024 + wx)];
            if ((t >= 1 && t <= 160) || t == 171) sum += t ^ key;
        }
    }
    return sum;
}

std::vector<uint8_t> Tiles(const std::vector<uint8_t>& file) {
    // The file is read as 4-byte little-endian records: bits 0 to 11 give x, bits 12 to 23 give y,
    // and the top byte is the tile. Bytes 05 20 00 07 give v = 0x07002005, so x = 5, y = 2 and
    // tile 7. A trailing partial record is ignored, cells never written stay 0, and a later record
    // for the same cell overwrites an earlier one.
    std::vector<uint8_t> tiles(1024 * 1024);
    for (size_t i = 0; i + 4 <= file.size(); i += 4) {
        // The last byte is widened to uint32_t before the shift; the other bytes are promoted to
        // int, and shifting a byte of 0x80 or more left by 24 would overflow int.
        uint32_t v = file[i] | file[i + 1] << 8 | file[i + 2] << 16 | uint32_t(file[i + 3]) << 24;
        if ((v & 0xFFF) < 1024 && ((v >> 12) & 0xFFF) < 1024) tiles[((v >> 12) & 0xFFF) * 1024 + (v & 0xFFF)] = uint8_t(v >> 24);
    }
    return tiles;
}

// --- the harness itself ------------------------------------------------------

TEST(E2EProcess, TalksToAChildAndSeesItsExit) {
    // The script prints "ready", reads one line, prints two lines that use it and the environment,
    // writes to stderr and exits with 3. Each part checks one harness feature.
    e2e::cProcess child("/bin/sh",
                        {"-c", "echo ready; read x; echo \"first $x\"; echo \"second $GREETING\"; echo oops >&2; exit 3"},
                        {"GREETING=hello"});
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.WaitForLine("^ready", In(5s)), "ready");
    // A deadline already past gives up without waiting. The child is held in
    // "read" now; "first line" below shows that what it read was the line.
    EXPECT_FALSE(child.WaitForLine("^first", e2e::Clock::now())) << "nothing before its input";
    ASSERT_TRUE(child.WriteLine("line"));
    // Lines are taken by pattern, in any order; the others wait their turn.
    EXPECT_EQ(child.WaitForLine("^second", In(5s)), "second hello");
    EXPECT_EQ(child.WaitForLine("^first", In(5s)), "first line");
    // 3 is the exit status the script ends with.
    EXPECT_TRUE(child.Wait(3, In(5s)));
    EXPECT_EQ(child.Stderr(), "oops\n");
    // The lines already taken above are not given again, and no more can come after exit.
    EXPECT_FALSE(child.WaitForLine("anything", In(5s))) << "output has ended";
}

// --- the core link -----------------------------------------------------------

TEST(TestzoneCore, KeyExchangeGivesTheNegatedKeyAndEncryptedTrafficFlowsBothWays) {
    cRig rig({"--port", "0"});
    ASSERT_TRUE(rig.Ready()) << rig.Transcript();
    cClient& c = rig.Connect();
    ASSERT_EQ(c.owner.keyExchanges, 1) << rig.Transcript();
    EXPECT_TRUE(c.conn.Encrypted());

    auto key = rig.Event("^key 1 clientkey=0x[0-9a-f]{8} key=0x[0-9a-f]{8}$");
    ASSERT_TRUE(key) << rig.Transcript();
    // The fields are cut out at fixed places: "clientkey=0x" is 12 characters long and " key=0x"
    // is 7, and each is followed by 8 hex digits.
    uint32_t clientKey = uint32_t(std::stoul(key->substr(key->find("clientkey=0x") + 12, 8), nullptr, 16));
    uint32_t serverKey = uint32_t(std::stoul(key->substr(key->find(" key=0x") + 7, 8), nullptr, 16));
    EXPECT_NE(clientKey, 0u);
    // Unsigned negation wraps: a client key of 1 expects a server key of 0xFFFFFFFF.
    EXPECT_EQ(serverKey, 0u - clientKey);
    EXPECT_TRUE(rig.Event("^sync 1$")) << "the client's sync request after the key response";

    // Both directions carry game packets the other side reads correctly, so
    // both use the same cipher.
    c.conn.SendReliable(Login("Tester"));
    // The first reliable packet of a session has id 0, and 101 is the size of Login().
    EXPECT_TRUE(rig.Event("^reliable 1 id=0 size=101$"));
    EXPECT_TRUE(rig.Event("^login 1 name=Tester newuser=0$")) << rig.Transcript();
    auto response = rig.Packet(c, 0x0A);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->GetU8(1), 0);
    c.conn.SendReliable(Chat(2, 0, "hello there"));
    EXPECT_TRUE(rig.Event("^chat 1 kind=2 target=0 text=hello there$")) << rig.Transcript();
    // This chat comes from the zone, and only its kind byte (8) and its text are checked.
    rig.Zone().WriteLine("chat 8 65535 a server line");
    auto chat = rig.Packet(c, 0x07);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->GetU8(1), 8);
    EXPECT_EQ(ChatText(*chat), "a server line");
    // The zone takes the bytes as hex and sends them as one game packet, compared whole below.
    rig.Zone().WriteLine("send 32 01 02 03");
    auto raw = rig.Packet(c, 0x32);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(*raw == (cSSPacket{0x32, 0x01, 0x02, 0x03}));
}

TEST(TestzoneCore, LargeReliablePacketsReachTheClientWhole) {
    cRig rig({"--port", "0"});
    ASSERT_TRUE(rig.Ready()) << rig.Transcript();
    cClient& c = rig.Connect();
    ASSERT_EQ(c.owner.keyExchanges, 1);
    // 700 bytes travel as chunks, 3000 as stream pieces; both in order
    // with a small packet sent after them.
    rig.Zone().WriteLine("bigrel 700");
    rig.Zone().WriteLine("bigrel 3000");
    rig.Zone().WriteLine("sendrel 32 07");
    for (size_t size : {size_t(700), size_t(3000), size_t(2)}) {
        auto p = rig.Packet(c, 0x32);
        ASSERT_TRUE(p) << size << "\n" << rig.Transcript();
        // The 2-byte packet comes from "sendrel 32 07", not from Pattern, so only its size is
        // checked.
        EXPECT_EQ(p->Size(), size);
        if (size != 2) {
            EXPECT_TRUE(*p == Pattern(size)) << size;
        }
    }
}

TEST(TestzoneCore, LargeReliablePacketsReachTheZoneWhole) {
    cRig rig({"--port", "0"});
    ASSERT_TRUE(rig.Ready()) << rig.Transcript();
    cClient& c = rig.Connect();
    ASSERT_EQ(c.owner.keyExchanges, 1);
    // The game layer switches the stream pump on in an arena; this test
    // has no arena and switches it itself.
    c.conn.SwitchJob(cSSConnection::kStreamJob, true);
    c.conn.SendReliable(Pattern(3000));
    // The longer deadline leaves room for a packet that goes out as stream pieces.
    ASSERT_TRUE(rig.Event("^bigrel 1 size=3000 ok$", In(10s))) << rig.Transcript();
    c.conn.SendReliable(Pattern(800));
    EXPECT_TRUE(rig.Event("^bigrel 1 size=800 ok$", In(10s))) << rig.Transcript();
}

TEST(TestzoneCore, DroppedDatagramsAreResentAndDeliveredOnce) {
    cRig rig({"--port", "0"});
    ASSERT_TRUE(rig.Ready()) << rig.Transcript();
    cClient& c = rig.Connect();
    ASSERT_EQ(c.owner.keyExchanges, 1);
    ASSERT_TRUE(rig.Event("^sync 1$")) << "nothing else of the client's is on its way";
    // The zone handles its stdin in order, so once "echo dropping" comes back, the drop is in
    // effect for the next datagram, and that datagram is the Pattern packet.
    rig.Zone().WriteLine("drop 1");
    rig.Zone().WriteLine("echo dropping");
    ASSERT_TRUE(rig.Event("^echo dropping$"));
    c.conn.SendReliable(Pattern(40));
    // Only the resend, a second later, can bring it.
    EXPECT_TRUE(rig.Event("^reliable 1 id=0 size=40$", In(5s))) << rig.Transcript();
    EXPECT_TRUE(rig.Event("^bigrel 1 size=40 ok$"));
    // Once acknowledged, id 0 is never sent again, and every copy sent before
    // that went out ahead of the next packet: with that packet handled, the
    // zone has handled them all.
    ASSERT_TRUE(rig.PumpUntil([&] { return c.conn.Reliable().OutstandingCount() == 0; }, In(5s)));
    c.conn.SendReliable(cSSPacket{0x7F});
    ASSERT_TRUE(rig.Event("^reliable 1 id=1 size=1$")) << rig.Transcript();
    // TakeLine looks only at lines already collected; after the id=1 line, any repeat of id 0
    // would already be among them.
    EXPECT_FALSE(rig.Zone().TakeLine(std::regex("^reliable 1 id=0 ")));
    EXPECT_FALSE(rig.Zone().TakeLine(std::regex("^bigrel 1 ")));
}

TEST(TestzoneCore, ServerDisconnectMakesTheClientReconnectWithAFreshSession) {
    cRig rig({"--port", "0"});
    ASSERT_TRUE(rig.Ready()) << rig.Transcript();
    cClient& c = rig.Connect();
    ASSERT_EQ(c.owner.keyExchanges, 1);
    c.conn.SendReliable(Pattern(10));
    ASSERT_TRUE(rig.Event("^reliable 1 id=0 size=10$"));

    rig.Zone().WriteLine("disconnect");
    EXPECT_TRUE(rig.Event("^disconnect 1 reason=server$")) << rig.Transcript();
    ASSERT_TRUE(rig.PumpUntil([&] { return c.HasStatus("Disconnected by Server.. ReConnecting..."); }, In(5s)));
    // Right after the server's disconnect, the connection no longer encrypts and waits for a new
    // key exchange.
    EXPECT_FALSE(c.conn.Encrypted());
    // The reconnect job waits 1501 ticks; ticks are the client's to give, so
    // this test gives them faster than real time.
    ASSERT_TRUE(rig.PumpUntil([&] { return c.owner.keyExchanges == 2; }, In(20s), 1)) << rig.Transcript();
    EXPECT_TRUE(rig.Event("^key 2 clientkey=0x[0-9a-f]{8} key=0x[0-9a-f]{8}$"));
    EXPECT_TRUE(c.conn.Encrypted());
    c.conn.SendReliable(Pattern(11));
    EXPECT_TRUE(rig.Event("^reliable 2 id=0 size=11$")) << "reliable ids start again at 0";
}

TEST(TestzoneCore, SilentZoneStillGetsEverythingOnceItSpeaksAgain) {
    cRig rig({"--port", "0"});
    ASSERT_TRUE(rig.Ready()) << rig.Transcript();
    cClient& c = rig.Connect();
    ASSERT_EQ(c.owner.keyExchanges, 1);
    // "sendrel 32 aa" is queued while the zone is silent, and the echo confirms both commands ran
    // before the client sends anything.
    rig.Zone().WriteLine("silent on");
    rig.Zone().WriteLine("sendrel 32 aa");
    rig.Zone().WriteLine("echo quiet");
    ASSERT_TRUE(rig.Event("^echo quiet$"));
    c.conn.SendReliable(Pattern(20));
    ASSERT_TRUE(rig.Event("^bigrel 1 size=20 ok$"));
    // What left the zone while it was silent would reach the client ahead of
    // a packet sent as the silence ends. The two lines go in one write, so the
    // zone runs them together: no datagram of the client's is answered and
    // nothing is resent between them.
    std::optional<bool> dataBefore;
    size_t outstandingBefore = 0;
    // The hook runs once, at the first 0x30 packet. The marker is already in packets by then, so
    // the check looks for a 0x32 packet that got there before it.
    c.owner.onPacket = [&](const cSSPacket& p) {
        if (p.GetU8(0) != 0x30 || dataBefore) return;
        dataBefore = std::any_of(c.owner.packets.begin(), c.owner.packets.end(),
                                 [](const cSSPacket& q) { return q.GetU8(0) == 0x32; });
        outstandingBefore = c.conn.Reliable().OutstandingCount();
    };
    // Both commands go in one write, separated by a newline.
    rig.Zone().WriteLine("silent off\nsend 30 bb");
    auto marker = rig.Packet(c, 0x30, In(5s));
    c.owner.onPacket = nullptr;
    ASSERT_TRUE(marker) << rig.Transcript();
    ASSERT_TRUE(dataBefore);
    EXPECT_FALSE(*dataBefore) << "nothing leaves a silent zone";
    EXPECT_EQ(outstandingBefore, 1u) << "not even the ACK";
    auto p = rig.Packet(c, 0x32, In(5s));
    ASSERT_TRUE(p);
    EXPECT_TRUE(*p == (cSSPacket{0x32, 0xAA}));
    // After the silence the zone's acknowledgement gets through, and the client's outstanding
    // packet is released.
    EXPECT_TRUE(rig.PumpUntil([&] { return c.conn.Reliable().OutstandingCount() == 0; }, In(5s)));
}

// --- the game side -----------------------------------------------------------

TEST(TestzoneGame, ArenaEntryMapDownloadAndSecurityCheck) {
    cRig rig({"--port", "0"});
    ASSERT_TRUE(rig.Ready()) << rig.Transcript();
    cClient& c = rig.Connect();
    c.conn.SendReliable(Login("Mapper"));
    ASSERT_TRUE(rig.Packet(c, 0x0A));
    c.conn.SendReliable(ArenaEntry("duel"));
    EXPECT_TRUE(rig.Event("^arena 1 name=duel id=1$")) << rig.Transcript();

    // The settings packet is kept: its 1428 bytes are summed below for the security answers.
    auto settings = rig.Packet(c, 0x0F);
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->Size(), 1428u);
    EXPECT_GT(settings->GetU16(1256), 0);
    EXPECT_EQ(settings->GetU8(1378), 1) << "chat goes reliably";
    auto own = rig.Packet(c, 0x01);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetU16(1), 1);
    auto entering = rig.Packet(c, 0x03);
    ASSERT_TRUE(entering);
    // In the 64-byte player record the name starts at byte 3 and the player id is at byte 51.
    ASSERT_EQ(entering->Size(), 64u) << "the client's own record";
    EXPECT_EQ(entering->GetString(3, 20).str(), "Mapper");
    EXPECT_EQ(entering->GetU16(51), 1);
    auto info = rig.Packet(c, 0x29);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetString(1, 16).str(), "testzone.lvl");
    EXPECT_TRUE(rig.Packet(c, 0x02)) << "game entered";
    auto seeds = rig.Packet(c, 0x18);
    ASSERT_TRUE(seeds);
    EXPECT_EQ(seeds->GetU32(13), 0u) << "arena entry hands over seeds only";

    c.conn.SendReliable(cSSPacket{0x0C});
    EXPECT_TRUE(rig.Event("^maprequest 1$"));
    auto map = rig.Packet(c, 0x2A);
    ASSERT_TRUE(map) << rig.Transcript();
    EXPECT_EQ(map->GetString(1, 16).str(), "testzone.lvl");
    // uncompress needs a buffer as large as the output, so 4 MiB (4 << 20) is the largest map this
    // accepts; len comes back as the real length.
    std::vector<uint8_t> file(4u << 20);
    uLongf len = file.size();
    ASSERT_EQ(uncompress(file.data(), &len, map->Data() + 17, uLong(map->Size() - 17)), Z_OK);
    file.resize(len);
    // The checksum in the map-info packet (0x29, byte 17) must match the map as unpacked, so the
    // tiles read next are the ones the zone uses.
    EXPECT_EQ(uint32_t(crc32(0, file.data(), uInt(file.size()))), info->GetU32(17));
    std::vector<uint8_t> tiles = Tiles(file);

    // Answers computed here from the settings and map as received: right
    // ones pass, a wrong one is caught, for keys of either sign.
    for (uint32_t key : {0x12345678u, 0xB15BB2BDu, 0xFFFFFFE0u, 0x00000001u}) {
        rig.Zone().WriteLine("security " + std::to_string(key));
        auto request = rig.Packet(c, 0x18);
        ASSERT_TRUE(request);
        ASSERT_EQ(request->GetU32(13), key);
        uint32_t settingsSum = 0;
        // 357 words of 4 bytes cover all 1428 bytes of the settings packet, type byte included,
        // each XORed with the key before it is added.
        for (size_t i = 0; i < 357; ++i) settingsSum += settings->GetU32(4 * i) ^ key;
        // The 40-byte answer is type 0x1A, with the settings sum at byte 5 and the map sum at byte
        // 13.
        cSSPacket answer(40);
        answer.SetU8(0x1A, 0);
        answer.SetU32(settingsSum, 5);
        answer.SetU32(MapChecksumByRule(key, tiles), 13);
        c.conn.SendPacket(answer);
        EXPECT_TRUE(rig.Event("^security 1 ok ")) << std::hex << key << "\n" << rig.Transcript();
    }
    EXPECT_NE(MapChecksumByRule(0xB15BB2BDu, tiles), 0xB15BB2BDu) << "the map must make negative keys count";
    // An answer that is all zeros except its type fails the checks. Sending it a second time, when
    // no request is waiting, is reported as unexpected instead.
    rig.Zone().WriteLine("security 99");
    ASSERT_TRUE(rig.Packet(c, 0x18));
    cSSPacket wrong(40);
    wrong.SetU8(0x1A, 0);
    c.conn.SendPacket(wrong);
    EXPECT_TRUE(rig.Event("^security 1 mismatch "));
    c.conn.SendPacket(wrong);
    EXPECT_TRUE(rig.Event("^security 1 unexpected$")) << "no request outstanding";

    // The zone sends 0x2C, and the client's 0x1E reply is logged as "koth 1".
    rig.Zone().WriteLine("koth");
    ASSERT_TRUE(rig.Packet(c, 0x2C));
    c.conn.SendReliable(cSSPacket{0x1E});
    EXPECT_TRUE(rig.Event("^koth 1$"));
}

TEST(TestzoneGame, ChatIsRelayedByKindAndPlayersComeAndGo) {
    cRig rig({"--port", "0"});
    ASSERT_TRUE(rig.Ready()) << rig.Transcript();
    cClient& a = rig.Connect();
    cClient& b = rig.Connect();
    uint16_t idA = Enter(rig, a, "Alice", "duel");
    uint16_t idB = Enter(rig, b, "Bob", "duel");
    // Alice's own Enter took the first 0x03, so the next one queued for her is Bob arriving.
    auto bobArrives = rig.Packet(a, 0x03);
    ASSERT_TRUE(bobArrives);
    EXPECT_EQ(bobArrives->GetString(3, 20).str(), "Bob");
    EXPECT_EQ(bobArrives->GetU16(51), idB);

    // Each row gives what Alice sends and what Bob must receive. Kinds 7 and 9 are reformatted:
    // ":bob:" becomes "(Alice)>", and a channel with no number becomes channel 1.
    struct Row {
        uint8_t kind;
        bool toB;  // addressed to Bob's id
        std::string text;
        uint8_t wantKind;
        std::string want;
    } rows[] = {
        {2, false, "hi all", 2, "hi all"},
        {3, false, "team talk", 3, "team talk"},
        {4, false, "freq talk", 4, "freq talk"},
        {5, true, "just you", 5, "just you"},
        {7, false, ":bob:over here", 7, "(Alice)>over here"},
        {9, false, ";3;channel three", 9, "3:Alice> channel three"},
        {9, false, ";plain channel", 9, "1:Alice> plain channel"},
    };
    for (const Row& r : rows) {
        a.conn.SendReliable(Chat(r.kind, r.toB ? idB : 0, r.text));
        auto got = rig.Packet(b, 0x07);
        ASSERT_TRUE(got) << r.text << "\n" << rig.Transcript();
        EXPECT_EQ(got->GetU8(1), r.wantKind) << r.text;
        // Every relayed line carries the sender's id at byte 3, whatever the kind.
        EXPECT_EQ(got->GetU16(3), idA) << r.text;
        EXPECT_EQ(ChatText(*got), r.want);
    }
    EXPECT_FALSE(a.Take(0x07)) << "nobody hears their own chat back";

    a.conn.SendReliable(Chat(2, 0, "?arena"));
    auto list = rig.Packet(a, 0x2F);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetString(1, 0).str(), "duel");
    // The name "duel" fills bytes 1 to 4 and its terminator byte 5, so the count is at byte 6. The
    // two players there are stored negated, as 65536 - 2 = 0xFFFE.
    EXPECT_EQ(list->GetU16(6), uint16_t(65536 - 2)) << "the asker's own arena counts negative";
    EXPECT_FALSE(b.Take(0x07)) << "server commands are not relayed";

    // A player added by command gets the id 32768 in the zone's log, and Alice sees it arrive
    // (0x03) and leave (0x04).
    rig.Zone().WriteLine("player add Zed 1 3 duel");
    EXPECT_TRUE(rig.Event("^player 32768 added name=Zed arena=duel$"));
    auto zed = rig.Packet(a, 0x03);
    ASSERT_TRUE(zed);
    EXPECT_EQ(zed->GetString(3, 20).str(), "Zed");
    rig.Zone().WriteLine("player remove Zed");
    auto gone = rig.Packet(a, 0x04);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->GetU16(1), 32768);

    // Quiet, with no reconnect: the zone logs a client-side disconnect, and Alice is told Bob left
    // through a 0x04 with his id.
    b.conn.Disconnect(DisconnectNotice::Quiet, ThenReconnect::No);
    EXPECT_TRUE(rig.Event("^disconnect 2 reason=client$")) << rig.Transcript();
    auto left = rig.Packet(a, 0x04);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->GetU16(1), idB);
}

TEST(TestzoneGame, LoginCodesAndRegistration) {
    cRig rig({"--port", "0"});
    ASSERT_TRUE(rig.Ready()) << rig.Transcript();
    cClient& c = rig.Connect();
    rig.Zone().WriteLine("logincode 1");
    rig.Zone().WriteLine("registration on");
    rig.Zone().WriteLine("echo set");
    ASSERT_TRUE(rig.Event("^echo set$"));
    c.conn.SendReliable(Login("Newbie"));
    // With "logincode 1", the first login is answered with 1 in byte 1 and 1 in byte 19; after
    // registration, both are 0.
    auto first = rig.Packet(c, 0x0A);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetU8(1), 1);
    EXPECT_EQ(first->GetU8(19), 1);
    // Layout of the 766-byte form: the real name at byte 1 (32 bytes), the email at 33 (64), the
    // city at 97 (32) and the state at 129 (24). Then sex at 153, age at 154, a flag at 155 logged
    // as home=1, and a 32-bit value at 158 logged as cpu=8664.
    cSSPacket form(766);
    form.SetU8(0x17, 0);
    form.SetString("Real Name", 1, 32);
    form.SetString("me@example.org", 33, 64);
    form.SetString("Town", 97, 32);
    form.SetString("Land", 129, 24);
    form.SetU8('M', 153);
    form.SetU8(44, 154);
    form.SetU8(1, 155);
    form.SetU32(8664, 158);
    c.conn.SendPacket(form);  // 766 bytes: reliable chunks
    EXPECT_TRUE(rig.Event("^registration 1 email=me@example.org name=Real Name city=Town state=Land sex=M age=44 "
                          "home=1 work=0 school=0 cpu=8664 owner= org= size=766$"))
        << rig.Transcript();
    // The second login sets the new-user flag in byte 1.
    c.conn.SendReliable(Login("Newbie", true));
    EXPECT_TRUE(rig.Event("^login 1 name=Newbie newuser=1$"));
    auto second = rig.Packet(c, 0x0A);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetU8(1), 0) << "the new user's repeated login is accepted";
    EXPECT_EQ(second->GetU8(19), 0);
}

TEST(TestzoneGame, FilesBothWaysStayInsideTheFilesDirectory) {
    cTempDir dir;
    // A pattern of every byte value, so a transfer that treats the file as text would show: byte
    // 20 is 260 % 256 = 4.
    std::string served(5000, '\0');
    for (size_t i = 0; i < served.size(); ++i) served[i] = char(i * 13 % 256);
    dir.Write("served.bin", served);
    std::string pushed = dir.Write("push.txt", "pushed news\r\n");
    cRig rig({"--port", "0", "--files", dir.Path()});
    ASSERT_TRUE(rig.Ready()) << rig.Transcript();
    cClient& c = rig.Connect();
    Enter(rig, c, "Staff", "0");

    // A name of "-" sends the file with an empty name field; the content starts at byte 17 of the
    // 0x10 packet, after the 16-byte name.
    rig.Zone().WriteLine("file - " + pushed);
    auto news = rig.Packet(c, 0x10);
    ASSERT_TRUE(news);
    EXPECT_EQ(news->GetString(1, 16).str(), "") << "an unnamed file";
    EXPECT_EQ(std::string(news->Data() + 17, news->Data() + news->Size()), "pushed news\r\n");

    // Commands beginning with "*" travel as public chat and are handled by the zone.
    c.conn.SendReliable(Chat(2, 0, "*getfile served.bin"));
    EXPECT_TRUE(rig.Event("^getfile 1 name=served.bin ok$"));
    auto file = rig.Packet(c, 0x10);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetString(1, 16).str(), "served.bin");
    EXPECT_EQ(std::string(file->Data() + 17, file->Data() + file->Size()), served);

    // A name with a slash, or one that is "..", is refused.
    for (const char* bad : {"../secret", "/etc/passwd", "a/b", ".."}) {
        c.conn.SendReliable(Chat(2, 0, std::string("*getfile ") + bad));
        EXPECT_TRUE(rig.Event("^getfile 1 name=.* refused$")) << bad;
    }

    c.conn.SendReliable(Chat(2, 0, "*putfile up.txt"));
    EXPECT_TRUE(rig.Event("^putfile 1 name=up.txt$"));
    // The 0x19 request names the file twice: at byte 1 (256 bytes) and at byte 257 (16 bytes).
    auto request = rig.Packet(c, 0x19);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->GetString(1, 256).str(), "up.txt");
    EXPECT_EQ(request->GetString(257, 16).str(), "up.txt");
    // 1471 bytes of data plus the 17-byte header give a 1488-byte packet.
    std::string upload(1488 - 17, 'u');
    cSSPacket packet(17);
    packet.SetU8(0x16, 0);
    packet.SetString("up.txt", 1, 16);
    packet.Append(reinterpret_cast<const uint8_t*>(upload.data()), upload.size());
    // Stream pieces move only while the stream job is on, and no arena here switches it on.
    c.conn.SwitchJob(cSSConnection::kStreamJob, true);
    c.conn.SendPacket(packet);  // above 1000 bytes: stream pieces
    EXPECT_TRUE(rig.Event("^upload 1 name=up.txt size=1471 crc=0x[0-9a-f]{8} stored=1$", In(10s)))
        << rig.Transcript();
    EXPECT_EQ(ReadFile(dir.File("up.txt")), upload);

    cSSPacket sneaky(17);
    sneaky.SetU8(0x16, 0);
    sneaky.SetString("../escape.txt", 1, 16);
    c.conn.SendReliable(sneaky);
    // The name is refused: nothing is stored, and the zone logs size 0 and crc 0.
    EXPECT_TRUE(rig.Event("^upload 1 name=../escape.txt size=0 crc=0x00000000 stored=0$"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.Path()).parent_path() / "escape.txt"));
}

// --- the directory -----------------------------------------------------------

struct cZoneRow {
    std::string ip;
    uint16_t port, population;
    std::string name, comment;
};

// Rows start at byte 1. Each row holds the IPv4 address in 4 bytes, the port at +4, the population
// at +6, the name at +14 in 64 bytes and a NUL-terminated comment at +78. A row takes 79 bytes
// plus the comment: an empty comment gives 79, "Come and play" 92. Bytes +8 to +13 are not read.
std::vector<cZoneRow> ParseList(const cSSPacket& p) {
    std::vector<cZoneRow> rows;
    for (size_t pos = 1; pos < p.Size();) {
        cZoneRow r;
        r.ip = std::to_string(p.GetU8(pos)) + "." + std::to_string(p.GetU8(pos + 1)) + "." +
               std::to_string(p.GetU8(pos + 2)) + "." + std::to_string(p.GetU8(pos + 3));
        r.port = p.GetU16(pos + 4);
        r.population = p.GetU16(pos + 6);
        r.name = p.GetString(pos + 14, 64).str();
        r.comment = p.GetString(pos + 78, 0).str();
        pos += 79 + r.comment.size();
        rows.push_back(r);
    }
    return rows;
}

// Asks for the list with the given minimum population; the reply arrives
// as a type 0x01 game packet.
std::optional<cSSPacket> RequestList(cRig& rig, uint16_t minPopulation) {
    // Each call makes a new client, so the zone's client number in the list event grows; the event
    // patterns match it with [0-9]+.
    cClient& client = rig.Connect();
    if (client.owner.keyExchanges != 1) return std::nullopt;
    // Five bytes: type 0x01 at byte 0 and the minimum population at byte 1.
    cSSPacket request(5);
    request.SetU8(0x01, 0);
    request.SetU16(minPopulation, 1);
    client.conn.SendReliable(request);
    return rig.Packet(client, 0x01);
}

TEST(TestzoneDirectory, ServesTheListFileFilteredByPopulation) {
    cTempDir dir;
    // The list file holds tab-separated fields. The "#" line and the empty line are skipped, and
    // the CR before a line's end is dropped from the comment, as "Come and play" shows below.
    std::string list = dir.Write("zones.txt",
                                "# name\tip\tport\tpop\tscoring\tsubgame\tcomment\n"
                                "Empty Zone\t10.0.0.1\t5000\t0\t0\t0\t\n"
                                "\n"
                                "Busy Zone\t192.168.1.20\t5400\t50\t1\t7\tCome and play\r\n"
                                "Quiet Zone\t127.0.0.1\t2000\t5\t0\t2\tA calm place\n");
    cRig rig({"--port", "0", "--directory", list});
    ASSERT_TRUE(rig.Ready()) << rig.Transcript();

    struct {
        uint16_t minPopulation;
        std::vector<std::string> names;
    } cases[] = {{0, {"Empty Zone", "Busy Zone", "Quiet Zone"}}, {5, {"Busy Zone", "Quiet Zone"}}, {51, {}}};
    for (auto& tc : cases) {
        auto reply = RequestList(rig, tc.minPopulation);
        ASSERT_TRUE(reply) << tc.minPopulation << "\n" << rig.Transcript();
        std::vector<cZoneRow> rows = ParseList(*reply);
        std::vector<std::string> names;
        for (auto& r : rows) names.push_back(r.name);
        EXPECT_EQ(names, tc.names) << tc.minPopulation;
        EXPECT_TRUE(rig.Event("^list [0-9]+ minpop=" + std::to_string(tc.minPopulation) + " zones=" +
                              std::to_string(tc.names.size()) + " size=[0-9]+ via=datagram$"));
        if (tc.minPopulation == 0) {
            EXPECT_EQ(rows[0].comment, "");
            EXPECT_EQ(rows[1].ip, "192.168.1.20");
            EXPECT_EQ(rows[1].port, 5400);
            EXPECT_EQ(rows[1].population, 50);
            EXPECT_EQ(rows[1].comment, "Come and play");
        }
    }
}

TEST(TestzoneDirectory, LongListsAndForcedStreamsArriveAsStreamPieces) {
    cTempDir dir;
    std::string text;
    // Zone i has a comment of i 'c' characters, so the reply is 1 + 40 × 79 + (0 + 1 + ... + 39) =
    // 1 + 3160 + 780 = 3941 bytes.
    for (int i = 0; i < 40; ++i)
        text += "Zone " + std::to_string(i) + "\t127.0.0." + std::to_string(i + 1) + "\t" + std::to_string(5000 + i) +
                "\t" + std::to_string(i) + "\t1\t0\t" + std::string(size_t(i), 'c') + "\n";
    std::string big = dir.Write("big.txt", text);
    std::string small = dir.Write("small.txt", "One\t127.0.0.1\t5000\t3\t0\t0\tonly one\n");
    {
        cRig rig({"--port", "0", "--directory", big});
        ASSERT_TRUE(rig.Ready()) << rig.Transcript();
        auto reply = RequestList(rig, 0);
        ASSERT_TRUE(reply) << rig.Transcript();
        std::vector<cZoneRow> rows = ParseList(*reply);
        ASSERT_EQ(rows.size(), 40u);
        EXPECT_EQ(rows[39].name, "Zone 39");
        EXPECT_EQ(rows[39].comment, std::string(39, 'c'));
        EXPECT_TRUE(rig.Event("^list 1 minpop=0 zones=40 size=[0-9]+ via=stream$"));
    }
    {
        // --stream sends even a one-row list as stream pieces.
        cRig rig({"--port", "0", "--directory", small, "--stream"});
        ASSERT_TRUE(rig.Ready()) << rig.Transcript();
        auto reply = RequestList(rig, 0);
        ASSERT_TRUE(reply) << rig.Transcript();
        EXPECT_EQ(ParseList(*reply).size(), 1u);
        EXPECT_TRUE(rig.Event("^list 1 minpop=0 zones=1 size=[0-9]+ via=stream$"));
    }
}

TEST(TestzoneDirectory, ABadListFileIsRefusedWithItsLineNumber) {
    cTempDir dir;
    std::string bad = dir.Write("bad.txt", "Good\t127.0.0.1\t1\t1\t0\t0\tok\nBad\tnot-an-ip\t1\t1\t0\t0\tx\n");
    e2e::cProcess zone(MURMUR_TESTZONE_PATH, {"--port", "0", "--directory", bad});
    EXPECT_TRUE(zone.Wait(2, In(10s)));
    EXPECT_NE(zone.Stderr().find("bad.txt:2: bad IPv4 address"), std::string::npos) << zone.Transcript();
}

}  // namespace
