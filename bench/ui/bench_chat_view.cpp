// The chat view under load: appending coloured lines with trimming, the cost
// of one line as the view fills, and memory over a long (simulated) session.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "BenchSupport.h"
#include "UiFakes.h"
#include "ui/ChatView.h"
#include "ui/MainWindow.h"
#include "ui/PlayerList.h"

namespace {

constexpr uint32_t kColours[] = {0x0000FF00, 0x00FFA0A0, 0x0000FFFF, 0x000000FF, 0x000080FF, 0x00FFFFFF};

String ChatLine(int i) {
    return String::Format("      Player%03d> message number %d with a link http://example.org/%d and some words", i % 300,
                          i, i);
}

// Trimming holds the view near 50000 characters, so a fill aims at most there.
void FillTo(cUIChatView& view, int characters) {
    for (int i = 0; view.Length() < characters && i < 100000; ++i)
        view.Append(ChatLine(i), kColours[i % 6], uint16_t(i % 11), true);
}

}  // namespace

// 10,000 coloured lines into a shown view, trimming as it goes.
static void BM_Append10000ColouredLines(benchmark::State& state) {
    for (auto _ : state) {
        QWidget holder;
        holder.resize(800, 600);
        cUIChatView view(&holder);
        view.setGeometry(0, 0, 600, 555);
        holder.show();
        view.Pad();
        for (int i = 0; i < 10000; ++i) view.Append(ChatLine(i), kColours[i % 6], uint16_t(i % 11), true);
        benchmark::DoNotOptimize(view.Length());
        state.counters["final_chars"] = view.Length();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Append10000ColouredLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// One line appended to a view already holding N characters: trimming keeps
// the cost flat once the view is full (compare the rows).
static void BM_AppendOneLineAtFill(benchmark::State& state) {
    QWidget holder;
    holder.resize(800, 600);
    cUIChatView view(&holder);
    view.setGeometry(0, 0, 600, 555);
    holder.show();
    FillTo(view, static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        view.Append(ChatLine(i), kColours[i % 6], uint16_t(i % 11), true);
        ++i;
    }
    state.counters["chars"] = view.Length();
    state.SetItemsProcessed(state.iterations());
}
// The first rows stay below the trimming point for their few hundred lines.
BENCHMARK(BM_AppendOneLineAtFill)
    ->Arg(0)->Arg(12500)->Arg(25000)->Arg(37500)->Arg(50000)
    ->Iterations(300)->Unit(benchmark::kMicrosecond);

// An hour of a busy arena (a line a second, links included, plus players
// coming and going), simulated three times over: once the view is full,
// resident memory stays where it was after the first hour.
static void BM_ResidentMemoryOverChatHours(benchmark::State& state) {
    for (auto _ : state) {
        cTempConfig temp;
        cFakeCore* core = nullptr;
        cUIMain window(temp.config, temp.path, [&](cChatUI& ui) {
            auto fake = std::make_unique<cFakeCore>(temp.config, ui);
            core = fake.get();
            return fake;
        });
        window.show();
        window.Start();
        window.NetworkTimer().stop();
        auto hour = [&](int base) {
            for (int s = 0; s < 3600; ++s) {
                const int i = base + s;
                window.AppendText(ChatLine(i), kColours[i % 6], uint16_t(i % 11), true);
                if (s % 20 == 0) window.ListAddPlayer(String::Format("Visitor%d", i), uint16_t(i % 7), (i & 1) != 0);
                if (s % 20 == 10) window.ListRemovePlayer(String::Format("Visitor%d", i - 10));
                if (s % 100 == 0) QCoreApplication::processEvents();
            }
            QCoreApplication::processEvents();
        };
        hour(0);
        const long afterFirst = ResidentKb();
        hour(3600);
        const long afterSecond = ResidentKb();
        hour(7200);
        const long afterThird = ResidentKb();
        state.counters["rss_hour1_kb"] = double(afterFirst);
        state.counters["rss_hour2_kb"] = double(afterSecond);
        state.counters["rss_hour3_kb"] = double(afterThird);
        state.counters["growth_hour2_to_3_kb"] = double(afterThird - afterSecond);
        benchmark::DoNotOptimize(core);
    }
}
BENCHMARK(BM_ResidentMemoryOverChatHours)->Unit(benchmark::kMillisecond)->Iterations(1);
