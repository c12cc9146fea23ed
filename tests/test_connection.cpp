// The zone connection driven by hand: a stepped clock, an in-memory pipe and
// a recording owner standing in for the game layer.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "support/ConnectionFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kConnecting = "Connecting to IP:( 127.0.0.1 ) Port:( 5000 )";
constexpr const char* kFailed = "Connection Failed, Winsock Error.";
// The line after it names the host and the reason (the memory socket's).
constexpr const char* kFailedWhy = "Could not connect to 127.0.0.1:5000: refused by the test.";
constexpr const char* kDisconnecting = "Disconnecting...";
constexpr const char* kServerGone = "Disconnected by Server.. ReConnecting...";
constexpr const char* kSilence = "WARNING: No Data for 15 Seconds.. ReConnecting...";

class Connection : public ::testing::Test {
protected:
    // Time as the connection stamps it, in hundredths of a second.
    uint32_t Now() const { return link.clock.Hundredths(); }

    static size_t Count(const std::vector<cSSPacket>& sent, uint8_t subtype) {
        size_t n = 0;
        for (const cSSPacket& p : sent) n += IsCore(p, subtype);
        return n;
    }

    cRecordingOwner owner;
    cLinkHarness link{owner};
    cSSConnection& conn = link.conn;
};

// --- Key exchange -----------------------------------------------------------

TEST_F(Connection, KeyExchangeTurnsEncryptionOnAndLogsIn) {
    conn.Connect();
    EXPECT_EQ(owner.status, std::vector<String>{kConnecting});
    EXPECT_EQ(link.pipe.opens, 1);
    EXPECT_EQ(link.pipe.host, "127.0.0.1");
    EXPECT_EQ(link.pipe.port, 5000);
    auto sent = link.TakeRaw();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(IsKeyRequest(sent[0])) << "plain key request";
    EXPECT_FALSE(conn.Encrypted());

    // The game layer logs in from the hook; the sync request follows.
    owner.onKeyExchanged = [&] { conn.SendReliable(cSSPacket{0x09, 'L'}); };
    link.InjectPlain(core::KeyResponse(0xABCD1234));
    EXPECT_TRUE(conn.Encrypted());
    EXPECT_EQ(owner.keyExchanges, 1);

    auto raw = link.TakeRaw();
    ASSERT_EQ(raw.size(), 2u);
    link.server.InitCipher(0xABCD1234);
    cSSPacket login = raw[0], sync = raw[1];
    link.server.Decrypt(login);
    link.server.Decrypt(sync);
    EXPECT_NE(raw[1], sync) << "the sync request went out encrypted";
    EXPECT_EQ(login, core::Reliable(0, cSSPacket{0x09, 'L'}));
    ASSERT_EQ(sync.Size(), 14u);
    EXPECT_TRUE(IsCore(sync, core::kSyncRequest));
    EXPECT_EQ(sync.GetU32(2), Now());
    EXPECT_EQ(sync.GetU32(6), 2u) << "packets sent: key request and login";
    EXPECT_EQ(sync.GetU32(10), 1u) << "packets received: the key response";
}

// Whatever key the zone answers with is taken, 0 included.
TEST_F(Connection, AnyKeyResponseIsAccepted) {
    for (uint32_t key : {0u, 1u, 0xFFFFFFFFu, 0x00007FFFu}) {
        SCOPED_TRACE(key);
        cRecordingOwner o;
        cLinkHarness l(o);
        l.Establish(key);
        EXPECT_TRUE(l.conn.Encrypted());
        l.Inject(core::Reliable(0, cSSPacket{0x07, 'k'}));
        ASSERT_EQ(o.game.size(), 1u);
        EXPECT_EQ(o.game[0], (cSSPacket{0x07, 'k'}));
        auto sent = l.TakeSent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(IsAck(sent[0], 0));
    }
}

TEST_F(Connection, ProposedKeysKeepTheirForm) {
    conn.Connect();
    link.TakeRaw();
    std::set<uint32_t> keys;
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        conn.SeedKeyGenerator(seed);
        conn.SendKeyRequest();
        auto sent = link.TakeRaw();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_TRUE(IsKeyRequest(sent[0])) << "seed " << seed << " key " << sent[0].GetU32(2);
        keys.insert(sent[0].GetU32(2));
    }
    EXPECT_GT(keys.size(), 2000u) << "keys are drawn, not fixed";
}

// --- Tick schedule ----------------------------------------------------------

struct JobCase {
    const char* name;
    std::function<void(cLinkHarness&)> setup;
    // Runs of the job so far, read after every tick.
    std::function<int(cLinkHarness&, cRecordingOwner&)> runs;
    int ticks;
    std::vector<int> want;  // ticks on which the job ran
    std::function<void(cLinkHarness&, int)> beforeTick = nullptr;
};

// The position period as the arena settings give it: 4 x their value.
void SetPositionValue(cLinkHarness& l, uint16_t v) {
    l.conn.SetPositionPeriod(4 * int32_t(int16_t(v)));
    l.conn.SwitchJob(cSSConnection::kPositionJob, true);
}

int PositionRuns(cLinkHarness&, cRecordingOwner& o) { return o.positions; }

