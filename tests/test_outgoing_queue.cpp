// Typed and pasted lines leave at a pace zones accept: a burst at once, then
// one line per interval; the queue is bounded, visible and can be emptied;
// the client's own commands and the arena-entry auto-commands never wait.
#include <gtest/gtest.h>

#include "chat/OutgoingQueue.h"
#include "support/ZoneSession.h"

namespace {

constexpr uint32_t kBurst = cOutgoingQueue::kBurst;
constexpr uint32_t kInterval = cOutgoingQueue::kIntervalMs;

// When each of n lines pushed at time 0 may leave, stepping 1 ms at a time.
std::vector<uint32_t> Departures(cOutgoingQueue& q, size_t n, uint32_t start) {
    for (size_t i = 0; i < n; ++i) q.Push({String::Format("%zu", i), String(), true});
    std::vector<uint32_t> out;
    cOutgoingQueue::Item item;
    for (uint32_t t = start; out.size() < n; ++t) {
        while (q.TakeDue(t, item)) out.push_back(t - start);
        if (t - start > 100000) break;
    }
    return out;
}

}  // namespace

TEST(OutgoingQueue, BurstThenOneLinePerInterval) {
    cOutgoingQueue q;
    auto times = Departures(q, 8, 5000);
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 0, 0, 0, kInterval, 2 * kInterval, 3 * kInterval, 4 * kInterval}));
    // Quiet long enough, the full burst is there again.
    EXPECT_EQ(Departures(q, 5, 5000 + 4 * kInterval + kBurst * kInterval),
              (std::vector<uint32_t>{0, 0, 0, 0, kInterval}));
}

TEST(OutgoingQueue, WaitTimesBoundAndClear) {
    cOutgoingQueue q;
    EXPECT_EQ(q.MsUntilDue(0), -1) << "nothing waits";
    for (size_t i = 0; i < cOutgoingQueue::kMaxWaiting; ++i) ASSERT_TRUE(q.Push({"x", String(), true}));
    EXPECT_FALSE(q.Push({"one too many", String(), true}));
    cOutgoingQueue::Item item;
    for (uint32_t i = 0; i < kBurst; ++i) ASSERT_TRUE(q.TakeDue(100, item));
    EXPECT_FALSE(q.TakeDue(100, item));
    EXPECT_EQ(q.MsUntilDue(100), kInterval);
    EXPECT_EQ(q.MsUntilDue(100 + kInterval - 1), 1);
    EXPECT_EQ(q.MsUntilDue(100 + kInterval), 0);
    EXPECT_EQ(q.Clear(), cOutgoingQueue::kMaxWaiting - kBurst);
    EXPECT_EQ(q.Waiting(), 0u);
}

TEST(OutgoingQueue, APaceFromBeforeTheClockWrappedDoesNotBlock) {
    cOutgoingQueue q;
    cOutgoingQueue::Item item;
    for (uint32_t i = 0; i < kBurst; ++i) {
        q.Push({"x", String(), true});
        ASSERT_TRUE(q.TakeDue(1000, item));
    }
    // About 25 days later the 32-bit millisecond clock has gone all the way
    // round and stands just behind the old pace.
    q.Push({"later", String(), true});
    EXPECT_EQ(q.MsUntilDue(1000 + 0x80000000u + 5), 0);
    EXPECT_TRUE(q.TakeDue(1000 + 0x80000000u + 5, item));
}

// --- the chat core against the test zone

class Pacing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(s.EnterArena()); s.log.lines.clear(); s.ui.Reset(); }

    // A paste as murmur-cli sees one: many lines submitted at once.
    void Paste(size_t n, const char* format = "line %zu") {
        for (size_t i = 0; i < n; ++i) s.core->SubmitLine(String::Format(format, i), String());
        s.Deliver();
    }
    size_t ChatsAtZone() const { return s.log.Count("chat "); }

    cZoneSession s;
};

