// Packets larger than a datagram, both ways, through the zone connection:
// size routing, chunks, streams, clusters, the progress texts and the bound
// on reassembly.
#include <gtest/gtest.h>

#include <vector>

#include "support/ConnectionFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kDropLine = "Incoming transfer larger than 16 MiB dropped.";

class LargePackets : public ::testing::Test {
protected:
    void SetUp() override { link.Establish(); }

    // A stream piece: total, then body.
    static cSSPacket StreamPiece(uint32_t total, const cSSPacket& body) {
        cSSPacket p(6);
        p.SetU8(0x0A, 1);
        p.SetU32(total, 2);
        p.Append(body);
        return p;
    }
    static cSSPacket ChunkPiece(bool last, const cSSPacket& body) {
        cSSPacket p{0x00, uint8_t(last ? 0x09 : 0x08)};
        p.Append(body);
        return p;
    }

    cRecordingOwner owner;
    cLinkHarness link{owner};
};

TEST_F(LargePackets, SendRoutesBySize) {
    struct Case {
        size_t size;
        std::vector<size_t> chunkBodies;  // empty: one plain datagram, or queued
        bool queued;
    } cases[] = {
        {1, {}, false},
        {508, {}, false},
        {509, {500, 9}, false},
        {1000, {500, 500}, false},
        {1001, {}, true},
        {5000, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const cSSPacket packet = Patterned(0x07, c.size);
        const uint32_t firstId = link.conn.Reliable().NextOutgoingId();
        const size_t queuedBefore = link.conn.Link().QueuedCount();
        link.conn.SendPacket(packet);
        auto sent = link.TakeSent();

        if (c.queued) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(link.conn.Link().QueuedCount(), queuedBefore + 1);
        } else if (c.chunkBodies.empty()) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], packet);
        } else {
            ASSERT_EQ(sent.size(), c.chunkBodies.size());
            cSSPacket joined;
            for (size_t i = 0; i < sent.size(); ++i) {
                EXPECT_EQ(sent[i].GetU32(2), firstId + i);
                cSSPacket piece = ReliablePayload(sent[i]);
                EXPECT_LE(sent[i].Size(), 508u);
                EXPECT_TRUE(IsCore(piece, i + 1 == sent.size() ? 0x09 : 0x08)) << i;
                EXPECT_EQ(piece.Size() - 2, c.chunkBodies[i]);
                joined.Append(piece.SubPacket(2, 0));
            }
            EXPECT_EQ(joined, packet);
        }
    }
}

// A reliable packet gains six bytes of header: 502 bytes still leave whole.
TEST_F(LargePackets, ReliableSendRoutesAfterItsHeader) {
    link.conn.SendReliable(Patterned(0x07, 502));
    auto sent = link.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Size(), 508u);

    link.conn.SendReliable(Patterned(0x07, 503));
    sent = link.TakeSent();
    ASSERT_EQ(sent.size(), 2u) << "one byte more leaves as two reliable chunk pieces";
    EXPECT_TRUE(IsCore(ReliablePayload(sent[0]), 0x08));
    EXPECT_TRUE(IsCore(ReliablePayload(sent[1]), 0x09));
}

