// The chat view under load, in process: lines added to the line store in
// batches as a busy arena delivers them, each batch drawn once; and memory
// over a long (simulated) session. The end-to-end flood benchmark
// (flood_e2e.sh) measures what the user waits for over the real UDP path.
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

void AddLine(cLineStore& store, int i) {
    store.Add(String("[12:34] "), 0x00FFFFFF, ChatLine(i), kColours[i % 6], uint16_t(i % 11));
}

// An 800x600 window whose chat view shows a store filled to its bound.
struct cFullView {
    QWidget holder;
    cLineStore store;
    cUIChatView view{&holder};
    int next = 0;  // the number of the next line

    cFullView() {
        holder.resize(800, 600);
        view.SetStore(&store);
        view.setGeometry(0, 0, 600, 555);
        holder.show();
        while (store.Characters() < cLineStore::kMaxCharacters - 200) AddLine(store, next++);
        view.Refresh();
    }
};

}  // namespace

// A batch of lines (the argument) into a full store, then one refresh and one
// paint of an 800x600 window: the cost of a line in a flood.
static void BM_BatchIntoFullView(benchmark::State& state) {
    cFullView full;
    cLineStore& store = full.store;
    cUIChatView& view = full.view;
    int& i = full.next;
    view.viewport()->repaint();
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int n = 0; n < batch; ++n) AddLine(store, i++);
        view.LinesChanged();
        view.Refresh();
        view.viewport()->repaint();
    }
    state.counters["cached_layouts"] = double(view.CachedLayouts());
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_BatchIntoFullView)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// Scrolled up a page while lines arrive: the view keeps its lines and its
// cost does not grow with what it holds.
static void BM_BatchWhileScrolledUp(benchmark::State& state) {
    cFullView full;
    cLineStore& store = full.store;
    cUIChatView& view = full.view;
    int& i = full.next;
    view.ScrollToLine(store.FirstSerial() + store.Size() / 2);
    for (auto _ : state) {
        for (int n = 0; n < 20; ++n) AddLine(store, i++);
        view.LinesChanged();
        view.Refresh();
        view.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_BatchWhileScrolledUp)->Unit(benchmark::kMicrosecond);

// An hour of a busy arena (a line a second, links included, plus players
// coming and going), simulated three times over: once the store is full,
// resident memory stays where it was after the first hour.
static void BM_ResidentMemoryOverChatHours(benchmark::State& state) {
    for (auto _ : state) {
        cTempConfig temp;
        cFakeCore* core = nullptr;
        cUIMain window(temp.config, temp.path, [&](cSessionEvents& ui) {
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
                core->AddLine(ChatLine(i), uint16_t(i % 11), true);
                if (s % 20 == 0) window.ListAddPlayer(String::Format("Visitor%d", i), uint16_t(i % 7), (i & 1) != 0);
                if (s % 20 == 10) window.ListRemovePlayer(String::Format("Visitor%d", i - 10));
                if (s % 100 == 0) window.ChatView()->Refresh(), QCoreApplication::processEvents();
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
