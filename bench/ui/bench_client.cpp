// The whole client: start-up to the first painted window, and the CPU a
// connected, idle client spends on its 10 ms timer.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include "BenchSupport.h"
#include "UiFakes.h"
#include "ui/ChatView.h"
#include "ui/MainWindow.h"
#include "ui/PlayerList.h"

namespace {

// Notes the first paint of a widget.
class cPaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

void Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

// From constructing the window (with the real chat core) to its first paint.
static void BM_StartupToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        cTempConfig temp;
        QElapsedTimer clock;
        clock.start();
        cUIMain window(temp.config, temp.path, [&](cSessionEvents& ui) { return MakeSession(temp.config, ui, temp.path); });
        cPaintWatch watch;
        window.ChatView()->viewport()->installEventFilter(&watch);
        window.show();
        window.Start();
        while (!watch.painted && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        window.ChatView()->viewport()->removeEventFilter(&watch);
    }
}
BENCHMARK(BM_StartupToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A client logged into the test zone, doing nothing for a few seconds:
// the share of one core it uses (counter cpu_percent, well under 1).
static void BM_IdleCpuWhileConnected(benchmark::State& state) {
    QProcess zone;
    zone.start(MURMUR_TESTZONE_PATH, {"--port", "0", "--timeout", "0"});
    if (!zone.waitForStarted(10000) || !zone.waitForReadyRead(10000)) {
        state.SkipWithError("murmur-testzone did not start");
        return;
    }
    const QString first = QString::fromLatin1(zone.readLine());
    const int port = QRegularExpression("listening 127\\.0\\.0\\.1:(\\d+)").match(first).captured(1).toInt();
    cTempConfig temp;
    temp.config.SetName("IdleBench");
    temp.config.SetZoneIP("127.0.0.1");
    temp.config.SetZonePort(static_cast<uint16_t>(port));
    temp.config.SetAutoConnect(1);
    cUIMain window(temp.config, temp.path, [&](cSessionEvents& ui) { return MakeSession(temp.config, ui, temp.path); });
    window.show();
    window.Start();
    QElapsedTimer entered;
    entered.start();
    while (window.PlayerList()->Rows().FindPlayer("IdleBench") < 0 && entered.elapsed() < 15000) Spin(20);
    if (window.PlayerList()->Rows().FindPlayer("IdleBench") < 0) {
        state.SkipWithError("the client did not enter the arena");
        return;
    }
    Spin(500);  // let the arena entry settle
    for (auto _ : state) {
        const double cpu = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        Spin(static_cast<int>(state.range(0)));
        const double used = CpuSeconds() - cpu;
        state.counters["cpu_percent"] = 100.0 * used / (wall.nsecsElapsed() / 1e9);
        state.SetIterationTime(wall.nsecsElapsed() / 1e9);
    }
    zone.write("quit\n");
    if (!zone.waitForFinished(3000)) zone.kill();
}
BENCHMARK(BM_IdleCpuWhileConnected)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
