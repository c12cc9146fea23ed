// The zone list dialog, offscreen: its controls, choosing a zone, the details
// text on click and on Up/Down, and a real download over UDP on 127.0.0.1
// from a small directory server inside the test.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QtTest>
#include <functional>
#include <vector>

#include "net/SSCipher.h"
#include "net/SSCorePackets.h"
#include "zonelist/dialog/ZoneListDialog.h"

using namespace zonelist_ui;

namespace {

ZoneDat Zone(const char* name, uint16_t population, uint8_t last, const char* comment = "") {
    ZoneDat z;
    z.address = {10, 0, 0, last};
    z.port = uint16_t(5000 + last);
    z.population = population;
    z.scoring = last & 1;
    z.subgame = last;
    z.name = name;
    z.comment = comment;
    return z;
}

// Each zone is appended as a 78-byte fixed part followed by its NUL-terminated comment. The fixed
// part holds 4 address bytes, then the port at 4, population at 6, scoring at 8, subgame (U32) at
// 10, and a 64-byte name at 14. With the comment "hello", each entry is 84 bytes, so 40 zones make
// 1 + 40 * 84 = 3361 bytes.
cSSPacket ListOf(const std::vector<ZoneDat>& zones) {
    cSSPacket list{0x01};
    for (const ZoneDat& z : zones) {
        cSSPacket e(78);
        for (size_t k = 0; k < 4; ++k) e.SetU8(z.address[k], k);
        e.SetU16(z.port, 4);
        e.SetU16(z.population, 6);
        e.SetU16(z.scoring, 8);
        e.SetU32(z.subgame, 10);
        e.SetString(z.name, 14, 64);
        e.Append(reinterpret_cast<const uint8_t*>(z.comment.c_str()), z.comment.Length() + 1);
        list.Append(e);
    }
    return list;
}

// The details text is compared after turning CRLF into LF, the line breaks the details box gives
// back from toPlainText.
QString Shown(const ZoneDat& zone) {
    return QString::fromLatin1(ZoneDetails(zone).c_str()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A directory server on 127.0.0.1: answers the key request, acknowledges the
// list request and sends its zones, in one reliable packet or in reliable
// stream pieces.
class cFakeDirectory : public QObject {
public:
    // Binds port 0 so the system picks a free port, which the tests read back through Port().
    cFakeDirectory() {
        socket_.bind(QHostAddress::LocalHost, 0);
        connect(&socket_, &QUdpSocket::readyRead, this, [this] { Read(); });
    }
    quint16 Port() const { return socket_.localPort(); }

    // Public knobs for the tests: zones is what gets sent, answer false makes the server silent,
    // and asStream splits the list into pieces. minPops and disconnects record what the client
    // sent.
    std::vector<ZoneDat> zones;
    bool answer = true;
    bool asStream = false;
    std::vector<int> minPops;  // one per list request
    int disconnects = 0;

private:
    // Replies always go to the sender of the last datagram read.
    void Read() {
        while (socket_.hasPendingDatagrams()) {
            QNetworkDatagram d = socket_.receiveDatagram();
            peer_ = d.senderAddress();
            peerPort_ = quint16(d.senderPort());
            QByteArray bytes = d.data();
            cSSPacket p(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            // A fresh key request resets the cipher before decrypting, so each new session starts
            // from an unkeyed cipher rather than from the previous session's key.
            if (p.GetU8(0) == 0x00 && p.GetU8(1) == core::kKeyRequest) cipher_ = cSSCipher();
            cipher_.Decrypt(p);
            Handle(p);
        }
    }

    // Ignores anything that is not a core packet (first byte 0). With answer false it ignores
    // everything, so the client gets no key response and no ack.
    void Handle(const cSSPacket& p) {
        if (p.GetU8(0) != 0x00 || !answer) return;
        switch (p.GetU8(1)) {
            case core::kKeyRequest:
                // The key response is sent under the still-unkeyed cipher, and only then is the
                // cipher keyed; reversing these two lines would encrypt the response itself.
                // Reliable ids restart at 0 for each session.
                Send(core::KeyResponse(kKey));
                cipher_.InitCipher(kKey);
                nextId_ = 0;
                break;
            case core::kReliable: {
                // Acks the reliable id at offset 2 before looking at the payload, which starts at
                // offset 6.
                Send(core::Ack(p.GetU32(2)));
                cSSPacket payload = p.SubPacket(6, 0);
                if (payload.GetU8(0) != 0x01) break;
                // Records the U16 at payload offset 1 as the requested minimum population, but
                // sends every zone regardless.
                minPops.push_back(payload.GetU16(1));
                SendList();
                break;
            }
            case core::kDisconnect: ++disconnects; break;
            default: break;
        }
    }

    void SendList() {
        cSSPacket list = ListOf(zones);
        if (!asStream) {
            Send(core::Reliable(nextId_++, list));
            return;
        }
        // In stream mode each piece carries 0x0A at byte 1, the total list size at bytes 2 to 5,
        // and up to 496 list bytes, each in its own reliable packet with the next id. For 40 zones
        // the 3361 bytes go in 7 pieces: six of 496 bytes and one of 385.
        for (uint32_t off = 0; off < list.Size(); off += 496) {
            cSSPacket piece(6);
            piece.SetU8(0x0A, 1);
            piece.SetU32(uint32_t(list.Size()), 2);
            piece.Append(list.SubPacket(off, off + 496));
            Send(core::Reliable(nextId_++, piece));
        }
    }

    void Send(const cSSPacket& packet) {
        // Encrypts a copy, since Encrypt works in place and the caller's packet stays unchanged.
        cSSPacket d(packet);
        cipher_.Encrypt(d);
        socket_.writeDatagram(reinterpret_cast<const char*>(d.Data()), qint64(d.Size()), peer_, peerPort_);
    }

    static constexpr uint32_t kKey = 0x5A5A1234;
    QUdpSocket socket_;
    QHostAddress peer_;
    quint16 peerPort_ = 0;
    cSSCipher cipher_;
    uint32_t nextId_ = 0;
};

// Controls are found by object name, which is their numeric id. qFatal stops the whole run if one
// is missing, rather than letting a test dereference null.
template <typename T>
T* Control(QWidget* dialog, int id) {
    T* w = dialog->findChild<T*>(QString::number(id));
    if (!w) qFatal("control %d missing", id);
    return w;
}

// Presses a button of the modal dialog once it is up; gives up after 5 s.
void PressInModalSoon(int buttonId) {
    // The counter and the step live in shared_ptrs so that the timer callbacks can still reach
    // them after this function returns. RunZoneListDialog blocks in the dialog's own loop, so the
    // press has to be queued before that call. Polling runs every 10 ms, up to 500 tries.
    auto tries = std::make_shared<int>(0);
    auto step = std::make_shared<std::function<void()>>();
    *step = [=] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            Control<QPushButton>(modal, buttonId)->click();
            return;
        }
        if (++*tries < 500) QTimer::singleShot(10, *step);
    };
    QTimer::singleShot(0, *step);
}

}  // namespace

class TestZoneListDialog : public QObject {
    Q_OBJECT

private:
    // A shown dialog holding zones as if they had just been downloaded.
    std::unique_ptr<cZoneListDialog> WithZones(const std::vector<ZoneDat>& zones) {
        // Feeds the records through OnZoneEntry and OnZoneListEnd, the same entry points a
        // download reaches. The dialog is then shown and exposed so that mouse and key events
        // land.
        auto dialog = std::make_unique<cZoneListDialog>();
        for (const ZoneDat& z : zones) dialog->OnZoneEntry(z);
        dialog->OnZoneListEnd();
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get())) qWarning("dialog not exposed");
        return dialog;
    }
    static void Click(QTreeWidget* list, int row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        // Clicks the centre of the row's rectangle in the viewport, so the list's own selection
        // and click handling runs.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    // Two records share the name "Alpha", with populations 40 and 41, which tests that rows keep
    // their own population while details are looked up by name.
    const std::vector<ZoneDat> zones_ = {Zone("Omega", 3, 1, "last by name"), Zone("Alpha", 40, 2),
                                         Zone("Mid", 7, 3, "middle"), Zone("Alpha", 41, 4, "the later Alpha")};

private slots:
    void controlsAreAsLaidOut() {
        cZoneListDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Zone List Download"));
        auto* server = Control<QComboBox>(&dialog, kServerId);
        QVERIFY(server->isEditable());
        QCOMPARE(server->count(), 3);
        QCOMPARE(server->itemText(0), QStringLiteral("sscentral.sscuservers.net"));
        QCOMPARE(server->itemText(1), QStringLiteral("ssdir.playsubspace.com"));
        QCOMPARE(server->itemText(2), QStringLiteral("warpath.bluetoast.org"));
        QCOMPARE(server->currentIndex(), 0);
        QCOMPARE(Control<QSpinBox>(&dialog, kMinPopId)->value(), 1);
        auto* list = Control<QTreeWidget>(&dialog, kListId);
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("Zone"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("Pop"));
        QCOMPARE(list->columnWidth(0), 163);
        QCOMPARE(list->columnWidth(1), 50);
        QVERIFY(list->headerItem()->textAlignment(1) & Qt::AlignRight);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(Control<QPushButton>(&dialog, kDownloadId)->text(), QStringLiteral("Download"));
        QCOMPARE(Control<QPushButton>(&dialog, kOkId)->text(), QStringLiteral("OK"));
        QCOMPARE(Control<QPushButton>(&dialog, kCancelId)->text(), QStringLiteral("Cancel"));
        QVERIFY(Control<QPlainTextEdit>(&dialog, kDetailsId)->isReadOnly());
    }

    void rowsAreSortedByNameWithTheirOwnPopulation() {
        auto dialog = WithZones(zones_);
        auto* list = Control<QTreeWidget>(dialog.get(), kListId);
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + ":" + list->topLevelItem(i)->text(1);
        // The two Alpha rows stay in arrival order, 40 before 41, and the population column is
        // right-aligned like its header.
        QCOMPARE(rows, (QStringList{"Alpha:40", "Alpha:41", "Mid:7", "Omega:3"}));
        QVERIFY(list->topLevelItem(0)->textAlignment(1) & Qt::AlignRight);
    }

    void rowsSortByNameIgnoringCase() {
        auto dialog = WithZones({Zone("Zeta Zone", 1, 1), Zone("alpha zone", 2, 2), Zone("Beta", 3, 3)});
        auto* list = Control<QTreeWidget>(dialog.get(), kListId);
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
        // Case is ignored in sorting, so "alpha zone" comes before "Beta"; a plain byte order
        // would put it last.
        QCOMPARE(rows, (QStringList{"alpha zone", "Beta", "Zeta Zone"}));
    }

    void clickShowsDetailsOfTheRecordTheNameStandsFor() {
        auto dialog = WithZones(zones_);
        auto* list = Control<QTreeWidget>(dialog.get(), kListId);
        auto* details = Control<QPlainTextEdit>(dialog.get(), kDetailsId);
        // Details stay empty until a row is clicked.
        QVERIFY(details->toPlainText().isEmpty());
        Click(list, 2);
        QCOMPARE(details->toPlainText(), Shown(zones_[2]));
        Click(list, 0);  // the first "Alpha" row shows the Alpha received last
        QCOMPARE(details->toPlainText(), Shown(zones_[3]));
    }

    void upOnTheFirstRowAndDownOnTheLastLeaveTheDetails() {
        auto dialog = WithZones(zones_);
        auto* list = Control<QTreeWidget>(dialog.get(), kListId);
        auto* details = Control<QPlainTextEdit>(dialog.get(), kDetailsId);
        // The rows are Alpha, Alpha, Mid, Omega. After clicking row 2 (Mid), Down moves to Omega.
        // The marker then shows that Down on the last row leaves both the current row (3) and the
        // details unchanged.
        Click(list, 2);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(details->toPlainText(), Shown(zones_[0]));  // Omega
        details->setPlainText(QStringLiteral("marker"));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(details->toPlainText(), QStringLiteral("marker"));
        QCOMPARE(list->currentItem(), list->topLevelItem(3));
        // Up from Omega goes back to Mid. After a click on row 0, Up on the first row likewise
        // leaves the marker in place.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(details->toPlainText(), Shown(zones_[2]));  // Mid
        Click(list, 0);
        details->setPlainText(QStringLiteral("marker"));
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(details->toPlainText(), QStringLiteral("marker"));
    }

    void okWithoutASelectionChoosesNothing() {
        cZoneChoice choice;
        choice.name = "kept";
        PressInModalSoon(kOkId);
        // Passes a null parent. OK with nothing selected still returns true but leaves chosen
        // false.
        QVERIFY(RunZoneListDialog(nullptr, choice));
        QVERIFY(!choice.chosen);
    }

    void cancelLeavesTheChoiceAlone() {
        cZoneChoice choice;
        choice.name = "kept";
        PressInModalSoon(kCancelId);
        // Cancel returns false, and the name set before the call is left as it was.
        QVERIFY(!RunZoneListDialog(nullptr, choice));
        QCOMPARE(QString::fromLatin1(choice.name.c_str()), QStringLiteral("kept"));
    }

    void okTakesTheSelectedNamesRecord() {
        auto dialog = WithZones(zones_);
        auto* list = Control<QTreeWidget>(dialog.get(), kListId);
        Click(list, 0);
        Control<QPushButton>(dialog.get(), kOkId)->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        const cZoneChoice& choice = dialog->Choice();
        QVERIFY(choice.chosen);
        QCOMPARE(QString::fromLatin1(choice.name.c_str()), QStringLiteral("Alpha"));
        QCOMPARE(QString::fromLatin1(choice.address.c_str()), QStringLiteral("10.0.0.4"));
        QCOMPARE(choice.port, quint16(5004));
    }

    void downloadsFromADirectoryServer_data() {
        QTest::addColumn<bool>("asStream");
        QTest::addColumn<int>("count");
        QTest::newRow("one packet") << false << 3;
        QTest::newRow("stream pieces") << true << 40;
    }
    void downloadsFromADirectoryServer() {
        QFETCH(bool, asStream);
        QFETCH(int, count);
        cFakeDirectory directory;
        directory.asStream = asStream;
        // Zone i gets population i and the name "Zone" with count-1-i, so sorting by name puts the
        // last zone sent first. For count 3, i = 2 is "Zone 00" with population 2.
        for (int i = 0; i < count; ++i)
            directory.zones.push_back(
                Zone(String::Format("Zone %02d", count - 1 - i).c_str(), uint16_t(i), uint8_t(i), "hello"));

        cZoneListDialog dialog;
        dialog.show();
        auto* server = Control<QComboBox>(&dialog, kServerId);
        server->setEditText(QStringLiteral("127.0.0.1:%1").arg(directory.Port()));
        // Min Pop 5 must reach the server as the requested minimum. The fake sends every zone
        // anyway, so all count rows appear.
        Control<QSpinBox>(&dialog, kMinPopId)->setValue(5);
        auto* list = Control<QTreeWidget>(&dialog, kListId);
        Control<QPushButton>(&dialog, kDownloadId)->click();

        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), count, 5000);
        QCOMPARE(directory.minPops, std::vector<int>{5});
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Zone 00"));
        QCOMPARE(list->topLevelItem(0)->text(1), QString::number(count - 1));
        // After the list is complete, the client must disconnect exactly once, drop the link, and
        // report the count in its status.
        QTRY_COMPARE_WITH_TIMEOUT(directory.disconnects, 1, 5000);
        QVERIFY(!dialog.Link().Connected());
        QCOMPARE(dialog.StatusText(), QStringLiteral("%1 zones.").arg(count));
    }

    void aServerThatNeverAnswersIsReported() {
        // Bound, but nothing reads it: no answer ever comes.
        QUdpSocket silent;
        QVERIFY(silent.bind(QHostAddress::LocalHost, 0));
        cZoneListDialog dialog;
        // A 200 ms answer timeout keeps the wait short. The status already reads "Downloading
        // from" before the click returns.
        dialog.SetAnswerTimeout(200);
        dialog.show();
        const QString server = QStringLiteral("127.0.0.1:%1").arg(silent.localPort());
        Control<QComboBox>(&dialog, kServerId)->setEditText(server);
        Control<QPushButton>(&dialog, kDownloadId)->click();
        QCOMPARE(dialog.StatusText(), "Downloading from " + server + " ...");
        QTRY_VERIFY_WITH_TIMEOUT(dialog.StatusText().startsWith("No answer from " + server + " within"), 5000);
        QVERIFY(!dialog.Link().Connected());
    }

    // The same download against murmur-testzone in its directory mode, as
    // a user would run it: the list filtered by "Min Pop" on the server side.
    void downloadsFromTheTestDirectory() {
        // Tab-separated zone lines. With Min Pop 1 only two rows come back: Quiet Zone, whose
        // fourth field is 0, is filtered by the server.
        QTemporaryDir dir;
        QFile list(dir.filePath("zones.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Busy Zone\t127.0.0.1\t5000\t25\t1\t7\tlots of people\n"
                   "Quiet Zone\t127.0.0.2\t5001\t0\t0\t0\t\n"
                   "Another\t127.0.0.3\t5002\t3\t0\t2\tsmall\n");
        list.close();
        QProcess zone;
        // Port 0 makes the tool pick its own port, which is then read from its "listening" line on
        // stdout.
        zone.start(MURMUR_TESTZONE_PATH, {"--directory", list.fileName(), "--port", "0"});
        QVERIFY(zone.waitForStarted(10000));
        QString listening;
        // Output is gathered across polls, since the line may arrive in more than one read.
        QTRY_VERIFY_WITH_TIMEOUT((listening += QString::fromLatin1(zone.readAllStandardOutput()))
                                     .contains(QRegularExpression("listening 127\\.0\\.0\\.1:\\d+\\n")),
                                 10000);
        const QString port = QRegularExpression("listening 127\\.0\\.0\\.1:(\\d+)").match(listening).captured(1);

        cZoneListDialog dialog;
        dialog.show();
        Control<QComboBox>(&dialog, kServerId)->setEditText("127.0.0.1:" + port);
        Control<QSpinBox>(&dialog, kMinPopId)->setValue(1);
        auto* rows = Control<QTreeWidget>(&dialog, kListId);
        Control<QPushButton>(&dialog, kDownloadId)->click();
        QTRY_COMPARE_WITH_TIMEOUT(rows->topLevelItemCount(), 2, 10000);
        QCOMPARE(rows->topLevelItem(0)->text(0), QStringLiteral("Another"));
        QCOMPARE(rows->topLevelItem(1)->text(0), QStringLiteral("Busy Zone"));
        QCOMPARE(rows->topLevelItem(1)->text(1), QStringLiteral("25"));
        Click(rows, 1);
        QVERIFY(Control<QPlainTextEdit>(&dialog, kDetailsId)->toPlainText().contains("lots of people"));
        // "quit" on stdin ends the tool, and it must exit within 10 s.
        zone.write("quit\n");
        QVERIFY(zone.waitForFinished(10000));
    }

    void downloadAgainClearsTheListAndTheDetails() {
        cFakeDirectory directory;
        directory.zones = zones_;
        cZoneListDialog dialog;
        dialog.show();
        Control<QComboBox>(&dialog, kServerId)->setEditText(QStringLiteral("127.0.0.1:%1").arg(directory.Port()));
        auto* list = Control<QTreeWidget>(&dialog, kListId);
        auto* details = Control<QPlainTextEdit>(&dialog, kDetailsId);
        Control<QPushButton>(&dialog, kDownloadId)->click();
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 4, 5000);
        Click(list, 1);
        QVERIFY(!details->toPlainText().isEmpty());

        // The second download goes to a server that stays silent. The list, the details and the
        // stored zones must be cleared as soon as the click returns, while the link stays
        // connected, waiting.
        directory.answer = false;
        Control<QPushButton>(&dialog, kDownloadId)->click();
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(details->toPlainText().isEmpty());
        QCOMPARE(dialog.Zones().Count(), size_t(0));
        QTRY_VERIFY_WITH_TIMEOUT(dialog.Link().Connected(), 5000);  // waiting on a silent server
    }
};

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when none is set, so the tests run without a
    // display but an explicit choice still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestZoneListDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_zonelist_dialog.moc"