// A reliable packet too large for one datagram, played to a peer that keeps
// the same reliable rules (as zone servers do). Today the whole packet takes
// reliable id n and its chunk or stream pieces take n+1, n+2 ...: the peer
// stores the pieces and waits for id n, which never comes on its own (a
// resend only splits the whole again under new ids), so every later
// reliable packet of the link is stuck behind it. Uploading a file of 486
// to 502 bytes (its 503..519-byte packet is sent reliably) or a long chat
// line hits this.
// DISABLED until SendReliable sends such a packet as reliable pieces only,
// without an id and a tracked copy of its own.
TEST(LargeReliable, PeerReceivesALargeReliablePacketAndWhatFollows) {
    for (size_t size : {503u, 508u, 1000u, 3000u}) {
        SCOPED_TRACE(size);
        cRecordingOwner clientOwner, peerOwner;
        cLinkHarness client(clientOwner), peer(peerOwner);
        client.Establish();
        peer.Establish();  // the test hands it decrypted datagrams and takes its ACKs decrypted
        client.conn.SwitchJob(cSSConnection::kStreamJob, true);

        const cSSPacket big = Patterned(0x07, size);
        client.conn.SendReliable(big);
        client.conn.SendReliable(cSSPacket{0x08, 'n'});
        for (int tick = 0; tick < 300; ++tick) {
            client.Tick();
            for (const cSSPacket& d : client.TakeSent()) peer.conn.Dispatch(d);
            for (const cSSPacket& d : peer.TakeSent()) client.Inject(d);  // the peer's ACKs
        }
        ASSERT_EQ(peerOwner.game.size(), 2u);
        // Chunk pieces leave at once, so order holds; a streamed packet is
        // paced by the pump and a later small packet may overtake it.
        const bool streamed = size > 1000;
        const size_t bigAt = streamed && peerOwner.game[0].Size() != size ? 1 : 0;
        EXPECT_EQ(peerOwner.game[bigAt], big);
        EXPECT_EQ(peerOwner.game[1 - bigAt], (cSSPacket{0x08, 'n'}));
        EXPECT_EQ(client.conn.Reliable().OutstandingCount(), 0u) << "everything was acknowledged";
    }
}

TEST_F(LargePackets, UploadIsPumpedInPiecesWithProgress) {
    cSSPacket upload = Patterned(0x16, 1488);
    upload.SetString(String("report.txt\0\0\0\0\0\0", 16), 1, 16);
    link.conn.SendPacket(upload);
    ASSERT_TRUE(link.TakeSent().empty());

    cSSPacket joined;
    const uint32_t sentBefore[] = {0, 496, 992};
    for (int call = 0; call < 3; ++call) {
        SCOPED_TRACE(call);
        link.conn.PumpStream();
        auto sent = link.TakeSent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Size(), 508u);
        cSSPacket piece = ReliablePayload(sent[0]);
        EXPECT_TRUE(IsCore(piece, 0x0A));
        EXPECT_EQ(piece.GetU32(2), 1488u);
        EXPECT_EQ(piece.Size(), 6u + 496u);
        joined.Append(piece.SubPacket(6, 0));
        ASSERT_EQ(owner.transfers.size(), size_t(call + 1));
        EXPECT_TRUE(owner.transfers.back().outgoing);
        EXPECT_EQ(owner.transfers.back().type, 0x16);
        EXPECT_EQ(owner.transfers.back().name, "report.txt");
        EXPECT_EQ(owner.transfers.back().position, sentBefore[call]);
        EXPECT_EQ(owner.transfers.back().range, 1488u);
        EXPECT_EQ(link.conn.Link().QueuedCount(), 1u);
    }
    EXPECT_EQ(joined, upload);

    const int hidesBefore = owner.hides;
    link.conn.PumpStream();
    EXPECT_TRUE(link.TakeSent().empty()) << "the fourth call sends nothing";
    EXPECT_EQ(link.conn.Link().QueuedCount(), 0u);
    EXPECT_EQ(owner.hides, hidesBefore + 1);
    EXPECT_EQ(owner.transfers.size(), 3u);
}