TEST_F(Pacing, APasteOfAThousandLinesArrivesInOrderAtThePace) {
    Paste(1000);
    EXPECT_EQ(ChatsAtZone(), kBurst) << "the burst goes at once";
    EXPECT_EQ(s.core->OutgoingWaiting(), 1000 - kBurst);
    // Never faster than the pace: after n more intervals, n more lines.
    for (uint32_t n = 1; n <= 20; ++n) {
        s.RunFor(kInterval);
        EXPECT_EQ(ChatsAtZone(), kBurst + n);
    }
    s.RunFor((1000 - kBurst - 20) * kInterval + 1000);
    std::vector<std::string> texts = s.log.ChatTexts();
    ASSERT_EQ(texts.size(), 1000u);
    for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(texts[i], "line " + std::to_string(i));
    EXPECT_EQ(s.log.Count("flood "), 0u) << "the zone never shut the client up";
    EXPECT_EQ(s.core->OutgoingWaiting(), 0u);
    EXPECT_EQ(s.ui.waiting.back(), 0u) << "the front end saw the queue empty";
}

TEST_F(Pacing, WithoutThePaceTheZoneShutsTheClientUp) {
    // What a paste did before: every line sent at once. The zone's flood rule
    // (the one the pace is chosen for) mutes the sender.
    for (int i = 0; i < 12; ++i) s.core->SendChatLine(String::Format("burst %d", i), String(), false);
    s.Deliver();
    EXPECT_EQ(s.log.Count("flood 1 shutup"), 1u);
    const std::vector<String> shown = s.ui.Texts();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), String("You have been shut up for 60 seconds for flooding.")), 1);
}

TEST_F(Pacing, ClientCommandsDuringAPasteAreAnsweredAtOnce) {
    Paste(50);
    s.ui.Reset();
    s.core->SubmitLine("?msgstats", String());
    EXPECT_EQ(s.ui.Texts().front(), "Public Chat is Enabled");
    EXPECT_EQ(ChatsAtZone(), kBurst);
}

TEST_F(Pacing, FlushStopsTheRest) {
    Paste(50);
    s.RunFor(3 * kInterval);
    ASSERT_EQ(ChatsAtZone(), kBurst + 3);
    s.ui.Reset();
    EXPECT_EQ(s.core->FlushOutgoing(), 50 - kBurst - 3);
    EXPECT_EQ(s.ui.Texts(), std::vector<String>{String::Format("%u waiting lines dropped.", 50 - kBurst - 3)});
    EXPECT_EQ(s.ui.waiting.back(), 0u);
    s.RunFor(10 * kInterval);
    EXPECT_EQ(ChatsAtZone(), kBurst + 3);
}

TEST_F(Pacing, LinesPastTheBoundAreDroppedWithOneLine) {
    const size_t extra = 96;
    Paste(kBurst + cOutgoingQueue::kMaxWaiting + extra);
    s.Step();
    size_t dropLines = 0;
    for (const String& t : s.ui.Texts()) dropLines += t.StartsWith("96 lines dropped: at most 1000 lines wait to be sent.");
    EXPECT_EQ(dropLines, 1u);
    EXPECT_EQ(s.core->OutgoingWaiting(), cOutgoingQueue::kMaxWaiting);
}

TEST_F(Pacing, AutoCommandsOnArenaEntryDoNotWaitBehindAPaste) {
    s.config.SetAutoCommands("?arena/hello from the auto-commands");
    Paste(30);
    s.log.lines.clear();
    s.core->RunClientCommand("?go 2", String());
    for (int i = 0; i < 100 && s.log.Count("chat ") < 2; ++i) s.Step();
    std::vector<std::string> texts = s.log.ChatTexts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "?arena");
    EXPECT_EQ(texts[1], "hello from the auto-commands");
}

TEST_F(Pacing, AnIdleClientAloneInAnArenaStaysConnected) {
    // 75 s of nothing: the zone's keep-alive keeps the silence check quiet.
    s.ui.Reset();
    s.RunFor(75000);
    for (const String& t : s.ui.Texts()) EXPECT_FALSE(t.StartsWith("WARNING: No Data")) << t.str();
    EXPECT_EQ(s.log.Count("disconnect"), 0u);
    EXPECT_TRUE(s.core->Connection().InArena());
}