std::function<int(cLinkHarness&, cRecordingOwner&)> CountSent(std::function<bool(const cSSPacket&)> match) {
    return [match, n = 0](cLinkHarness& l, cRecordingOwner&) mutable {
        for (const cSSPacket& p : l.TakeSent()) n += match(p);
        return n;
    };
}

TEST(ConnectionTick, EveryJobRunsOnItsSchedule) {
    const JobCase cases[] = {
        {"position, value 25: period 100", [](cLinkHarness& l) { SetPositionValue(l, 25); }, PositionRuns, 303,
         {101, 202, 303}},
        {"position, value 1: period 4", [](cLinkHarness& l) { SetPositionValue(l, 1); }, PositionRuns, 15,
         {5, 10, 15}},
        {"position, value 0", [](cLinkHarness& l) { SetPositionValue(l, 0); }, PositionRuns, 3, {1, 2, 3}},
        {"position, value -1 (signed)", [](cLinkHarness& l) { SetPositionValue(l, 0xFFFF); }, PositionRuns, 3,
         {1, 2, 3}},
        {"position, value -32768", [](cLinkHarness& l) { SetPositionValue(l, 0x8000); }, PositionRuns, 3,
         {1, 2, 3}},
        {"position, value 0x7FFF: period 131068", [](cLinkHarness& l) { SetPositionValue(l, 0x7FFF); },
         PositionRuns, 131069, {131069}},
        {"sync: period 2000", [](cLinkHarness& l) { l.conn.SwitchJob(cSSConnection::kSyncJob, true); },
         CountSent([](const cSSPacket& p) { return IsCore(p, core::kSyncRequest); }), 4002, {2001, 4002}},
        // Resend runs every 11 ticks; a packet sent at tick 0 is due at 100.
        {"resend: period 10", [](cLinkHarness& l) { l.conn.SendReliable(cSSPacket{0x07}); },
         CountSent([](const cSSPacket& p) { return IsCore(p, core::kReliable); }), 330, {110, 220, 330}},
        {"stream pump: period 4",
         [](cLinkHarness& l) {
             l.conn.SendPacket(Patterned(0x20, 496 * 10));
             l.conn.SwitchJob(cSSConnection::kStreamJob, true);
         },
         CountSent([](const cSSPacket& p) { return IsCore(ReliablePayload(p), core::kStream); }), 15, {5, 10, 15}},
        // Bytes received alternate 151 and 152 per period of 101 ticks, so
        // every statistics run changes the current figure.
        {"statistics: period 100", nullptr,
         [last = 0u, n = 0](cLinkHarness& l, cRecordingOwner&) mutable {
             if (l.conn.CurrentReceive() != last) ++n;
             last = l.conn.CurrentReceive();
             return n;
         },
         303, {101, 202, 303},
         [](cLinkHarness& l, int tick) { l.Inject(tick % 2 ? cSSPacket{0x00} : cSSPacket{0x00, 0x00}); }},
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.name);
        cRecordingOwner owner;
        cLinkHarness link(owner);
        link.Establish();
        if (c.setup) c.setup(link);
        link.TakeSent();
        std::function<int(cLinkHarness&, cRecordingOwner&)> runs = c.runs;
        std::vector<int> ranAt;
        int seen = 0;
        for (int tick = 1; tick <= c.ticks; ++tick) {
            if (c.beforeTick) c.beforeTick(link, tick);
            link.Tick();
            int now = runs(link, owner);
            for (; seen < now; ++seen) ranAt.push_back(tick);
        }
        EXPECT_EQ(ranAt, c.want);
    }
}

// Until the key response arrives the reconnect job runs every 1501 ticks.
TEST_F(Connection, ReconnectJobPeriodIs1500) {
    conn.Connect();
    std::vector<int> opens;
    for (int tick = 1; tick <= 4503; ++tick) {
        link.Tick();
        if (link.pipe.opens > int(opens.size()) + 1) opens.push_back(tick);
    }
    EXPECT_EQ(opens, (std::vector<int>{1501, 3002, 4503}));
}

TEST_F(Connection, SwitchingAJobRestartsItsCount) {
    link.Establish();
    conn.SwitchJob(cSSConnection::kSyncJob, true);
    link.Tick(1000);
    conn.SwitchJob(cSSConnection::kSyncJob, true);
    EXPECT_EQ(conn.JobDueMs(cSSConnection::kSyncJob), link.clock.NowMs() + cJob::IntervalMs(cSSConnection::kSyncPeriod))
        << "a whole period from now";
    link.TakeSent();
    link.Tick(2000);
    EXPECT_EQ(Count(link.TakeSent(), core::kSyncRequest), 0u);
    link.Tick(1);
    EXPECT_EQ(Count(link.TakeSent(), core::kSyncRequest), 1u);
    conn.SwitchJob(cSSConnection::kSyncJob, false);
    link.Tick(5000);
    EXPECT_EQ(Count(link.TakeSent(), core::kSyncRequest), 0u);
}

TEST_F(Connection, JobsAtConstruction) {
    EXPECT_FALSE(conn.JobOn(cSSConnection::kPositionJob));
    EXPECT_FALSE(conn.JobOn(cSSConnection::kSyncJob));
    EXPECT_TRUE(conn.JobOn(cSSConnection::kResendJob));
    EXPECT_FALSE(conn.JobOn(cSSConnection::kReconnectJob));
    EXPECT_TRUE(conn.JobOn(cSSConnection::kStatsJob));
    EXPECT_FALSE(conn.JobOn(cSSConnection::kStreamJob));
    EXPECT_FALSE(conn.LinkOpen());
    EXPECT_FALSE(conn.Encrypted());
}