TEST_F(LargePackets, QueuedPacketsGoOutOneAfterAnother) {
    const cSSPacket a = Patterned(0x20, 1100), b = Patterned(0x21, 1001);
    link.conn.SendPacket(a);
    link.conn.SendPacket(b);
    std::vector<cSSPacket> pieces;
    for (int call = 0; call < 8; ++call) {
        link.conn.PumpStream();
        for (auto& d : link.TakeSent()) pieces.push_back(ReliablePayload(d));
    }
    // a: 3 pieces and a call to leave; b: 3 pieces and a call to leave.
    ASSERT_EQ(pieces.size(), 6u);
    cSSPacket ja, jb;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pieces[i].GetU32(2), 1100u);
        ja.Append(pieces[i].SubPacket(6, 0));
    }
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(pieces[i].GetU32(2), 1001u);
        jb.Append(pieces[i].SubPacket(6, 0));
    }
    EXPECT_EQ(ja, a);
    EXPECT_EQ(jb, b);
    // Every streamed packet reports its progress; the game layer picks what
    // the user sees.
    ASSERT_EQ(owner.transfers.size(), 6u);
    EXPECT_EQ(owner.transfers[0].type, 0x20);
    EXPECT_EQ(owner.transfers[5].type, 0x21);
    EXPECT_EQ(owner.transfers[5].position, 992u);
}

TEST_F(LargePackets, ClusterItemsAreDispatchedInOrder) {
    link.conn.SendReliable(cSSPacket{0x07, 0x01});
    link.TakeSent();
    ASSERT_EQ(link.conn.Reliable().OutstandingCount(), 1u);

    link.Inject(Cluster({core::Ack(0), cSSPacket{0x07, 0x02, 0x03}, cSSPacket{}, cSSPacket{0x09}}));
    EXPECT_EQ(link.conn.Reliable().OutstandingCount(), 0u) << "the ACK inside was taken";
    ASSERT_EQ(owner.game.size(), 2u) << "the empty item is ignored";
    EXPECT_EQ(owner.game[0], (cSSPacket{0x07, 0x02, 0x03}));
    EXPECT_EQ(owner.game[1], (cSSPacket{0x09}));
}

TEST_F(LargePackets, ClusterItemRunningPastTheEndIsCut) {
    cSSPacket c{0x00, 0x0E, 3, 0x07, 'a', 'b', 9, 0x07, 'c'};
    link.Inject(c);
    ASSERT_EQ(owner.game.size(), 2u);
    EXPECT_EQ(owner.game[0], (cSSPacket{0x07, 'a', 'b'}));
    EXPECT_EQ(owner.game[1], (cSSPacket{0x07, 'c'}));
}

TEST_F(LargePackets, ChunkReassembly) {
    struct Case {
        const char* what;
        std::vector<cSSPacket> pieces;
        cSSPacket want;
    } cases[] = {
        {"08 08 09",
         {ChunkPiece(false, {0x07, 1, 2}), ChunkPiece(false, {3, 4}), ChunkPiece(true, {5})},
         {0x07, 1, 2, 3, 4, 5}},
        {"09 alone", {ChunkPiece(true, {0x07, 9})}, {0x07, 9}},
        {"full-size pieces", {ChunkPiece(false, Patterned(0x07, 500)), ChunkPiece(true, Patterned(0x33, 500))}, {}},
    };
    cases[2].want = Patterned(0x07, 500);
    cases[2].want.Append(Patterned(0x33, 500));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.game.clear();
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            link.InjectReliable(link.conn.Reliable().ExpectedId(), c.pieces[i]);
            EXPECT_EQ(owner.game.size(), i + 1 == c.pieces.size() ? 1u : 0u);
        }
        ASSERT_EQ(owner.game.size(), 1u);
        EXPECT_EQ(owner.game[0], c.want);
    }
}

TEST_F(LargePackets, StreamReassembly) {
    const cSSPacket whole = Patterned(0x07, 1000);
    const size_t bodies[] = {496, 496, 8};
    size_t off = 0;
    for (size_t i = 0; i < 3; ++i) {
        link.InjectReliable(link.conn.Reliable().ExpectedId(),
                            StreamPiece(1000, whole.SubPacket(off, off + bodies[i])));
        off += bodies[i];
        EXPECT_EQ(owner.game.size(), i == 2 ? 1u : 0u) << i;
    }
    ASSERT_EQ(owner.game.size(), 1u);
    EXPECT_EQ(owner.game[0], whole);
    ASSERT_EQ(owner.transfers.size(), 3u) << "progress after each piece";
    EXPECT_FALSE(owner.transfers[0].outgoing);
    EXPECT_EQ(owner.transfers[1].position, 992u);
    EXPECT_EQ(owner.transfers[2].position, 1000u);
}

