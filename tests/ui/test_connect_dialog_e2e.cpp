// A newcomer gets connected: from an empty program directory, "Connect to a
// zone" lists the zones of a directory server (murmur-testzone in its
// directory mode), refuses an empty name at the field, and with a zone
// picked and a name typed, saves them and logs into the zone over UDP. A
// directory that never answers is reported within the timeout.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>

#include "UiFakes.h"
#include "ui/ConnectDialog.h"
#include "ui/MainWindow.h"
#include "ui/PlayerList.h"
#include "zonelist/dialog/ZoneFetcher.h"

namespace {

// Upper bound in milliseconds for every wait in this test: the child starting, its port being
// announced, zone rows appearing, the login line and the player list row.
constexpr int kWaitMs = 20000;

// murmur-testzone as a child; its event lines are collected as they come.
class cServer {
public:
    // The output handler is connected before the process starts, so no early line is lost. The
    // child gets port 0, so the real port is read back from its "listening" line. Start fails
    // unless the process starts and Port() turns nonzero within kWaitMs.
    bool Start(const QStringList& args) {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            while (process_.canReadLine()) lines_ << QString::fromLatin1(process_.readLine()).trimmed();
        });
        process_.start(MURMUR_TESTZONE_PATH, QStringList{"--port", "0", "--timeout", "30"} + args);
        // qWaitFor keeps the event loop running, which lets the readyRead handler fill lines_
        // while Port() is polled.
        return process_.waitForStarted(kWaitMs) && QTest::qWaitFor([this] { return Port() != 0; }, kWaitMs);
    }
    // The child is asked to quit through its stdin and is killed if it has not exited after 3 s.
    // The second wait keeps the QProcess from being destroyed while the child still runs.
    ~cServer() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.write("quit\n");
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(3000);
    }
    // Returns true if any collected line matches. The pattern is not anchored unless it starts
    // with ^, as the login check below does.
    bool Has(const QString& pattern) const {
        const QRegularExpression re(pattern);
        for (const QString& line : lines_)
            if (re.match(line).hasMatch()) return true;
        return false;
    }
    int Port() const {
        const QRegularExpression re("^listening 127\\.0\\.0\\.1:(\\d+)");
        for (const QString& line : lines_)
            if (auto m = re.match(line); m.hasMatch()) return m.captured(1).toInt();
        return 0;
    }
    // Used as the failure message, so a failed login check shows everything the server printed.
    QString Dump() const { return lines_.join('\n'); }

private:
    QProcess process_;
    // Trimmed output lines in arrival order; the list only grows.
    QStringList lines_;
};

}  // namespace

