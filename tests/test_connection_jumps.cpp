// The connection with its idle ticks skipped. The clients sleep until
// NextDueMs, and the fuzz targets jump the clock to the tick at or after it
// (JumpTicks), so a due time reported too late would delay a resend or a
// reconnect in both and go unseen. Played tick by tick, every tick before
// the due time the connection last reported must be idle: nothing sent,
// nothing reported to the owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "support/ConnectionFixture.h"

namespace {

// What the owner has seen so far, in counts.
struct Seen {
    size_t status, game, transfers;
    int hides, keyExchanges, linkEndings, linkEnds, positions;
    bool operator==(const Seen&) const = default;
};

Seen Look(const cRecordingOwner& o) {
    return {o.status.size(), o.game.size(), o.transfers.size(), o.hides, o.keyExchanges, o.linkEndings, o.linkEnds,
            o.positions};
}

class cRun {
public:
    explicit cRun(bool jump) : jump_(jump) {}

    cLinkHarness& Link() { return link_; }
    void Ticks(int n) {
        if (jump_) {
            updates_ += JumpTicks(link_.clock, link_.conn, uint32_t(n));
            return;
        }
        for (int i = 0; i < n; ++i) {
            const uint32_t due = link_.conn.NextDueMs();
            const Seen before = Look(owner_);
            link_.TakeRaw();
            link_.Tick();
            ++updates_;
            sent_ += link_.pipe.toPeer.size();
            if (int32_t(link_.clock.NowMs() - due) < 0) {
                EXPECT_TRUE(link_.pipe.toPeer.empty()) << "sent at " << link_.clock.NowMs() << " ms, due " << due;
                EXPECT_EQ(Look(owner_), before) << "at " << link_.clock.NowMs() << " ms, due " << due;
            }
        }
    }
    uint32_t Updates() const { return updates_; }
    size_t SentOnTicks() const { return sent_; }

private:
    bool jump_;
    cRecordingOwner owner_;
    cLinkHarness link_{owner_};
    uint32_t updates_ = 0;
    size_t sent_ = 0;
};

// A step of a script: something the zone or the game layer does, then ticks.
struct Step {
    std::function<void(cLinkHarness&)> act;
    int ticks;
};

// Plays the script on run.
void Play(cRun& run, const std::vector<Step>& script) {
    for (const Step& s : script) {
        if (s.act) s.act(run.Link());
        run.Ticks(s.ticks);
    }
}

void Establish(cLinkHarness& l) { l.Establish(); }
void SendThree(cLinkHarness& l) {
    for (uint8_t t : {0x07, 0x08, 0x09}) l.conn.SendReliable(Patterned(t, 40));
}

TEST(ConnectionJumps, TicksBeforeTheDueTimeAreIdle) {
    struct Case {
        const char* what;
        std::vector<Step> script;
    } cases[] = {
        {"unacknowledged packets are resent", {{Establish, 0}, {SendThree, 3000}}},
        {"resends after a measured round trip",
         {{Establish, 50},
          {[](cLinkHarness& l) { l.Inject(core::SyncResponse(l.clock.Hundredths() - 7, 0)); }, 0},
          {SendThree, 500},
          {[](cLinkHarness& l) { l.Inject(core::Ack(1)); }, 500}}},
        {"a stream pumped, partly acknowledged",
         {{Establish, 0},
          {[](cLinkHarness& l) {
               l.conn.SendPacket(Patterned(0x20, 496 * 12));
               l.conn.SwitchJob(cSSConnection::kStreamJob, true);
           },
           37},
          {[](cLinkHarness& l) {
               for (uint32_t id = 0; id < 5; ++id) l.Inject(core::Ack(id));
           },
           600}}},
        {"silence in the arena, then the reconnects",
         {{Establish, 101}, {[](cLinkHarness& l) { l.conn.SetInArena(true); }, 6000}}},
        {"a zone that never answers", {{[](cLinkHarness& l) { l.conn.Connect(); }, 6100}}},
        {"the zone ends the link",
         {{Establish, 30}, {[](cLinkHarness& l) { l.Inject(cSSPacket{0x00, 0x07}); }, 3200}}},
        {"position and sync jobs at arena periods",
         {{Establish, 0},
          {[](cLinkHarness& l) {
               l.conn.SetPositionPeriod(4 * 25);
               l.conn.SwitchJob(cSSConnection::kPositionJob, true);
               l.conn.SwitchJob(cSSConnection::kSyncJob, true);
           },
           2500},
          {[](cLinkHarness& l) { l.conn.SetPositionPeriod(4 * 3); }, 100},
          {[](cLinkHarness& l) { l.conn.SetPositionPeriod(-4); }, 20}}},
        {"the clock set back and moved on",
         {{Establish, 0},
          {SendThree, 5},
          {[](cLinkHarness& l) { l.clock.Set(l.clock.NowMs() - 5000); }, 900},
          {[](cLinkHarness& l) { l.clock.Advance(100000); }, 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cRun stepped(false), jumped(true);
        Play(stepped, c.script);
        Play(jumped, c.script);
        EXPECT_GT(stepped.SentOnTicks(), 0u) << "the ticks have work to do";
        EXPECT_LE(jumped.Updates() * 10, stepped.Updates()) << "jumping skips the idle ticks";
    }
}

// A run woken only when something is due must put the same datagrams on
// the wire at the same times as one stepped every tick. The statistics job
// wakes the connection off the resend job's rhythm; a resend then must
// still wait for the resend job's own run.
TEST(ConnectionJumps, ResendsLeaveWhenSteppingWouldSendThem) {
    using Timeline = std::vector<std::pair<uint32_t, size_t>>;  // when, how many bytes
    auto play = [](bool jump) {
        cRecordingOwner owner;
        cLinkHarness link(owner);
        link.Establish();
        link.Tick(23);  // the resend job's rhythm and the statistics job's apart
        for (uint8_t t : {0x07, 0x08, 0x09}) link.conn.SendReliable(Patterned(t, 40 + t));
        link.TakeRaw();
        Timeline sent;
        const uint32_t end = link.clock.NowMs() + 12'000;
        while (int32_t(link.clock.NowMs() - end) < 0) {
            if (jump) {
                const int32_t wait = int32_t(link.conn.NextDueMs() - link.clock.NowMs());
                const uint32_t left = end - link.clock.NowMs();
                link.clock.Advance(std::min(left, wait <= 10 ? 10u : (uint32_t(wait) + 9) / 10 * 10));
                link.conn.Update();
            } else {
                link.Tick();
            }
            for (const cSSPacket& p : link.TakeRaw()) sent.emplace_back(link.clock.NowMs(), p.Size());
        }
        return sent;
    };
    const Timeline stepped = play(false), jumped = play(true);
    EXPECT_GE(stepped.size(), 30u) << "resends for twelve seconds";
    EXPECT_EQ(jumped, stepped);
}

}  // namespace