TEST_F(LargePackets, StreamProgressForFilesAndMaps) {
    for (uint8_t type : {0x10, 0x2A}) {
        SCOPED_TRACE(int(type));
        owner.transfers.clear();
        owner.game.clear();
        cSSPacket whole = Patterned(type, 600);
        whole.SetString(String("arena.lvl\0\0\0\0\0\0\0", 16), 1, 16);
        const int hidesBefore = owner.hides;
        link.Inject(StreamPiece(600, whole.SubPacket(0, 496)));
        link.Inject(StreamPiece(600, whole.SubPacket(496, 0)));
        ASSERT_EQ(owner.transfers.size(), 2u);
        EXPECT_EQ(owner.transfers[0].name, "arena.lvl");
        EXPECT_EQ(owner.transfers[0].type, type);
        EXPECT_EQ(owner.transfers[0].position, 496u);
        EXPECT_EQ(owner.transfers[0].range, 600u);
        EXPECT_EQ(owner.transfers[1].position, 600u);
        EXPECT_EQ(owner.hides, hidesBefore + 1);
        ASSERT_EQ(owner.game.size(), 1u);
        EXPECT_EQ(owner.game[0], whole);
    }
}

// A cut-off stream is kept when the next pieces announce the same total and
// discarded when they announce another; total 0 hands over at once.
TEST_F(LargePackets, StreamTotalsDecideWhatIsKept) {
    link.Inject(StreamPiece(10, {0x07, 1, 2, 3}));
    link.Inject(StreamPiece(6, {0x08, 1, 2}));  // another transfer: the 4 bytes go
    link.Inject(StreamPiece(6, {3, 4, 5}));
    ASSERT_EQ(owner.game.size(), 1u);
    EXPECT_EQ(owner.game[0], (cSSPacket{0x08, 1, 2, 3, 4, 5}));

    link.Inject(StreamPiece(8, {0x07, 1, 2}));
    link.Inject(StreamPiece(0, {0x09, 5}));
    ASSERT_EQ(owner.game.size(), 2u);
    EXPECT_EQ(owner.game[1], (cSSPacket{0x09, 5}));

    link.Inject(StreamPiece(0, {0x0A, 6}));
    ASSERT_EQ(owner.game.size(), 3u);
    EXPECT_EQ(owner.game[2], (cSSPacket{0x0A, 6}));
}

// Bytes of a chunked transfer cut by a reconnect stay and lead the next one.
TEST_F(LargePackets, ChunkBytesSurviveAReconnect) {
    link.Inject(ChunkPiece(false, {0x07, 1}));
    link.Inject({0x00, 0x07});  // server disconnect
    link.ServerForget();
    link.Tick(1501);
    link.AnswerKey();
    link.Inject(ChunkPiece(true, {2}));
    ASSERT_EQ(owner.game.size(), 1u);
    EXPECT_EQ(owner.game[0], (cSSPacket{0x07, 1, 2}));
}

TEST_F(LargePackets, StreamAnnouncingMoreThanTheBoundIsDropped) {
    const uint32_t tooBig = kMaxReassembly + 1;
    for (int i = 0; i < 3; ++i) link.Inject(StreamPiece(tooBig, Patterned(0x10, 400)));
    EXPECT_EQ(owner.CountStatus(kDropLine), 1u) << "one line for the whole transfer";
    EXPECT_TRUE(owner.game.empty());
    EXPECT_TRUE(owner.transfers.empty());

    // The next transfer is received normally.
    link.Inject(StreamPiece(3, {0x07, 1, 2}));
    ASSERT_EQ(owner.game.size(), 1u);
    EXPECT_EQ(owner.game[0], (cSSPacket{0x07, 1, 2}));

    // Exactly the bound is allowed.
    link.Inject(StreamPiece(kMaxReassembly, {0x07}));
    EXPECT_EQ(owner.CountStatus(kDropLine), 1u);
}

