// The directory link and the zone list model: the exchange with a directory
// server over an in-memory pipe with a hand-stepped clock, the parsing of the
// list, and the texts shown for it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/SSDirConnection.h"
#include "support/MemoryLink.h"
#include "zonelist/ZoneList.h"

namespace {

// Plays the owner's part for the link. Its public fields supply the directory host, port and
// minimum population. It adds every zone entry it is handed to a cZoneList in arrival order and
// counts how often the end of a list is reported.
class cRecordingOwner : public cSSDirConnectionOwner {
public:
    String DirectoryHost() const override { return host; }
    uint16_t DirectoryPort() const override { return port; }
    int32_t MinPopulation() const override { return minPop; }
    void OnZoneEntry(const ZoneDat& zone) override { zones.Add(zone); }
    void OnZoneListEnd() override { ++ends; }

    String host = "192.0.2.7";
    uint16_t port = kDirectoryPort;
    int32_t minPop = 1;
    cZoneList zones;
    int ends = 0;
};

ZoneDat Zone(std::array<uint8_t, 4> address, uint16_t port, uint16_t population, uint16_t scoring, uint32_t subgame,
             const char* name, const char* comment) {
    ZoneDat z;
    z.address = address;
    z.port = port;
    z.population = population;
    z.scoring = scoring;
    z.subgame = subgame;
    z.name = name;
    z.comment = comment;
    return z;
}

// The wire form of one entry, the comment's terminator included.
cSSPacket EntryBytes(const ZoneDat& z) {
    // The fixed part is 78 bytes: address at 0-3, port at 4, population at 6, scoring at 8,
    // subgame at 10, and the name in a 64-byte field at 14. The comment has no length of its own,
    // so a reader can find the next entry only through the comment's terminator.
    cSSPacket e(78);
    for (size_t k = 0; k < 4; ++k) e.SetU8(z.address[k], k);
    e.SetU16(z.port, 4);
    e.SetU16(z.population, 6);
    e.SetU16(z.scoring, 8);
    e.SetU32(z.subgame, 10);
    e.SetString(z.name, 14, 64);
    // Length() + 1 takes the NUL that c_str() guarantees, so an empty comment still costs one byte
    // and an entry is at least 79 bytes.
    e.Append(reinterpret_cast<const uint8_t*>(z.comment.c_str()), z.comment.Length() + 1);
    return e;
}

cSSPacket ListOf(const std::vector<ZoneDat>& zones) {
    // A list packet is one type byte followed by the entries back to back, with no count. An empty
    // vector gives just that byte.
    cSSPacket list{0x01};
    for (const ZoneDat& z : zones) list.Append(EntryBytes(z));
    return list;
}

std::vector<ZoneDat> Received(const cRecordingOwner& owner) {
    // The zones are copied into a vector so gtest can compare them with an expected vector element
    // by element, order included.
    return std::vector<ZoneDat>(owner.zones.Zones().begin(), owner.zones.Zones().end());
}

cSSPacket Bytes(const Datagram& d) { return cSSPacket(d.data(), d.size()); }

// A directory server's side of the link, driven by hand.
class DirLinkTest : public ::testing::Test {
protected:
    static constexpr uint32_t kKey = 0x1234ABCD;

    DirLinkTest() { Fresh(); }

    // Connect and key exchange; the list request and the sync request are
    // left in what the client sent.
    void Establish() {
        ASSERT_TRUE(link->Connect());
        ASSERT_EQ(pipe.toPeer.size(), 1u);
        // Clearing drops the plain key request, so Sent() afterwards decrypts only datagrams sent
        // under the key.
        pipe.toPeer.clear();
        // The key response goes out before InitCipher. The server's cipher is still off here, so
        // the response is delivered unencrypted, and only later traffic uses the key.
        Deliver(core::KeyResponse(kKey));
        server.InitCipher(kKey);
    }

