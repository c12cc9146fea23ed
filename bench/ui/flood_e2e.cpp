// End to end under a flood: murmur-testzone sends public lines at a steady
// rate over UDP on 127.0.0.1 to the desktop client's main window with the
// real chat core, on whatever display Qt is given (flood_e2e.sh starts Xvfb).
// Prints the lines shown, the client's CPU time per line (utime + stime from
// /proc), how long after the zone's last line the view drew it, how late
// the event loop ran a timer at worst, and how long a line typed half way
// through (text in the input box, then Enter's command queued behind the
// flood's events) took to reach the zone.
//
//   ui_flood_e2e RATE SECONDS
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "chat/LineStore.h"
#include "config/Config.h"
#include "ui/ChatView.h"
#include "ui/InputBox.h"
#include "ui/MainWindow.h"
#include "ui/PlayerList.h"
#include "chat/Session.h"
#include "ui/UiIds.h"

namespace {

int64_t MonotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// user + system CPU seconds of this process.
double ProcessCpuSeconds() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char buffer[1024] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    // Fields after the command name, which is in parentheses and may hold blanks.
    const char* after = std::strrchr(buffer, ')');
    if (!after || n == 0) return 0;
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return 0;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Notes the paints of the chat view.
class cPaintWatch : public QObject {
public:
    std::function<void()> onPaint;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && onPaint) onPaint();
        return false;
    }
};