// Reassembled packets are not limited to 520 bytes, so large pieces go
// straight to the dispatcher here rather than through the socket.
TEST_F(LargePackets, ChunksPastTheBoundAreDropped) {
    const size_t half = kMaxReassembly / 2;
    link.conn.Dispatch(ChunkPiece(false, Patterned(0x07, half)));
    link.conn.Dispatch(ChunkPiece(false, Patterned(0x07, half)));  // exactly the bound: kept
    EXPECT_EQ(owner.CountStatus(kDropLine), 0u);
    link.conn.Dispatch(ChunkPiece(false, {1}));
    EXPECT_EQ(owner.CountStatus(kDropLine), 1u);
    link.conn.Dispatch(ChunkPiece(false, Patterned(0x07, 100)));
    link.conn.Dispatch(ChunkPiece(true, {0x07, 1}));  // ends the dropped transfer
    EXPECT_EQ(owner.CountStatus(kDropLine), 1u);
    EXPECT_TRUE(owner.game.empty());

    link.Inject(ChunkPiece(true, {0x07, 2}));
    ASSERT_EQ(owner.game.size(), 1u);
    EXPECT_EQ(owner.game[0], (cSSPacket{0x07, 2})) << "the accumulator starts empty again";
}

// A rebuilt packet can itself be a chunk or stream piece; it starts the next
// transfer in the (already emptied) accumulator instead of clobbering it.
TEST_F(LargePackets, ReassembledPieceFeedsTheSameAccumulator) {
    // A chunked transfer whose content is a chunk piece.
    link.Inject(ChunkPiece(false, {0x00, 0x08}));
    link.Inject(ChunkPiece(true, {0x07, 'h', 'i'}));
    EXPECT_TRUE(owner.game.empty());
    link.Inject(ChunkPiece(true, {'!'}));
    ASSERT_EQ(owner.game.size(), 1u);
    EXPECT_EQ(owner.game[0], (cSSPacket{0x07, 'h', 'i', '!'}));

    // A streamed transfer whose content is a stream piece of a new total.
    cSSPacket inner = StreamPiece(4, {0x07, 1});
    link.Inject(StreamPiece(uint32_t(inner.Size()), inner.SubPacket(0, 5)));
    link.Inject(StreamPiece(uint32_t(inner.Size()), inner.SubPacket(5, 0)));
    EXPECT_EQ(owner.game.size(), 1u);
    link.Inject(StreamPiece(4, {2, 3}));
    ASSERT_EQ(owner.game.size(), 2u);
    EXPECT_EQ(owner.game[1], (cSSPacket{0x07, 1, 2, 3}));

    // A chunk piece arriving whole inside a stream, and the other way round.
    link.Inject(StreamPiece(4, ChunkPiece(false, {0x07, 5})));
    EXPECT_EQ(owner.game.size(), 2u);
    link.Inject(ChunkPiece(true, {7}));
    ASSERT_EQ(owner.game.size(), 3u);
    EXPECT_EQ(owner.game[2], (cSSPacket{0x07, 5, 7}));
    link.Inject(ChunkPiece(true, StreamPiece(3, {0x07, 8})));
    EXPECT_EQ(owner.game.size(), 3u);
    link.Inject(StreamPiece(3, {9}));
    ASSERT_EQ(owner.game.size(), 4u);
    EXPECT_EQ(owner.game[3], (cSSPacket{0x07, 8, 9}));
}

}  // namespace