    // One datagram from the server, encrypted once the server's cipher is on.
    void Deliver(const cSSPacket& packet) {
        // Encrypt works on a copy, so the caller's packet stays as given and can still be used for
        // comparisons.
        cSSPacket datagram(packet);
        server.Encrypt(datagram);
        pipe.fromPeer.emplace_back(datagram.Data(), datagram.Data() + datagram.Size());
        // Poll makes the client read the queued datagram right away, so any reply is already in
        // pipe.toPeer when Deliver returns.
        link->Poll();
    }
    // Reliable ids start at 0 after Fresh and grow by one per call, so the ACKs a test expects are
    // Ack(0), Ack(1) and so on.
    void DeliverReliable(const cSSPacket& payload) { Deliver(core::Reliable(serverId++, payload)); }

    // What the client sent since the last call, decrypted.
    std::vector<cSSPacket> Sent() {
        std::vector<cSSPacket> out;
        for (const Datagram& d : pipe.toPeer) {
            cSSPacket p = Bytes(d);
            server.Decrypt(p);
            out.push_back(p);
        }
        pipe.toPeer.clear();
        return out;
    }

    // Ticks 10 ms at a time until the client sends something; the tick number, or 0.
    int TicksUntilSend(int limit) {
        for (int n = 1; n <= limit; ++n) {
            // Each tick is 10 ms, so tick n is n hundredths of a second after the loop started;
            // the resend case table relies on this.
            clock.Advance(10);
            link->Update();
            if (!pipe.toPeer.empty()) return n;
        }
        return 0;
    }

    // A new client and server for the next case of a table.
    void Fresh() {
        // The old link is destroyed first, because it was built on the owner and on a socket over
        // the pipe, and both are about to be replaced.
        link.reset();
        pipe = cMemoryPipe();
        owner = cRecordingOwner();
        server = cSSCipher();
        serverId = 0;
        link = std::make_unique<cSSDirConnection>(owner, clock, std::make_unique<cMemorySocket>(pipe));
        // A fixed seed makes every case start the client's key generator from the same state.
        link->SeedKeyGenerator(7);
    }