// --- Status lines -----------------------------------------------------------

TEST(ConnectionStatus, EveryLineText) {
    struct Case {
        const char* what;
        std::function<void(cLinkHarness&)> act;
        std::vector<String> lines;  // after an established link's own lines
    } cases[] = {
        {"user disconnect", [](cLinkHarness& l) { l.conn.Disconnect(DisconnectNotice::Shown, ThenReconnect::No); }, {kDisconnecting}},
        {"quiet disconnect", [](cLinkHarness& l) { l.conn.Disconnect(DisconnectNotice::Quiet, ThenReconnect::Yes); }, {}},
        {"server disconnect", [](cLinkHarness& l) { l.Inject({0x00, 0x07}); }, {kServerGone}},
        {"silence in arena",
         [](cLinkHarness& l) {
             l.Tick(101);  // the period of the handshake
             l.conn.SetInArena(true);
             l.Tick(16 * 101);
         },
         {kSilence}},
        {"connect again", [](cLinkHarness& l) { l.conn.Connect(); }, {kConnecting}},
        {"connect failing",
         [](cLinkHarness& l) {
             l.pipe.failOpen = true;
             l.conn.Connect();
         },
         {kFailed, kFailedWhy}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cRecordingOwner owner;
        cLinkHarness link(owner);
        link.Establish();
        ASSERT_EQ(owner.status, std::vector<String>{kConnecting});
        owner.status.clear();
        c.act(link);
        EXPECT_EQ(owner.status, c.lines);
    }
}

TEST_F(Connection, OpenFailureChangesNothingElse) {
    link.pipe.failOpen = true;
    conn.Connect();
    EXPECT_EQ(owner.status, (std::vector<String>{kFailed, kFailedWhy}));
    EXPECT_TRUE(conn.LinkOpen());
    EXPECT_FALSE(conn.JobOn(cSSConnection::kReconnectJob)) << "the failure schedules no reconnect";
    EXPECT_TRUE(link.pipe.toPeer.empty());
    link.Tick(3000);
    EXPECT_EQ(owner.status.size(), 2u);
}

// A reconnect that fails to open stays scheduled and tries again.
TEST_F(Connection, FailedReconnectIsRetried) {
    conn.Connect();
    link.pipe.failOpen = true;
    link.Tick(1501);
    ASSERT_GE(owner.status.size(), 3u);
    // The first retry of a zone that never answered says so, then fails to open.
    EXPECT_EQ(owner.status.end()[-3], "No answer from 127.0.0.1:5000 yet; still trying.");
    EXPECT_EQ(owner.status.end()[-2], kFailed);
    EXPECT_EQ(owner.status.back(), kFailedWhy);
    EXPECT_TRUE(conn.JobOn(cSSConnection::kReconnectJob));
    link.pipe.failOpen = false;
    link.TakeRaw();
    link.Tick(1501);
    EXPECT_EQ(owner.status.back(), kConnecting);
    EXPECT_EQ(link.pipe.opens, 2);
    auto sent = link.TakeRaw();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(IsKeyRequest(sent[0]));
}

// --- Reliable receive -------------------------------------------------------

TEST_F(Connection, ReliableOrderingAcksInArrivalOrder) {
    link.Establish();
    struct Step {
        uint32_t id;
        char mark;
        std::vector<char> delivered;  // game packets delivered by this datagram
    } steps[] = {{0, 'a', {'a'}}, {2, 'c', {}}, {1, 'b', {'b', 'c'}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        owner.game.clear();
        link.InjectReliable(s.id, cSSPacket{0x07, uint8_t(s.mark)});
        auto sent = link.TakeSent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(IsAck(sent[0], s.id));
        std::vector<char> got;
        for (const cSSPacket& g : owner.game) got.push_back(char(g.GetU8(1)));
        EXPECT_EQ(got, s.delivered);
    }
    EXPECT_EQ(conn.Reliable().ExpectedId(), 3u);
    EXPECT_EQ(conn.Reliable().StoredCount(), 0u);
}

TEST_F(Connection, DuplicatesAreAcknowledgedButDeliveredOnce) {
    link.Establish();
    const uint32_t ids[] = {0, 0, 2, 2, 1, 0, 2};
    for (uint32_t id : ids) link.InjectReliable(id, cSSPacket{0x07, uint8_t('0' + id)});
    auto sent = link.TakeSent();
    ASSERT_EQ(sent.size(), std::size(ids));
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_TRUE(IsAck(sent[i], ids[i])) << i;
    ASSERT_EQ(owner.game.size(), 3u);
    for (uint8_t i = 0; i < 3; ++i) EXPECT_EQ(owner.game[i].GetU8(1), '0' + i);
}

// One too far ahead is neither stored nor acknowledged: the zone sends it
// again later and nothing is lost.
TEST_F(Connection, ReliableTooFarAheadIsLeftForTheResend) {
    link.Establish();
    const uint32_t edge = cSSReliable::kMaxAhead;
    link.InjectReliable(edge + 1, cSSPacket{0x07, 'X'});
    EXPECT_TRUE(link.TakeSent().empty()) << "no ACK";
    EXPECT_EQ(conn.Reliable().StoredCount(), 0u);

    link.InjectReliable(edge, cSSPacket{0x07, 'Y'});
    auto sent = link.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(IsAck(sent[0], edge));
    EXPECT_EQ(conn.Reliable().StoredCount(), 1u);

    for (uint32_t id = 0; id < edge; ++id) link.InjectReliable(id, cSSPacket{0x07, 'n'});
    link.InjectReliable(edge + 1, cSSPacket{0x07, 'X'});
    ASSERT_EQ(owner.game.size(), edge + 2);
    EXPECT_EQ(owner.game[edge].GetU8(1), 'Y');
    EXPECT_EQ(owner.game[edge + 1].GetU8(1), 'X');
    EXPECT_TRUE(IsAck(link.TakeSent().back(), edge + 1));
}

// A reliable packet shorter than its header reads its id as 0 and carries
// nothing; it is acknowledged and uses up the id.
TEST_F(Connection, ShortReliablePacketConsumesItsId) {
    link.Establish();
    link.Inject({0x00, 0x03, 0x00});
    auto sent = link.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(IsAck(sent[0], 0));
    EXPECT_TRUE(owner.game.empty());
    EXPECT_EQ(conn.Reliable().ExpectedId(), 1u);
}

TEST_F(Connection, ReliableClusterDispatchesBothInOrder) {
    link.Establish();
    link.InjectReliable(0, Cluster({cSSPacket{0x07, 'a'}, cSSPacket{0x08, 'b'}}));
    ASSERT_EQ(owner.game.size(), 2u);
    EXPECT_EQ(owner.game[0], (cSSPacket{0x07, 'a'}));
    EXPECT_EQ(owner.game[1], (cSSPacket{0x08, 'b'}));
    auto sent = link.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(IsAck(sent[0], 0));
}

// A handler may end the link while its packet is delivered (a failed login);
// the next link must still start from id 0, and payloads stored for the old
// link must not reach the new one.
TEST(ConnectionDelivery, DisconnectInsideAHandler) {
    for (uint32_t trigger : {0u, 1u, 2u}) {
        SCOPED_TRACE(trigger);
        cRecordingOwner owner;
        cLinkHarness link(owner);
        link.Establish();
        owner.onGame = [&](const cSSPacket& p) {
            if (p.GetU8(1) == 'x') link.conn.Disconnect(DisconnectNotice::Shown, ThenReconnect::No);
        };
        // Ids 1..3 wait in the store; id 0 releases them in turn.
        for (uint32_t id = 3; id >= 1; --id) link.InjectReliable(id, cSSPacket{0x07, uint8_t(id == trigger ? 'x' : 'o')});
        link.InjectReliable(0, cSSPacket{0x07, uint8_t(trigger == 0 ? 'x' : 'o')});
        EXPECT_EQ(owner.game.size(), trigger + 1) << "nothing after the handler that disconnected";
        EXPECT_EQ(owner.CountStatus(kDisconnecting), 1u);
        EXPECT_FALSE(link.conn.LinkOpen());
        EXPECT_EQ(link.conn.Reliable().ExpectedId(), 0u);
        EXPECT_EQ(link.conn.Reliable().StoredCount(), 0u);

        owner.onGame = nullptr;
        owner.game.clear();
        link.ServerForget();
        link.Establish();
        link.InjectReliable(0, cSSPacket{0x07, 'n'});
        ASSERT_EQ(owner.game.size(), 1u);
        EXPECT_EQ(owner.game[0].GetU8(1), 'n');
    }
}

// The rest of a datagram belongs to the link that a handler has just ended:
// none of it may reach the game layer or the reliable state of the next link.
// Today the remaining cluster items are still dispatched, so a reliable id 0
// in them leaves the next link expecting 1 (its real id 0 is then taken for a
// duplicate and lost) and a later id is stored and handed to the next link.
// DISABLED until cSSConnection stops dispatching once the link has ended.
TEST(ConnectionDelivery, DisconnectInsideAClusterEndsTheDatagram) {
    struct Case {
        const char* what;
        cSSPacket datagram;
    } cases[] = {
        {"cluster", Cluster({cSSPacket{0x07, 'x'}, core::Reliable(0, cSSPacket{0x07, 'o'}),
                             core::Reliable(1, cSSPacket{0x07, 'p'}), cSSPacket{0x07, 'q'}})},
        {"reliable cluster", core::Reliable(0, Cluster({cSSPacket{0x07, 'x'}, cSSPacket{0x07, 'q'},
                                                        core::Reliable(1, cSSPacket{0x07, 'p'})}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cRecordingOwner owner;
        cLinkHarness link(owner);
        link.Establish();
        owner.onGame = [&](const cSSPacket& p) {
            if (p.GetU8(1) == 'x') link.conn.Disconnect(DisconnectNotice::Shown, ThenReconnect::No);
        };
        link.Inject(c.datagram);
        EXPECT_EQ(owner.game.size(), 1u) << "nothing after the handler that disconnected";
        EXPECT_EQ(link.conn.Reliable().ExpectedId(), 0u);
        EXPECT_EQ(link.conn.Reliable().StoredCount(), 0u);

        owner.onGame = nullptr;
        owner.game.clear();
        link.ServerForget();
        link.Establish();
        link.InjectReliable(0, cSSPacket{0x07, 'n'});
        ASSERT_EQ(owner.game.size(), 1u);
        EXPECT_EQ(owner.game[0].GetU8(1), 'n');
    }
}

TEST(ConnectionDelivery, NestingBeyondTheLimitIsDropped) {
    using Wrap = std::function<cSSPacket(const cSSPacket&, uint32_t level)>;
    struct Kind {
        const char* name;
        Wrap wrap;
    } kinds[] = {
        {"cluster", [](const cSSPacket& p, uint32_t) { return Cluster({p}); }},
        // Reliable ids from the outside in: 0, 1, 2 ... each delivered in turn.
        {"reliable", [](const cSSPacket& p, uint32_t level) { return core::Reliable(level, p); }},
        {"chunk",
         [](const cSSPacket& p, uint32_t) {
             cSSPacket c(2);
             c.SetU8(0x09, 1);
             c.Append(p);
             return c;
         }},
        {"stream",
         [](const cSSPacket& p, uint32_t) {
             cSSPacket s(6);
             s.SetU8(0x0A, 1);
             s.SetU32(uint32_t(p.Size()), 2);
             s.Append(p);
             return s;
         }},
    };
    for (const Kind& k : kinds) {
        for (int levels : {1, wire::kMaxNesting, wire::kMaxNesting + 1, 40}) {
            SCOPED_TRACE(testing::Message() << k.name << " x" << levels);
            cRecordingOwner owner;
            cLinkHarness link(owner);
            link.Establish();
            cSSPacket p{0x07, 'z'};
            for (int i = levels - 1; i >= 0; --i) p = k.wrap(p, uint32_t(i));
            link.Inject(p);
            EXPECT_EQ(owner.game.size(), levels <= wire::kMaxNesting ? 1u : 0u);
        }
    }
}

// --- Dispatch ---------------------------------------------------------------

TEST_F(Connection, GameTypesWithoutAHandlerAreIgnored) {
    link.Establish();
    const std::set<int> ignored = {17, 21, 23, 26, 38, 45};
    for (int type = 1; type <= 255; ++type) {
        owner.game.clear();
        link.Inject({uint8_t(type), 1, 2, 3});
        bool handled = type <= 50 && !ignored.count(type);
        ASSERT_EQ(owner.game.size(), handled ? 1u : 0u) << "type " << type;
        if (handled) {
            EXPECT_EQ(owner.game[0], (cSSPacket{uint8_t(type), 1, 2, 3}));
        }
    }
}

TEST_F(Connection, MeaninglessCorePacketsAreIgnored) {
    link.Establish();
    const std::vector<Bytes> packets = {
        {}, {0x00}, {0x00, 0x00}, {0x00, 0x01, 1, 2, 3, 4, 1, 0}, {0x00, 0x0B, 1}, {0x00, 0x0C},
        {0x00, 0x0D, 9, 9}, {0x00, 0x0F}, {0x00, 0x10, 1}, {0x00, 0x11}, {0x00, 0xFF, 1, 2, 3},
    };
    const uint32_t key = link.server.Key();
    for (const Bytes& b : packets) link.Inject(cSSPacket(b.data(), b.size()));
    EXPECT_TRUE(link.TakeSent().empty());
    EXPECT_TRUE(owner.game.empty());
    EXPECT_EQ(owner.status.size(), 1u);
    EXPECT_TRUE(conn.Encrypted());
    EXPECT_EQ(conn.Reliable().ExpectedId(), 0u);
    link.Inject(core::Reliable(0, cSSPacket{0x07}));
    EXPECT_EQ(owner.game.size(), 1u) << "the link still works with key " << key;
}

TEST_F(Connection, PollNeedsAnOpenLink) {
    link.pipe.fromPeer.push_back(cSSPacket(core::SyncRequest(7, 0, 0)).Bytes());
    conn.Poll();
    EXPECT_TRUE(link.TakeSent().empty());
    EXPECT_EQ(link.pipe.fromPeer.size(), 1u) << "nothing is read";
    conn.Connect();
    link.TakeSent();
    conn.Poll();
    auto sent = link.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(IsCore(sent[0], core::kSyncResponse)) << "read and answered";
    conn.Poll();  // nothing waiting: an empty datagram, ignored
    EXPECT_TRUE(link.TakeSent().empty());
}

// A zone's game packets count only once this link's key response has
// arrived: before it, anyone could send plain datagrams to the client's port.
TEST_F(Connection, GamePacketsBeforeTheKeyResponseAreDropped) {
    conn.Connect();
    link.TakeSent();
    link.InjectPlain(cSSPacket{0x07, 2, 0});
    link.InjectPlain(core::Reliable(0, cSSPacket{0x10, 'x'}));
    link.InjectPlain(Cluster({cSSPacket{0x0A, 0}, cSSPacket{0x07, 2}}));
    EXPECT_TRUE(owner.game.empty());
    EXPECT_EQ(owner.keyExchanges, 0);
    link.AnswerKey();
    EXPECT_EQ(owner.keyExchanges, 1);
    link.InjectReliable(0, cSSPacket{0x07, 'a'});
    ASSERT_EQ(owner.game.size(), 1u) << "the link works once the key is in, its reliable ids from 0";
    // A second key response (here in plain text, key 0) is ignored: no second login.
    link.InjectPlain(core::KeyResponse(0));
    EXPECT_EQ(owner.keyExchanges, 1);
}

// --- Resend -----------------------------------------------------------------

// The timeout is three times the average round trip, 100 when there is none;
// a packet goes out again on the first run of the resend job (every 11th
// tick) at or after its due time, and again a timeout after that. The
// same holds when the machine's 32-bit millisecond clock wraps meanwhile
// (every 49.7 days of uptime).
TEST(ConnectionResend, DueTimesFollowTheAverageRoundTrip) {
    struct Case {
        uint16_t average;
        std::vector<int> resentAt;
        uint32_t startMs;
    } cases[] = {
        {0, {110, 220, 330}, cLinkHarness::kStartMs},
        {25, {77, 154, 231}, cLinkHarness::kStartMs},
        {40, {121, 242}, cLinkHarness::kStartMs},
        {0, {110, 220, 330}, 0xFFFFFFFFu - 1500},
        {0, {110, 220, 330}, 0xFFFFFFFFu - 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.average << " from " << c.startMs);
        cRecordingOwner owner;
        cLinkHarness link(owner);
        link.clock.Set(c.startMs);
        link.Establish();
        if (c.average) link.Inject(core::SyncResponse(link.clock.Hundredths() - c.average, 0));
        ASSERT_EQ(link.conn.Ping().average, c.average);

        link.conn.SendReliable(cSSPacket{0x07, 'r'});
        const cSSPacket first = link.TakeSent().at(0);
        std::vector<int> resentAt;
        for (int tick = 1; tick <= c.resentAt.back(); ++tick) {
            link.Tick();
            for (const cSSPacket& p : link.TakeSent()) {
                EXPECT_EQ(p, first) << "same id, same payload";
                resentAt.push_back(tick);
            }
        }
        EXPECT_EQ(resentAt, c.resentAt);

        link.Inject(core::Ack(0));
        link.Tick(1000);
        EXPECT_TRUE(link.TakeSent().empty()) << "an acknowledged packet is not resent";
    }
}

// --- Statistics -------------------------------------------------------------

TEST_F(Connection, PingStatistics) {
    link.Establish();
    struct Step {
        uint32_t age;
        uint16_t current, average, low, high;
    } steps[] = {
        {25, 25, 25, 25, 25},  // the first sets all: (3*25+25)/4
        {45, 45, 30, 25, 45},
        {5, 5, 23, 5, 45},
        {0, 0, 17, 0, 45},
        {10, 10, 15, 10, 45},  // a low of 0 counts as unset
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.age);
        link.Inject(core::SyncResponse(Now() - s.age, 12345));
        const cPingStats& p = conn.Ping();
        EXPECT_EQ(p.current, s.current);
        EXPECT_EQ(p.average, s.average);
        EXPECT_EQ(p.low, s.low);
        EXPECT_EQ(p.high, s.high);
    }
}

TEST_F(Connection, SyncRequestFromTheZoneIsAnswered) {
    link.Establish();
    link.clock.Advance(1234);
    link.Inject(core::SyncRequest(0xDEADBEEF, 5, 6));
    auto sent = link.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], core::SyncResponse(0xDEADBEEF, Now()));
}

TEST_F(Connection, BandwidthPerStatisticsPeriod) {
    link.Establish();
    link.Tick(101);  // the period of the handshake
    link.TakeSent();
    const uint32_t handshakeBytes = conn.CurrentReceive();

    auto ignored = [](size_t n) {
        cSSPacket p(n);
        p.SetU8(0x30, 1);  // a core subtype nobody handles
        return p;
    };
    link.Inject(ignored(10));
    link.Inject(ignored(520));
    conn.SendPacket(Patterned(0x07, 7));
    conn.SendPacket(Patterned(0x07, 508));
    link.Tick(100);
    EXPECT_EQ(conn.CurrentReceive(), handshakeBytes) << "not yet the end of the period";
    link.Tick(1);
    EXPECT_EQ(conn.CurrentSend(), 515u);
    EXPECT_EQ(conn.CurrentReceive(), 530u);

    link.Inject(ignored(4));
    link.Tick(101);
    EXPECT_EQ(conn.CurrentSend(), 0u);
    EXPECT_EQ(conn.CurrentReceive(), 4u);
    EXPECT_EQ(conn.HighestSend(), 515u);
    EXPECT_EQ(conn.HighestReceive(), 530u);
}

// Every 3602nd statistics run forgets the highest figures and the highest
// round trip.
TEST_F(Connection, HighestFiguresAreForgottenHourly) {
    link.Establish();
    link.Inject(core::SyncResponse(Now() - 30, 0));
    link.Tick(101 * 3601);
    EXPECT_NE(conn.HighestSend(), 0u);
    EXPECT_EQ(conn.Ping().high, 30u);
    conn.SendPacket(Patterned(0x07, 9));
    link.Tick(101);
    EXPECT_EQ(conn.CurrentSend(), 9u);
    EXPECT_EQ(conn.HighestSend(), 0u);
    EXPECT_EQ(conn.HighestReceive(), 0u);
    EXPECT_EQ(conn.Ping().high, 0u);
    EXPECT_EQ(conn.Ping().average, 30u);
    conn.SendPacket(Patterned(0x07, 5));
    link.Tick(101);
    EXPECT_EQ(conn.HighestSend(), 5u) << "the highest starts again from the next period";
}

TEST(ConnectionSilence, ReconnectOnlyWhenSilentInArena) {
    struct Case {
        const char* what;
        bool inArena;
        int dataEvery;  // ticks between datagrams, 0 for none
        int ticks;
        int warningAt;  // 0: never; counted from the end of the handshake's period
    } cases[] = {
        {"silent in arena", true, 0, 3200, 16 * 101},
        {"silent outside the arena", false, 0, 3000, 0},
        {"in arena with data every 15 periods", true, 15 * 101, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cRecordingOwner owner;
        cLinkHarness link(owner);
        link.Establish();
        link.Tick(101);
        link.conn.SetInArena(c.inArena);
        int warnedAt = 0, warnings = 0;
        for (int tick = 1; tick <= c.ticks; ++tick) {
            if (c.dataEvery && tick % c.dataEvery == 0) link.Inject({0x00});
            link.Tick();
            if (size_t n = owner.CountStatus(kSilence); int(n) > warnings) {
                warnings = int(n);
                if (!warnedAt) warnedAt = tick;
                EXPECT_EQ(owner.linkEnds, 1) << "the warning comes with the disconnect";
            }
        }
        EXPECT_EQ(warnings, c.warningAt ? 1 : 0);
        EXPECT_EQ(warnedAt, c.warningAt);
        if (c.warningAt) {
            // Reconnected 1501 ticks after the silent link ended.
            EXPECT_EQ(link.pipe.opens, c.warningAt + 1501 <= c.ticks ? 2 : 1);
            EXPECT_FALSE(link.conn.InArena());
        } else {
            EXPECT_EQ(link.pipe.opens, 1);
            EXPECT_EQ(owner.linkEnds, 0);
        }
    }
}

// --- Disconnect and reconnect -----------------------------------------------

TEST_F(Connection, ServerDisconnectThenReconnect) {
    owner.onLinkEnding = [&] { conn.SendReliableNow(cSSPacket{0x02}); };  // as the game leaves the arena
    link.Establish();
    conn.SetInArena(true);
    conn.SetMapRequested(true);
    conn.SwitchJob(cSSConnection::kPositionJob, true);
    conn.SwitchJob(cSSConnection::kSyncJob, true);
    conn.SwitchJob(cSSConnection::kStreamJob, true);
    conn.SendReliable(cSSPacket{0x07, 1});
    conn.SendReliable(cSSPacket{0x07, 2});
    conn.SendPacket(Patterned(0x20, 3000));
    link.Inject(core::SyncResponse(Now() - 20, 0));
    link.TakeSent();

    link.Inject({0x00, 0x07});
    EXPECT_EQ(owner.status.back(), kServerGone);
    auto sent = link.TakeSent();  // read with the old key
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], core::Reliable(2, cSSPacket{0x02})) << "arena leave, reliably";
    EXPECT_EQ(sent[1], core::Disconnect());
    EXPECT_EQ(link.pipe.closes, 1);

    EXPECT_FALSE(conn.Encrypted());
    EXPECT_FALSE(conn.InArena());
    EXPECT_FALSE(conn.MapRequested());
    EXPECT_TRUE(conn.LinkOpen());
    for (auto job : {cSSConnection::kPositionJob, cSSConnection::kSyncJob, cSSConnection::kResendJob,
                     cSSConnection::kStreamJob}) {
        EXPECT_FALSE(conn.JobOn(job)) << job;
    }
    EXPECT_TRUE(conn.JobOn(cSSConnection::kReconnectJob));
    EXPECT_EQ(conn.Reliable().OutstandingCount(), 0u);
    EXPECT_EQ(conn.Link().QueuedCount(), 0u);
    EXPECT_EQ(conn.Ping().average, 0u);
    EXPECT_EQ(conn.PacketsSent(), 0u);
    EXPECT_EQ(conn.PacketsReceived(), 0u);
    EXPECT_EQ(owner.linkEnds, 1);
    EXPECT_GE(owner.hides, 1);

    link.ServerForget();
    link.Tick(1500);
    EXPECT_TRUE(link.TakeRaw().empty()) << "nothing goes out while waiting";
    EXPECT_EQ(link.pipe.opens, 1);
    link.Tick(1);
    EXPECT_EQ(link.pipe.opens, 2);
    EXPECT_EQ(owner.status.back(), kConnecting);
    auto raw = link.TakeRaw();
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_TRUE(IsKeyRequest(raw[0])) << "a fresh plain key request";

    // Before the key response the zone's datagrams are read in plain text,
    // but only core packets count: the game packet is dropped.
    link.InjectPlain(Cluster({cSSPacket{0x07, 'p'}}));
    EXPECT_TRUE(owner.game.empty());

    link.AnswerKey(0x0BADF00D);
    conn.SendReliable(cSSPacket{0x07, 3});
    sent = link.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], core::Reliable(0, cSSPacket{0x07, 3})) << "ids start again at 0";
    link.InjectReliable(0, cSSPacket{0x07, 'q'});
    EXPECT_EQ(owner.game.size(), 1u) << "and so do the zone's";
}

