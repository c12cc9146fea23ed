// End to end: the desktop client's main window with the real chat core
// connects to murmur-testzone over UDP on 127.0.0.1, enters the arena,
// shows a remote player in the list and that player's chat in its colour,
// and a typed line reaches the zone.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "UiFakes.h"
#include "ui/ChatView.h"
#include "ui/InputBox.h"
#include "ui/MainWindow.h"
#include "ui/PlayerList.h"
#include "ui/UiIds.h"

namespace {

// Every wait below, whether on the zone or on the window, gives up after 20000 ms.
constexpr int kWaitMs = 20000;

// The test zone as a child process; its event lines are collected as they come.
class cTestZone {
public:
    bool Start() {
        // Output arrives in chunks of any size, so bytes gather in buffer_. Only complete lines,
        // without their newline, move to lines_, and a partial line at the end waits for the next
        // chunk.
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            buffer_ += process_.readAllStandardOutput();
            int nl;
            while ((nl = buffer_.indexOf('\n')) >= 0) {
                lines_ << QString::fromLatin1(buffer_.left(nl));
                buffer_.remove(0, nl + 1);
            }
        });
        // Only standard output is parsed; the zone's standard error goes straight to the test's
        // own.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The port is passed as 0, so the test learns the real port only from the zone's
        // "listening" line.
        process_.start(MURMUR_TESTZONE_PATH, {"--port", "0", "--timeout", "30"});
        return process_.waitForStarted(kWaitMs);
    }
    ~cTestZone() {
        if (process_.state() != QProcess::NotRunning) {
            Command("quit");
            // A zone that has not quit within three seconds is killed, and the second wait
            // collects its exit.
            if (!process_.waitForFinished(3000)) process_.kill();
            process_.waitForFinished(3000);
        }
    }
    void Command(const QString& line) { process_.write((line + "\n").toLatin1()); }
    // The first event line matching the pattern (empty when none yet).
    QRegularExpressionMatch Find(const QString& pattern) const {
        // Lines are kept for the whole run, so the earliest matching line wins even after later
        // events.
        const QRegularExpression re(pattern);
        for (const QString& line : lines_) {
            QRegularExpressionMatch m = re.match(line);
            if (m.hasMatch()) return m;
        }
        return {};
    }
    bool Has(const QString& pattern) const { return Find(pattern).hasMatch(); }
    QString Dump() const { return lines_.join('\n'); }

private:
    QProcess process_;
    QByteArray buffer_;
    QStringList lines_;
};

bool ViewHasLine(cUIMain& window, const String& text, uint32_t* colour) {
    // Scans from the newest line backwards, so the colour reported is that of the latest copy of
    // the text. The i-- > 0 form also ends cleanly when LineCount is 0.
    for (size_t i = window.LineCount(); i-- > 0;)
        if (window.LineText(i) == text) {
            *colour = window.LineColour(i);
            return true;
        }
    return false;
}

}  // namespace

class GuiEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void chatsWithTheTestZone() {
        cTestZone zone;
        QVERIFY(zone.Start());
        QTRY_VERIFY_WITH_TIMEOUT(zone.Has("^listening 127\\.0\\.0\\.1:\\d+"), kWaitMs);
        const int port = zone.Find("^listening 127\\.0\\.0\\.1:(\\d+)").captured(1).toInt();

        cTempConfig temp;
        temp.config.SetName("GuiTester");
        temp.config.SetPassword("secret");
        temp.config.SetZoneIP("127.0.0.1");
        temp.config.SetZonePort(static_cast<uint16_t>(port));
        temp.config.SetAutoConnect(1);
        // The window builds its session through this factory, from the same temporary config and
        // path.
        cUIMain window(temp.config, temp.path,
                       [&](cSessionEvents& ui) { return MakeSession(temp.config, ui, temp.path); });
        window.show();
        window.activateWindow();
        // AutoConnect is set, so Start alone is enough for the zone to report the client entering
        // arena 1.
        window.Start();

        QTRY_VERIFY2_WITH_TIMEOUT(zone.Has("^arena 1 "), qPrintable(zone.Dump()), kWaitMs);
        QVERIFY(window.WatchedDescriptor() >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(window.PlayerList()->Rows().FindPlayer("GuiTester") >= 0, kWaitMs);

        // The zone adds a remote player, and the test reads that player's id from the zone's own
        // event line.
        zone.Command("player add Ava 0 0");
        QTRY_VERIFY2_WITH_TIMEOUT(zone.Has("^player \\d+ added name=Ava"), qPrintable(zone.Dump()), kWaitMs);
        const QString avaId = zone.Find("^player (\\d+) added name=Ava").captured(1);
        QTRY_VERIFY_WITH_TIMEOUT(window.PlayerList()->Rows().FindPlayer("Ava") >= 0, kWaitMs);

        zone.Command(QString("chat 2 %1 hello from ava").arg(avaId));
        uint32_t colour = 0;
        QTRY_VERIFY_WITH_TIMEOUT(ViewHasLine(window, "      Ava> hello from ava", &colour), kWaitMs);
        // A kind 2 chat shows in the public colour, and the kind 3 chat below shows in the team
        // colour.
        QCOMPARE(colour, temp.config.Color(PublicColor));

        zone.Command(QString("chat 3 %1 team words").arg(avaId));
        QTRY_VERIFY_WITH_TIMEOUT(ViewHasLine(window, "      Ava> team words", &colour), kWaitMs);
        QCOMPARE(colour, temp.config.Color(TeamColor));

        // A typed line goes out on Enter and is echoed in the public colour.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Key presses reach the input box only while the window is active and the box has focus.
        window.Input()->setFocus();
        QTest::keyClicks(window.Input(), "hi there");
        QTest::keyClick(window.Input(), Qt::Key_Return);
        // A typed line goes out as kind 2 with target 0.
        QTRY_VERIFY2_WITH_TIMEOUT(zone.Has("^chat 1 kind=2 target=0 text=hi there$"), qPrintable(zone.Dump()),
                                  kWaitMs);
        QVERIFY(ViewHasLine(window, "      GuiTester> hi there", &colour));
        QCOMPARE(colour, temp.config.Color(PublicColor));

        // A private line to the selected player.
        window.PlayerList()->SelectRow(window.PlayerList()->Rows().FindPlayer("Ava"));
        // With Ava selected, a line starting with "/" goes to that player as kind 5, and the slash
        // is stripped from the text the zone receives.
        window.Input()->SetText("/psst");
        // RunKeyCommand runs the send command directly, without any key press.
        window.RunKeyCommand(ui::kCmdSendLine);
        QTRY_VERIFY2_WITH_TIMEOUT(zone.Has(QString("^chat 1 kind=5 target=%1 text=psst$").arg(avaId)),
                                  qPrintable(zone.Dump()), kWaitMs);

        zone.Command("player remove Ava");
        // Removing the player on the zone also takes it out of the window's list.
        QTRY_VERIFY_WITH_TIMEOUT(window.PlayerList()->Rows().FindPlayer("Ava") < 0, kWaitMs);
    }
};

QTEST_MAIN(GuiEndToEndTest)
#include "test_gui_e2e.moc"