    // Fresh leaves the clock alone, so time keeps running across the cases of a table. For that
    // reason the tests compare against clock.Hundredths() instead of fixed times.
    ManualClock clock{1000000};
    cMemoryPipe pipe;
    cRecordingOwner owner;
    std::unique_ptr<cSSDirConnection> link;
    cSSCipher server;
    uint32_t serverId = 0;
};

// The second zone uses the largest port and population a 16-bit field can hold and a comment with
// a line break, to check that these survive the wire form unchanged.
const std::vector<ZoneDat> kTwoZones = {
    Zone({10, 1, 2, 3}, 5000, 12, 1, 7, "Alpha Zone", ""),
    Zone({192, 168, 0, 254}, 65535, 65535, 0, 0xDEADBEEF, "Beta", "A comment\r\nwith two lines"),
};

// Before any key exists, the key request is the only datagram. It goes out plain and 8 bytes long,
// and the link counts as connected at once but not as encrypted.
TEST_F(DirLinkTest, ConnectSendsPlainKeyRequestToTheOwnersServer) {
    owner.port = 4321;
    ASSERT_TRUE(link->Connect());
    EXPECT_EQ(pipe.host, "192.0.2.7");
    EXPECT_EQ(pipe.port, 4321);
    ASSERT_EQ(pipe.toPeer.size(), 1u);
    cSSPacket request = Bytes(pipe.toPeer[0]);
    ASSERT_EQ(request.Size(), 8u);
    EXPECT_EQ(request.GetU16(0), 0x0100);
    EXPECT_EQ(request.GetU16(6), 1);
    EXPECT_TRUE(link->Connected());
    EXPECT_FALSE(link->Encrypted());
}

TEST_F(DirLinkTest, FailedOpenStaysConnectedAndSilentUntilTheNextConnect) {
    pipe.failOpen = true;
    EXPECT_FALSE(link->Connect());
    EXPECT_TRUE(link->Connected());
    EXPECT_TRUE(pipe.toPeer.empty());
    pipe.failOpen = false;
    ASSERT_TRUE(link->Connect());
    ASSERT_EQ(pipe.toPeer.size(), 1u);
    EXPECT_EQ(Bytes(pipe.toPeer[0]).GetU8(1), core::kKeyRequest);
}

TEST_F(DirLinkTest, ListRequestCarriesTheLow16BitsOfTheMinimumPopulation) {
    struct Case {
        int32_t minPop;
        uint16_t wire;
    };
    // Only the low 16 bits go on the wire: 70000 - 65536 = 4464, and -1 wraps to 0xFFFF.
    for (Case c : {Case{1, 1}, Case{0, 0}, Case{70000, 4464}, Case{-1, 0xFFFF}, Case{65535, 65535}}) {
        SCOPED_TRACE(c.minPop);
        Fresh();
        owner.minPop = c.minPop;
        Establish();
        std::vector<cSSPacket> sent = Sent();
        ASSERT_EQ(sent.size(), 2u);
        cSSPacket request{0x01, 0, 0, 0, 0};
        request.SetU16(c.wire, 1);
        // The list request is the first reliable packet, with id 0. It holds its type byte, the
        // 16-bit minimum population at offset 1, and two zero bytes.
        EXPECT_EQ(sent[0], core::Reliable(0, request));
        EXPECT_EQ(sent[1].Size(), 14u);
        EXPECT_EQ(sent[1].GetU16(0), 0x0500);
        // The sync request carries the client's time in hundredths at offset 2, read from the same
        // clock the test steps.
        EXPECT_EQ(sent[1].GetU32(2), clock.Hundredths());
        EXPECT_TRUE(link->Encrypted());
        // The resend job is running for the outstanding list request, while the sync job is
        // already off, since the sync request goes out once and not on a timer.
        EXPECT_TRUE(link->JobOn(cSSDirConnection::kResendJob));
        EXPECT_FALSE(link->JobOn(cSSDirConnection::kSyncJob));
    }
}

TEST_F(DirLinkTest, UnansweredRequestIsResentAtTwiceTheRoundTripOrAfterFourSeconds) {
    // The resend job runs on every 11th tick: the first run at or after the due time.
    struct Case {
        uint16_t roundTrip;  // hundredths; 0 = never measured
        int firstResendTick;
    };
    // The request is due after twice the round trip, or after 4 seconds if none was measured, and
    // the job runs on ticks 11, 22, 33 and so on. Worked cases: 400 ticks gives 407 = 37 × 11; 2 ×
    // 25 = 50 hundredths gives 55; 2 × 3 = 6 gives 11.
    for (Case c : {Case{0, 407}, Case{25, 55}, Case{3, 11}}) {
        SCOPED_TRACE(c.roundTrip);
        Fresh();
        Establish();
        cSSPacket request = Sent().at(0);
        if (c.roundTrip) {
            // A sync response that echoes a time c.roundTrip hundredths in the past makes that the
            // measured round trip.
            Deliver(core::SyncResponse(clock.Hundredths() - c.roundTrip, 0));
            ASSERT_EQ(link->Ping().average, c.roundTrip);
        }
        EXPECT_EQ(TicksUntilSend(1000), c.firstResendTick);
        std::vector<cSSPacket> resent = Sent();
        ASSERT_EQ(resent.size(), 1u);
        EXPECT_EQ(resent[0], request);
    }
}

TEST_F(DirLinkTest, SyncRequestGoesOutOnceAndIsNeverRepeated) {
    Establish();
    Sent();
    // A reliable packet of an unknown type is still acknowledged. Ack(0) then settles the list
    // request, so the resend job has nothing left to send.
    DeliverReliable(cSSPacket{0x7F});  // acknowledged, ignored
    Deliver(core::Ack(0));             // the list request arrived
    Sent();
    for (int i = 0; i < 5000; ++i) {
        clock.Advance(10);
        link->Update();
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DirLinkTest, AnswersSyncRequestsAndMeasuresRoundTrips) {
    Establish();
    Sent();
    // The link answers the server's sync request at once with a response that echoes the server's
    // time next to its own.
    Deliver(core::SyncRequest(4242, 1, 1));
    std::vector<cSSPacket> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], core::SyncResponse(4242, clock.Hundredths()));
    // Round trips of 30 then 10 hundredths: high and low keep the extremes, and current holds the
    // latest.
    Deliver(core::SyncResponse(clock.Hundredths() - 30, 0));
    Deliver(core::SyncResponse(clock.Hundredths() - 10, 0));
    EXPECT_EQ(link->Ping().high, 30);
    EXPECT_EQ(link->Ping().low, 10);
    EXPECT_EQ(link->Ping().current, 10);
}