// A zone that never answers gets a fresh plain key request every 1501 ticks,
// until it answers.
TEST_F(Connection, SilentZoneIsAskedAgainUntilItAnswers) {
    conn.Connect();
    link.TakeRaw();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        link.Tick(1500);
        EXPECT_TRUE(link.TakeRaw().empty());
        link.Tick(1);
        // The unanswered link is ended like any other (leave and disconnect
        // on its old socket) before the new key request.
        auto raw = link.TakeRaw();
        ASSERT_FALSE(raw.empty());
        EXPECT_TRUE(IsKeyRequest(raw.back()));
        EXPECT_EQ(Count(raw, core::kKeyRequest), 1u);
        EXPECT_EQ(link.pipe.opens, round + 1);
        EXPECT_EQ(link.pipe.closes, round);
        EXPECT_EQ(owner.CountStatus(kConnecting), size_t(round + 1));
    }
    link.Tick(700);
    link.AnswerKey();
    EXPECT_FALSE(conn.JobOn(cSSConnection::kReconnectJob));
    link.Tick(6000);
    EXPECT_EQ(link.pipe.opens, 4) << "no more reconnects";
    EXPECT_EQ(Count(link.TakeSent(), core::kKeyRequest), 0u);
}

// Connect on an open link ends it quietly first, so its key request leaves
// in plain text on a new socket.
TEST_F(Connection, ConnectOnAnEstablishedLink) {
    owner.onLinkEnding = [&] { conn.SendReliableNow(cSSPacket{0x02}); };
    link.Establish();
    conn.SendReliable(cSSPacket{0x07, 1});
    link.TakeSent();
    owner.status.clear();

    conn.Connect();
    EXPECT_EQ(owner.status, std::vector<String>{kConnecting}) << "no \"Disconnecting...\"";
    EXPECT_EQ(link.pipe.closes, 1);
    EXPECT_EQ(link.pipe.opens, 2);
    auto raw = link.TakeRaw();
    ASSERT_EQ(raw.size(), 3u);
    cSSPacket leave = raw[0], bye = raw[1];
    link.server.Decrypt(leave);
    link.server.Decrypt(bye);
    EXPECT_EQ(leave, core::Reliable(1, cSSPacket{0x02}));
    EXPECT_EQ(bye, core::Disconnect());
    EXPECT_TRUE(IsKeyRequest(raw[2])) << "plain";
    EXPECT_FALSE(conn.Encrypted());
    EXPECT_EQ(conn.Reliable().OutstandingCount(), 0u);
    EXPECT_TRUE(conn.JobOn(cSSConnection::kReconnectJob)) << "waiting for the key response";

    link.ServerForget();
    link.AnswerKey(77);
    conn.SendReliable(cSSPacket{0x07, 2});
    auto sent = link.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetU32(2), 0u);
}