// Runs the event loop until done() or ms have passed. The loop sleeps
// between events (a 20 ms timer wakes it to look again), so the waiting
// costs the measured process nothing.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    look.start(20);
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: ui_flood_e2e RATE SECONDS\n");
        return 2;
    }
    const int rate = args[1].toInt(), seconds = args[2].toInt();
    const int total = rate * seconds;

    QProcess zone;
    QStringList zoneLines;
    QObject::connect(&zone, &QProcess::readyReadStandardOutput, [&] {
        while (zone.canReadLine()) zoneLines << QString::fromLatin1(zone.readLine()).trimmed();
    });
    zone.start(MURMUR_TESTZONE_PATH, {"--port", "0", "--timeout", "0"});
    auto zoneSaid = [&](const QString& pattern) {
        const QRegularExpression re(pattern);
        for (const QString& line : zoneLines)
            if (auto m = re.match(line); m.hasMatch()) return m;
        return QRegularExpressionMatch();
    };
    if (!zone.waitForStarted(10000) || !WaitFor([&] { return zoneSaid("^listening").hasMatch(); }, 10000)) {
        std::fprintf(stderr, "murmur-testzone did not start\n");
        return 1;
    }
    const int port = zoneSaid("^listening 127\\.0\\.0\\.1:(\\d+)").captured(1).toInt();

    QTemporaryDir dir;
    const String path(QDir(dir.path()).absolutePath().toStdString() + "/");
    cConfig config(path);
    config.SetName("FloodBench");
    config.SetZoneIP("127.0.0.1");
    config.SetZonePort(static_cast<uint16_t>(port));
    config.SetAutoConnect(1);
    cUIMain window(config, path, [&](cSessionEvents& ui) { return MakeSession(config, ui, path); });
    window.resize(900, 600);
    window.show();
    window.Start();
    if (!WaitFor([&] { return window.PlayerList()->Rows().FindPlayer("FloodBench") >= 0; }, 15000)) {
        std::fprintf(stderr, "the client did not enter the arena\n");
        return 1;
    }
    // The user is in the input box, as after a click into it.
    window.activateWindow();
    window.Input()->setFocus();
    WaitFor([] { return false; }, 500);  // the arena entry settles

    // The flood lines that reached the view, and when the last one was drawn.
    // (sscanf, not a regular expression: the counting should cost the
    // measured process next to nothing.)
    int shown = 0;
    int64_t lastDrawnAt = 0, lastInStoreAt = 0;
    uint64_t lastSerial = UINT64_MAX;
    QObject::connect(window.ChatView(), &cUIChatView::LinesAdded, [&](uint64_t first) {
        const cLineStore& lines = window.Core().Lines();
        for (uint64_t s = first; s < lines.NextSerial(); ++s) {
            const cChatLine* line = lines.Find(s);
            const char* at = line ? std::strstr(line->text.c_str(), "flood ") : nullptr;  // after the sender's name
            int n = 0, of = 0;
            if (!at || std::sscanf(at, "flood %d of %d:", &n, &of) != 2 || of != total) continue;
            ++shown;
            if (n == total) {
                lastSerial = s;
                lastInStoreAt = MonotonicMs();
            }
        }
    });
    cPaintWatch watch;
    int paints = 0;
    watch.onPaint = [&] {
        ++paints;
        if (lastDrawnAt == 0 && lastSerial != UINT64_MAX) lastDrawnAt = MonotonicMs();
    };
    window.ChatView()->viewport()->installEventFilter(&watch);

    // How late a 20 ms timer fires at worst: what a key press waits.
    int64_t worstLate = 0, expected = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const int64_t now = MonotonicMs();
        if (expected) worstLate = std::max(worstLate, now - expected);
        expected = now + 20;
    });

    const double cpuBefore = ProcessCpuSeconds();
    const int64_t start = MonotonicMs();
    zone.write(QString("flood %1 %2\n").arg(rate).arg(seconds).toLatin1());
    probe.start();
    // A line typed half way through: Enter's command goes through the event
    // queue, behind whatever the flood put there, as a key would.
    int64_t typedAt = 0;
    QTimer::singleShot(seconds * 500, &window, [&] {
        if (!window.Input()->hasFocus()) std::fprintf(stderr, "the input box has no focus: Enter would not send\n");
        window.Input()->setText("typed during the flood");
        typedAt = MonotonicMs();
        QMetaObject::invokeMethod(&window, [&] { window.RunKeyCommand(ui::kCmdSendLine); }, Qt::QueuedConnection);
    });
    const bool done = WaitFor([&] { return zoneSaid("^flood done").hasMatch() && lastDrawnAt != 0; },
                              seconds * 1000 + 120000);
    probe.stop();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const int64_t zoneDoneAt = zoneSaid("^flood done lines=\\d+ at=(\\d+)").captured(1).toLongLong();
    WaitFor([&] { return zoneSaid("text=typed during the flood").hasMatch(); }, 2000);
    // The zone stamps each chat line heard during the flood; the typed line
    // is the only chat the client sends then.
    const QRegularExpressionMatch heard = zoneSaid("^flood heard chat \\d+ at=(\\d+)");
    const QString typedWait = heard.hasMatch() && typedAt
                                  ? QString("reached the zone %1 ms after Enter").arg(heard.captured(1).toLongLong() - typedAt)
                                  : zoneSaid("text=typed during the flood").hasMatch() ? QString("reached the zone")
                                                                                       : QString("DID NOT reach the zone");

    std::printf("%d lines/s for %d s: %d sent, %d shown, CPU %.3f ms per line (%.2f s in %.1f s), "
                "lag at the end %lld ms (in the view's store after %lld ms), %.0f paints/s, event loop late at most %lld ms, typed line %s\n",
                rate, seconds, total, shown, shown ? cpu * 1000.0 / shown : 0.0, cpu, (MonotonicMs() - start) / 1000.0,
                done ? static_cast<long long>(lastDrawnAt - zoneDoneAt) : -1LL,
                static_cast<long long>(lastInStoreAt - zoneDoneAt), paints * 1000.0 / std::max<int64_t>(1, MonotonicMs() - start),
                static_cast<long long>(worstLate),
                typedWait.toLatin1().constData());
    if (qEnvironmentVariableIsSet("FLOOD_E2E_ZONE_LOG"))
        for (const QString& line : zoneLines) std::fprintf(stderr, "zone: %s\n", line.toLatin1().constData());
    zone.write("quit\n");
    if (!zone.waitForFinished(3000)) zone.kill();
    return done && shown == total ? 0 : 1;
}