TEST_F(DirLinkTest, ZoneListIsParsedInOrderThenTheLinkCloses) {
    Establish();
    Sent();
    // The list is delivered as reliable id 0, so the first datagram sent back is Ack(0).
    DeliverReliable(ListOf(kTwoZones));
    EXPECT_EQ(Received(owner), kTwoZones);
    EXPECT_EQ(owner.ends, 1);
    std::vector<cSSPacket> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], core::Ack(0));
    // After the ACK, the link sends a disconnect and drops the cipher, the resend job, the
    // outstanding packets and the socket, so one connection serves one list.
    EXPECT_EQ(sent[1], core::Disconnect());
    EXPECT_FALSE(link->Connected());
    EXPECT_FALSE(link->Encrypted());
    EXPECT_FALSE(link->JobOn(cSSDirConnection::kResendJob));
    EXPECT_EQ(link->Reliable().OutstandingCount(), 0u);
    EXPECT_FALSE(pipe.open);

    // Nothing more is read, and nothing more is sent.
    pipe.fromPeer.push_back({0x00, 0x07});
    link->Poll();
    EXPECT_EQ(pipe.fromPeer.size(), 1u);
    for (int i = 0; i < 2000; ++i) {
        clock.Advance(10);
        link->Update();
    }
    EXPECT_TRUE(pipe.toPeer.empty());
}

TEST_F(DirLinkTest, PacketsAfterTheListInTheSameDatagramAreNotHandled) {
    Establish();
    Sent();
    cSSPacket first = core::Reliable(0, ListOf({kTwoZones[0]}));
    cSSPacket second = ListOf({kTwoZones[1]});
    // The datagram is a cluster in which each packet is prefixed by a one-byte length. The first
    // packet is a reliable list, the second a bare one.
    cSSPacket cluster{0x00, 0x0E};
    for (const cSSPacket* item : {&first, &second}) {
        cluster.Append(cSSPacket{uint8_t(item->Size())});
        cluster.Append(*item);
    }
    Deliver(cluster);
    // Only the first list is taken and the end is reported once, because handling that list closes
    // the link before the rest of the datagram is read.
    EXPECT_EQ(Received(owner), std::vector<ZoneDat>{kTwoZones[0]});
    EXPECT_EQ(owner.ends, 1);
}

// The second entry starts right after the first one's terminator: at 1 + 79
// when the first comment is empty.
TEST(ZoneListParsing, EntriesAreReadAtTheirOffsets) {
    cSSPacket list = ListOf(kTwoZones);
    ASSERT_EQ(list.Size(), 1 + 79 + 79 + kTwoZones[1].comment.Length());
    EXPECT_EQ(ReadZoneEntry(list, 1), kTwoZones[0]);
    EXPECT_EQ(ReadZoneEntry(list, 80), kTwoZones[1]);
}