// Every Connect reads the address anew, so a reconnect goes to the zone the
// settings name by then.
TEST_F(Connection, ReconnectReadsTheAddressAgain) {
    cZoneAddress where{"127.0.0.1", 5000};
    conn.SetAddressSource([&] { return where; });
    link.Establish();
    EXPECT_EQ(link.pipe.port, 5000);
    where = {"127.0.0.2", 6000};
    link.Inject({0x00, 0x07});
    link.Tick(1501);
    EXPECT_EQ(link.pipe.opens, 2);
    EXPECT_EQ(link.pipe.host, "127.0.0.2");
    EXPECT_EQ(link.pipe.port, 6000);
    EXPECT_EQ(owner.status.back(), "Connecting to IP:( 127.0.0.2 ) Port:( 6000 )");
}

TEST(ConnectionLifetime, DestructionEndsTheLinkQuietly) {
    cMemoryPipe pipe;
    cRecordingOwner owner;
    ManualClock clock(1000);
    {
        cSSConnection conn(owner, clock, std::make_unique<cMemorySocket>(pipe));
        owner.onLinkEnding = [&] { conn.SendReliableNow(cSSPacket{0x02}); };
        conn.SetAddress({"127.0.0.1", 5000});
        conn.Connect();
        pipe.toPeer.clear();
    }
    ASSERT_EQ(pipe.toPeer.size(), 2u);
    EXPECT_EQ(cSSPacket(pipe.toPeer[0].data(), pipe.toPeer[0].size()), core::Reliable(0, cSSPacket{0x02}));
    EXPECT_EQ(cSSPacket(pipe.toPeer[1].data(), pipe.toPeer[1].size()), core::Disconnect());
    EXPECT_EQ(pipe.closes, 1);
    EXPECT_EQ(owner.CountStatus(kDisconnecting), 0u);
}

TEST_F(Connection, UserDisconnectClosesTheLink) {
    link.Establish();
    conn.Disconnect(DisconnectNotice::Shown, ThenReconnect::No);
    EXPECT_FALSE(conn.LinkOpen());
    EXPECT_FALSE(conn.JobOn(cSSConnection::kReconnectJob));
    EXPECT_EQ(link.pipe.closes, 1);
    link.Tick(5000);
    EXPECT_EQ(link.pipe.opens, 1) << "no reconnect";
    link.pipe.fromPeer.push_back({0x07, 1});
    conn.Poll();
    EXPECT_TRUE(owner.game.empty()) << "nothing is read from a closed link";
}

}  // namespace