class ConnectDialogTest : public QObject {
    Q_OBJECT
private slots:
    void newcomerReachesAZoneFromAnEmptyDirectory() {
        cServer zone;
        QVERIFY(zone.Start({}));
        QTemporaryDir listDir;
        QFile list(listDir.path() + "/zones.txt");
        QVERIFY(list.open(QIODevice::WriteOnly));
        // Two tab-separated entries. "Zeta Zone" comes first in the file but must sort second:
        // compared without case, 'l' precedes 'z', while byte order would put 'Z' (0x5A) before
        // 'l' (0x6C). The picked zone carries the live zone server's port.
        list.write(QString("Zeta Zone\t127.0.0.1\t1\t3\t0\t0\tnot this one\n"
                           "local test zone\t127.0.0.1\t%1\t5\t1\t0\tthe one to pick\n")
                       .arg(zone.Port())
                       .toLatin1());
        list.close();
        cServer directory;
        // The second server instance runs in directory mode and serves the file written above.
        QVERIFY(directory.Start({"--directory", list.fileName()}));

        QTemporaryDir programDir;
        // The program directory is new and empty. The path keeps a trailing slash because files
        // are named by appending to it.
        const String path(QDir(programDir.path()).absolutePath().toStdString() + "/");
        cConfig config(path);
        // The factory builds a real session over the same config and directory, so the login
        // really crosses UDP to the zone server.
        cUIMain window(config, path, [&](cSessionEvents& ui) { return MakeSession(config, ui, path); });
        // Points the dialog's zone list at the directory server only.
        window.SetDirectoryServers({QString("127.0.0.1:%1").arg(directory.Port())});
        window.show();
        window.Start();

        bool connected = false;
        // OpenConnectDialog's return value is stored while the second lambda drives the dialog it
        // shows.
        WithNextDialog([&] { connected = window.OpenConnectDialog(); }, [&](QWidget* dialog) {
            auto* rows = dialog->findChild<QTreeWidget*>("ZoneRows");
            // Rows arrive asynchronously from the directory, so the test waits for both.
            QVERIFY(QTest::qWaitFor([&] { return rows->topLevelItemCount() == 2; }, kWaitMs));
            // Sorted by name, any letter case.
            QCOMPARE(rows->topLevelItem(0)->text(0), QString("local test zone"));
            QVERIFY(dialog->findChild<QLabel*>("ZoneListStatus")->text().startsWith("2 zones from 127.0.0.1:"));
            rows->topLevelItem(0)->setSelected(true);
            auto* name = dialog->findChild<QLineEdit*>("Name");
            auto* connect = dialog->findChild<QPushButton*>("Connect");
            // A name of spaces only counts as empty. The dialog stays open, marks the field with
            // the "refused" property and writes no config file.
            name->setText("   ");
            connect->click();
            QVERIFY(dialog->isVisible());
            QVERIFY(name->property("refused").toBool());
            // The config file's existence is the proof of saving, because the program directory
            // started empty.
            QVERIFY(!QFile::exists(QString::fromStdString(config.Path().str())));  // nothing saved yet
            name->setText("Newcomer");
            dialog->findChild<QLineEdit*>("Password")->setText("secret");
            connect->click();
        });
        QVERIFY(connected);
        // A fresh cConfig reads from disk, so these checks see what was saved, not what is in
        // memory.
        const cConfig saved(path);
        QCOMPARE(saved.Name(), String("Newcomer"));
        QCOMPARE(saved.ZoneName(), String("local test zone"));
        QCOMPARE(saved.ZoneIP(), String("127.0.0.1"));
        QCOMPARE(int(saved.ZonePort()), zone.Port());
        // The zone server logs the login, which shows the chosen zone's address and port were
        // used.
        QTRY_VERIFY2_WITH_TIMEOUT(zone.Has("^login \\d+ name=Newcomer "), qPrintable(zone.Dump()), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(window.PlayerList()->Rows().FindPlayer("Newcomer") >= 0, kWaitMs);
        QVERIFY(window.windowTitle().startsWith("Newcomer - "));
    }

    // The demo zone is a child of the client: it is started from the dialog and must be gone once
    // the window is destroyed.
    void theLocalDemoZoneStartsAndEndsWithTheClient() {
        QTemporaryDir programDir;
        const String path(QDir(programDir.path()).absolutePath().toStdString() + "/");
        cConfig config(path);
        auto window = std::make_unique<cUIMain>(config, path, [&](cSessionEvents& ui) { return MakeSession(config, ui, path); });
        // No directory servers, so only the demo button leads to a zone.
        window->SetDirectoryServers({});
        window->show();
        window->Start();
        bool connected = false;
        WithNextDialog([&] { connected = window->OpenConnectDialog(); }, [&](QWidget* dialog) {
            auto* demo = dialog->findChild<QPushButton*>("StartDemo");
            QVERIFY2(demo, "murmur-testzone is built beside the client");
            demo->click();
            // The demo fills in a local address and a default name, so Connect needs no typing.
            QVERIFY(dialog->findChild<QLineEdit*>("ZoneAddress")->text().startsWith("127.0.0.1:"));
            QCOMPARE(dialog->findChild<QLineEdit*>("Name")->text(), QString("Newcomer"));
            dialog->findChild<QPushButton*>("Connect")->click();
        });
        QVERIFY(connected);
        QCOMPARE(cConfig(path).ZoneName(), String("Murmur Demo Zone"));
        auto welcomed = [&] {
            for (size_t i = 0; i < window->LineCount(); ++i)
                if (window->LineText(i).StartsWith("Welcome to the Murmur demo zone.")) return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(welcomed(), kWaitMs);
        // The demo zone goes with the window: nothing answers there afterwards.
        const uint16_t port = cConfig(path).ZonePort();
        window.reset();
        QUdpSocket probe;
        // DontShareAddress makes the bind fail while any socket still holds the port, so success
        // shows the demo zone released it.
        QVERIFY(probe.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress));  // free again
    }

    void addressTypedByHandIsChecked_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no port") << "127.0.0.1" << false;
        QTest::newRow("port zero") << "127.0.0.1:0" << false;
        QTest::newRow("port too big") << "127.0.0.1:70000" << false;
        // A 30-character host name is refused even with a valid port.
        QTest::newRow("host too long") << QString(30, 'h') + ":5000" << false;
        QTest::newRow("good") << "zone.example.org:5000" << true;
    }
    void addressTypedByHandIsChecked() {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        cTempConfig t;
        // The save callback is the only way the dialog writes the config, so file existence below
        // tracks whether it ran.
        cConnectDialog dialog(t.config, [&] { return t.config.Save(); }, {}, nullptr);
        dialog.show();
        dialog.findChild<QLineEdit*>("ZoneAddress")->setText(address);
        dialog.findChild<QLineEdit*>("Name")->setText("Pilot");
        dialog.findChild<QPushButton*>("Connect")->click();
        // Each refused address keeps the dialog unaccepted, marks the address field and saves
        // nothing. The good row does the opposite on all three counts.
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog.findChild<QLineEdit*>("ZoneAddress")->property("refused").toBool(), !accepted);
        QCOMPARE(QFile::exists(QString::fromStdString(t.config.Path().str())), accepted);
    }

    void aDirectoryThatNeverAnswersIsReported() {
        // A bound socket that reads nothing: the directory link hears no answer.
        QUdpSocket silent;
        // Port 0 lets the system pick a free port. The socket is never read, so requests sent to
        // it get no answer.
        QVERIFY(silent.bind(QHostAddress::LocalHost, 0));
        cZoneFetcher fetcher({QString("127.0.0.1:%1").arg(silent.localPort())});
        QSignalSpy failed(&fetcher, &cZoneFetcher::Failed);
        // The fetcher is started with a short timeout so Failed fires well within the 5000 ms spy
        // wait.
        fetcher.Start(300);
        QVERIFY(failed.wait(5000));
        QVERIFY(failed.front().front().toString().startsWith("No directory server answered within"));
        // After reporting failure the fetcher is no longer running.
        QVERIFY(!fetcher.Running());
    }
};

QTEST_MAIN(ConnectDialogTest)
#include "test_connect_dialog_e2e.moc"