TEST(ZoneListParsing, OddListsNeitherCrashNorHang) {
    cSSPacket fullName = ListOf({Zone({1, 2, 3, 4}, 1, 2, 3, 4, "", "after")});
    // The whole 64-byte name field is filled with 'N' and has no NUL. The name must still stop at
    // 64 characters, and the comment at offset 78 must still read as "after".
    fullName.SetString(String(std::string(64, 'N')), 1 + 14, 64);  // no terminator inside the name field

    // The packet is 8 bytes long, so the population's high byte and everything after it are
    // missing. The expected zone shows that missing bytes read as zero: population 5, and port
    // 0x1234 from the bytes 0x34, 0x12.
    cSSPacket truncated{0x01, 9, 8, 7, 6, 0x34, 0x12, 5};  // address, port and half a population
    cSSPacket noTerminator = ListOf({kTwoZones[0]});
    noTerminator.Append(EntryBytes(Zone({4, 3, 2, 1}, 99, 1, 0, 0, "Open", "runs to the end")));
    // Dropping the last byte removes the final comment's terminator, so that comment runs to the
    // end of the packet.
    noTerminator = noTerminator.SubPacket(0, noTerminator.Size() - 1);

    struct Case {
        const char* what;
        cSSPacket list;
        std::vector<ZoneDat> expected;
    };
    const Case cases[] = {
        {"zero entries", cSSPacket{0x01}, {}},
        {"truncated entry reads zeros", truncated, {Zone({9, 8, 7, 6}, 0x1234, 5, 0, 0, "", "")}},
        {"comment without terminator", noTerminator,
         {kTwoZones[0], Zone({4, 3, 2, 1}, 99, 1, 0, 0, "Open", "runs to the end")}},
        {"name filling its field", fullName, {Zone({1, 2, 3, 4}, 1, 2, 3, 4, std::string(64, 'N').c_str(), "after")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cRecordingOwner owner;
        ManualClock clock;
        cMemoryPipe pipe;
        cSSDirConnection link(owner, clock, std::make_unique<cMemorySocket>(pipe));
        link.Dispatch(core::KeyResponse(0));  // a list counts only on a link that is up
        link.Dispatch(c.list);
        EXPECT_EQ(Received(owner), c.expected);
        // Every case, including zero entries, reports the end of the list exactly once.
        EXPECT_EQ(owner.ends, 1);
    }
}

TEST(ZoneListParsing, ThousandsOfEntriesAreAllTaken) {
    std::vector<ZoneDat> zones;
    // The names are distinct and the comments vary from 0 to 36 bytes, so the entries start at
    // shifting offsets across nearly two million bytes.
    for (uint32_t i = 0; i < 20000; ++i)
        zones.push_back(Zone({uint8_t(i), uint8_t(i >> 8), 0, 1}, uint16_t(i), uint16_t(i * 3), uint16_t(i & 1), i,
                             String::Format("Zone %05u", i).c_str(), std::string(i % 37, 'c').c_str()));
    cRecordingOwner owner;
    ManualClock clock;
    cMemoryPipe pipe;
    cSSDirConnection link(owner, clock, std::make_unique<cMemorySocket>(pipe));
    link.Dispatch(core::KeyResponse(0));
    link.Dispatch(ListOf(zones));
    EXPECT_EQ(Received(owner), zones);
    // Every name is distinct, so the name index holds one entry per zone.
    EXPECT_EQ(owner.zones.NameIndex().size(), zones.size());
}

// The list in stream pieces, each sent reliably: it is parsed once, when the
// last piece is in, whatever order the pieces arrive in.
TEST_F(DirLinkTest, ListInThreeStreamPiecesIsParsedOnceAfterTheLast) {
    std::vector<ZoneDat> zones;
    for (int i = 0; i < 14; ++i)
        zones.push_back(Zone({127, 0, 0, uint8_t(i)}, uint16_t(5000 + i), uint16_t(i), 1, 0,
                             String::Format("Streamed %d", i).c_str(), "x"));
    cSSPacket list = ListOf(zones);
    // The list is 1 + 14 × 80 = 1121 bytes, since each entry has 78 fixed bytes plus the comment
    // "x" and its terminator. That needs exactly three 496-byte pieces.
    ASSERT_GT(list.Size(), 2u * 496);
    ASSERT_LE(list.Size(), 3u * 496);

    for (std::vector<uint32_t> order : {std::vector<uint32_t>{0, 1, 2}, {2, 0, 1}}) {
        SCOPED_TRACE(order[0]);
        Fresh();
        Establish();
        Sent();
        std::vector<cSSPacket> pieces;
        for (uint32_t off = 0; off < list.Size(); off += 496) {
            // Each piece has six header bytes, with 0x0A at offset 1 and the whole list's size at
            // offset 2, followed by up to 496 bytes of the list.
            cSSPacket piece(6);
            piece.SetU8(0x0A, 1);
            piece.SetU32(uint32_t(list.Size()), 2);
            piece.Append(list.SubPacket(off, off + 496));
            pieces.push_back(core::Reliable(uint32_t(pieces.size()), piece));
        }
        ASSERT_EQ(pieces.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(owner.ends, 0);
            Deliver(pieces[order[i]]);
        }
        EXPECT_EQ(Received(owner), zones);
        EXPECT_EQ(owner.ends, 1);
        std::vector<cSSPacket> sent = Sent();
        ASSERT_EQ(sent.size(), 4u);  // three ACKs in arrival order, then the disconnect
        // ACKs follow arrival order, so in the second case the ids go out as 2, 0, 1.
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(sent[i], core::Ack(order[i]));
        EXPECT_EQ(sent[3], core::Disconnect());
    }
}

TEST_F(DirLinkTest, OversizedStreamIsDroppedQuietly) {
    Establish();
    Sent();
    // The size field at offset 2, where the pieces above carry the list's total, announces an
    // oversized total. The piece is dropped with no disconnect, even when it is sent twice.
    cSSPacket piece{0x00, 0x0A, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00};
    DeliverReliable(piece);
    DeliverReliable(piece);
    EXPECT_EQ(owner.zones.Count(), 0u);
    EXPECT_EQ(owner.ends, 0);
    EXPECT_TRUE(link->Connected());
}

TEST_F(DirLinkTest, ServerDisconnectKeepsTheObjectConnectedButSilent) {
    Establish();
    Sent();
    // On a disconnect packet from the server, the link answers with its own disconnect and drops
    // the cipher, the resend job, the outstanding packets and the socket, yet Connected() stays
    // true.
    Deliver(cSSPacket{0x00, 0x07});
    EXPECT_EQ(Sent(), std::vector<cSSPacket>{core::Disconnect()});
    EXPECT_TRUE(link->Connected());
    EXPECT_FALSE(link->Encrypted());
    EXPECT_FALSE(link->JobOn(cSSDirConnection::kResendJob));
    EXPECT_EQ(link->Reliable().OutstandingCount(), 0u);
    EXPECT_FALSE(pipe.open);

    // The next download starts over: a plain key request, reliable ids from 0.
    ASSERT_TRUE(link->Connect());
    ASSERT_EQ(pipe.toPeer.size(), 1u);
    EXPECT_EQ(Bytes(pipe.toPeer[0]).GetU16(0), 0x0100);
    pipe.toPeer.clear();
    // A fresh server cipher makes the next key response go out plain, matching a reconnected
    // client that has no key yet.
    server = cSSCipher();
    Deliver(core::KeyResponse(kKey));
    server.InitCipher(kKey);
    // The list request's reliable id at offset 2 is back to 0.
    EXPECT_EQ(Sent().at(0).GetU32(2), 0u);
}

TEST(ZoneListModel, LaterZoneOfTheSameNameTakesTheNameOver) {
    cZoneList list;
    list.Add(Zone({1, 1, 1, 1}, 1000, 5, 0, 0, "Same", "old"));
    list.Add(Zone({2, 2, 2, 2}, 2000, 9, 0, 0, "Apple", ""));
    list.Add(Zone({3, 3, 3, 3}, 3000, 7, 1, 0, "Same", "new"));
    EXPECT_EQ(list.Count(), 3u);
    ASSERT_NE(list.Find("Same"), nullptr);
    // Find returns the entry added last under a name, and names are matched case-sensitively.
    EXPECT_EQ(list.Find("Same")->comment, "new");
    EXPECT_EQ(list.Find("same"), nullptr);

    std::vector<String> rows;
    for (const ZoneDat* z : list.SortedByName()) rows.push_back(z->name + String::Format(":%u", z->population));
    // The sorted view keeps both entries named Same; only the lookup by name is taken over.
    EXPECT_EQ(rows, (std::vector<String>{"Apple:9", "Same:5", "Same:7"}));

    cZoneChoice choice = list.Choose("Same");
    EXPECT_TRUE(choice.chosen);
    EXPECT_EQ(choice.name, "Same");
    // Choose goes through the same lookup, so it picks the later zone's address and port.
    EXPECT_EQ(choice.address, "3.3.3.3");
    EXPECT_EQ(choice.port, 3000);
    EXPECT_FALSE(list.Choose("Missing").chosen);

    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Find("Same"), nullptr);
}

TEST(ZoneListModel, DetailsText) {
    // Each field is a label line followed by a tab-indented value, joined with CRLF. Scoring 1
    // shows Yes and 0 shows No.
    EXPECT_EQ(ZoneDetails(Zone({192, 168, 1, 200}, 5000, 42, 1, 3, "Trench Wars", "Come play")),
              "Zone Name:\r\n\tTrench Wars\r\nZone IP:\r\n\t192.168.1.200\r\nZone Port:\r\n\t5000\r\n"
              "Population:\r\n\t42\r\nScoring:\r\n\tYes\r\nSubGame:\r\n\t3\r\nComment:\r\n\tCome play");
    // A name with % signs comes out unchanged, so it is never used as a format string, and a
    // subgame above the int range prints as unsigned.
    EXPECT_EQ(ZoneDetails(Zone({0, 0, 0, 0}, 65535, 0, 0, 4000000000u, "100% %s", "")),
              "Zone Name:\r\n\t100% %s\r\nZone IP:\r\n\t0.0.0.0\r\nZone Port:\r\n\t65535\r\n"
              "Population:\r\n\t0\r\nScoring:\r\n\tNo\r\nSubGame:\r\n\t4000000000\r\nComment:\r\n\t");
    String longComment(std::string(300000, 'c'));
    ZoneDat big = Zone({1, 2, 3, 4}, 1, 1, 0, 0, "Long", "");
    big.comment = longComment;
    // A 300000-character comment is kept whole, not cut to a fixed buffer.
    EXPECT_TRUE(ZoneDetails(big).EndsWith(longComment.view()));
}

TEST(ZoneListModel, SplitHostPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // Without a colon, the port defaults to 4990. After a colon, the port must be digits only in
    // the range 1 to 65535, and the host before it must not be empty.
    for (Case c : {Case{"sscentral.sscuservers.net", true, "sscentral.sscuservers.net", 4990},
                   Case{"127.0.0.1:5001", true, "127.0.0.1", 5001}, Case{"host:65535", true, "host", 65535},
                   Case{"host:0", false, "host", 4990}, Case{"host:65536", false, "host", 4990},
                   Case{"host:12x", false, "host", 4990}, Case{"host:", false, "host", 4990},
                   Case{":5000", false, "", 4990}, Case{"", false, "", 4990}}) {
        SCOPED_TRACE(c.text);
        String host;
        uint16_t port = 1;
        EXPECT_EQ(SplitHostPort(c.text, host, port), c.ok);
        // The host is written even when the split fails, so it is checked in every case; the port
        // is checked only on success.
        EXPECT_EQ(host, c.host);
        if (c.ok) {
            EXPECT_EQ(port, c.port);
        }
    }
}

}  // namespace
