// The everyday conventions of a desktop chat client: Tab completion,
// mentions and notifications, the unread marker, find, zoom, the window kept
// across runs, title and status, menu keys, Windows-1252 text, the player
// list leaving Up and Down alone, and a password for one run never saved.
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>

#include "UiFakes.h"
#include "ui/ChatView.h"
#include "ui/ConfigSaver.h"
#include "ui/DesktopNotifier.h"
#include "ui/FindBar.h"
#include "ui/InputBox.h"
#include "ui/MainWindow.h"
#include "ui/PlayerList.h"
#include "ui/QtText.h"
#include "ui/StatusBar.h"
#include "ui/UiIds.h"

using namespace ui;

namespace {

// Records each notification as "title|body" instead of showing it, so tests can count and inspect
// them.
class cRecordingNotifier : public cDesktopNotifier {
public:
    explicit cRecordingNotifier(QStringList& seen) : seen_(seen) {}
    void Notify(const QString& title, const QString& body) override { seen_ << title + "|" + body; }

private:
    QStringList& seen_;
};

// Test fixture: one window over a temporary program directory. core points at the fake session of
// the latest window.
struct cWindow {
    cTempConfig temp;
    cFakeCore* core = nullptr;
    std::unique_ptr<cUIMain> window;
    QStringList notes;

    cWindow() { Open(); }
    // A window over the same program directory, as at the next start.
    void Open() {
        window.reset();
        window = std::make_unique<cUIMain>(temp.config, temp.path, [this](cSessionEvents& ui) {
            auto fake = std::make_unique<cFakeCore>(temp.config, ui);
            core = fake.get();
            return fake;
        });
        window->SetNotifier(std::make_unique<cRecordingNotifier>(notes));
        window->show();
        window->Start();
        // The network timer is stopped so only the test's own calls feed the window.
        window->NetworkTimer().stop();
    }
    // Key and focus checks need an active window; waiting for activation avoids keys going
    // nowhere.
    void Activate() {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // A line added to the fake session shows up only after the chat view refreshes.
    void Say(const String& text, uint16_t kind) {
        core->AddLine(text, kind, true);
        window->ChatView()->Refresh();
    }
};

}  // namespace

class ConventionsTest : public QObject {
    Q_OBJECT
private slots:
    void tabCompletesPlayerNamesAndKeepsTheFocus() {
        cWindow w;
        w.Activate();
        for (const char* name : {"Hoffman", "Holly", "Ava"}) w.window->ListAddPlayer(name, 0, false);
        // The session ranks the names (who spoke last first); here Holly did.
        w.core->completion = {"Holly", "Ava", "Hoffman"};
        cUIInput* input = w.window->Input();
        input->setFocus();
        // "ho" with Tab takes candidates in session order, skipping those without that prefix. The
        // first Tab gives Holly, a second Tab gives Hoffman, and Ava never matches.
        QTest::keyClicks(input, "hi ho");
        QTest::keyClick(input, Qt::Key_Tab);
        QVERIFY(input->hasFocus());
        const QString first = input->text();
        QTest::keyClick(input, Qt::Key_Tab);  // again: the next match
        const QString second = input->text();
        QCOMPARE(first, QString("hi Holly"));
        QCOMPARE(second, QString("hi Hoffman"));
        QCOMPARE(input->cursorPosition(), int(second.size()));
        input->clear();
        // A word opened with a colon completes to the colon-wrapped form, ":av" becoming ":Ava:".
        QTest::keyClicks(input, ":av");
        QTest::keyClick(input, Qt::Key_Tab);
        QCOMPARE(input->text(), QString(":Ava:"));
        // Shift+Tab is taken by the input as well, so focus stays in the field.
        QTest::keyClick(input, Qt::Key_Backtab);
        QVERIFY(input->hasFocus());
        // The names come from the session, most recently active first.
        QCOMPARE(w.window->CompletionNames(), w.core->completion);
    }

    // The name match is whole-word and ignores case: "hey pilot" and "Pilot:" match, "autopilots"
    // does not. The user's own lines neither highlight nor notify, and private rows notify without
    // highlighting.
    void mentionsAndPrivateMessagesWhileAway_data() {
        QTest::addColumn<String>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<bool>("notified");
        QTest::newRow("public mention") << String("      Ava> hey pilot, gg") << 2 << true << true;
        QTest::newRow("team mention") << String("      Ava> Pilot: left side") << 3 << true << true;
        QTest::newRow("channel mention") << String("1:Ava> ask Pilot") << 9 << true << true;
        QTest::newRow("remote mention") << String("      (Ava)>pilot?") << 7 << true << true;
        QTest::newRow("inside a word") << String("      Ava> autopilots") << 2 << false << false;
        QTest::newRow("own line") << String("      Pilot> I am Pilot") << 2 << false << false;
        QTest::newRow("arena line") << String("Pilot entered") << 0 << false << false;
        QTest::newRow("private") << String("      Ava> psst") << 5 << false << true;
        QTest::newRow("remote private") << String("      (Ava)>psst") << 7 << false << true;
        QTest::newRow("own private echo") << String("      Pilot> psst") << 5 << false << false;
        QTest::newRow("plain public") << String("      Ava> gg") << 2 << false << false;
    }
    void mentionsAndPrivateMessagesWhileAway() {
        QFETCH(String, text);
        QFETCH(int, kind);
        QFETCH(bool, highlighted);
        QFETCH(bool, notified);
        cWindow w;
        w.temp.config.SetName("Pilot");
        // Notifications are expected only while the window is inactive.
        w.window->SetActive(false);
        w.Say(text, uint16_t(kind));
        QCOMPARE(w.window->ChatView()->IsHighlighted(w.core->lines.Newest().serial), highlighted);
        QCOMPARE(w.notes.size(), notified ? 1 : 0);
        // The notification body ends with the line text stripped of its leading spaces.
        if (notified) QVERIFY(w.notes[0].endsWith(QString::fromLatin1(text.c_str()).trimmed()));
        // While the window is active nothing pops up.
        w.window->SetActive(true);
        w.Say(text, uint16_t(kind));
        QCOMPARE(w.notes.size(), notified ? 1 : 0);
    }

    // The toggle starts checked, and unchecking it both suppresses notifications and survives
    // reopening the window.
    void notificationsCanBeTurnedOffAndStaySo() {
        cWindow w;
        w.temp.config.SetName("Pilot");
        QAction* toggle = w.window->CommandAction(kMenuNotifications);
        QVERIFY(toggle->isCheckable() && toggle->isChecked());
        toggle->trigger();
        QVERIFY(!toggle->isChecked());
        w.window->SetActive(false);
        w.Say("      Ava> psst", 5);
        QVERIFY(w.notes.isEmpty());
        w.Open();
        QVERIFY(!w.window->CommandAction(kMenuNotifications)->isChecked());
    }

    // Going inactive pins the unread marker at the serial the next line will get, which here is
    // the first line arriving while away.
    void unreadMarkerWhereTheUserStoppedReading() {
        cWindow w;
        w.Say("read before leaving", 2);
        const uint64_t next = w.core->lines.NextSerial();
        w.window->SetActive(false);
        QCOMPARE(w.window->ChatView()->UnreadSerial(), next);
        w.Say("arrived while away", 2);
        w.window->SetActive(true);
        // Coming back does not move the marker.
        QCOMPARE(w.window->ChatView()->UnreadSerial(), next);  // stays until the next time away
    }

    // The search ignores case, so "needle" and "Needle" both count. Return steps forward to "1 of
    // 2", and Shift+Return from there wraps back to "2 of 2". Escape hides the bar, clears the
    // matches and returns focus to the input.
    void findBarOpensFindsAndCloses() {
        cWindow w;
        w.Activate();
        w.Say("a needle here", 2);
        w.Say("hay", 2);
        w.Say("another Needle", 2);
        QTest::keyClick(w.window.get(), Qt::Key_F, Qt::ControlModifier);
        cFindBar* bar = w.window->FindBar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->Field()->hasFocus());
        QTest::keyClicks(bar->Field(), "needle");
        QCOMPARE(bar->CountText(), QString("2 matches"));
        QTest::keyClick(bar->Field(), Qt::Key_Return);
        QCOMPARE(bar->CountText(), QString("1 of 2"));
        QTest::keyClick(bar->Field(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(bar->CountText(), QString("2 of 2"));
        QTest::keyClick(bar->Field(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QCOMPARE(w.window->ChatView()->MatchCount(), 0);
        QVERIFY(w.window->Input()->hasFocus());
    }

    // Each Ctrl+= adds one point and Ctrl+- takes one away, so the font ends at base + 1. The zoom
    // survives reopening and Ctrl+0 restores base. The player list font is untouched. A hundred
    // steps down still leave at least 4 points.
    void zoomChangesTheChatFontAndIsKept() {
        cWindow w;
        w.Activate();
        const int base = w.window->ChatView()->font().pointSize();
        const int list = w.window->PlayerList()->font().pointSize();
        QTest::keyClick(w.window.get(), Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(w.window.get(), Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(w.window->ChatView()->font().pointSize(), base + 2);
        QCOMPARE(w.window->PlayerList()->font().pointSize(), list);  // the chat only
        QTest::keyClick(w.window.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w.window->ChatView()->font().pointSize(), base + 1);
        w.Open();
        QCOMPARE(w.window->ChatView()->font().pointSize(), base + 1);
        w.Activate();
        QTest::keyClick(w.window.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(w.window->ChatView()->font().pointSize(), base);
        for (int i = 0; i < 100; ++i) w.window->SetZoom(w.window->Zoom() - 1);
        QVERIFY(w.window->ChatView()->font().pointSize() >= 4);
    }

    // The config file's bytes are taken before the window changes, to show that size and splitter
    // are stored only in murmur-desktop.ini.
    void windowPlaceAndSplitAreKeptApartFromTheConfiguration() {
        cWindow w;
        w.temp.config.Save();
        const QByteArray config = [&] {
            QFile f(QString::fromStdString(w.temp.config.Path().str()));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        w.window->resize(700, 480);
        w.window->Split()->setSizes({400, 280});
        const QList<int> sizes = w.window->Split()->sizes();
        w.window->close();  // closing writes the desktop settings
        QVERIFY(QFileInfo::exists(QString::fromStdString(w.temp.path.str()) + "murmur-desktop.ini"));
        w.Open();
        QCOMPARE(w.window->size(), QSize(700, 480));
        QCOMPARE(w.window->Split()->sizes(), sizes);
        QFile f(QString::fromStdString(w.temp.config.Path().str()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), config);  // the 728-byte file is not touched
    }

    // The damaged file must load without failing. A zoom of 99999 is clamped to kMaxZoom, the bad
    // colour stays invalid, the missing notifications key defaults to on, and the unusable
    // geometry still yields a visible width.
    void damagedDesktopSettingsGiveDefaults() {
        cTempConfig temp;
        QFile f(QString::fromStdString(temp.path.str()) + "murmur-desktop.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[chat]\nzoom=99999\nhighlight=not a colour\n\x01\x02garbage\n[window]\ngeometry=@ByteArray(xx)\n");
        f.close();
        const cDesktopSettings s = cDesktopSettings::Load(temp.path);
        QCOMPARE(s.zoom, cDesktopSettings::kMaxZoom);
        QVERIFY(!s.highlight.isValid());
        QVERIFY(s.notifications);
        cFakeCore* core = nullptr;
        cUIMain window(temp.config, temp.path, [&](cSessionEvents& ui) {
            auto fake = std::make_unique<cFakeCore>(temp.config, ui);
            core = fake.get();
            return fake;
        });
        window.show();  // a geometry it cannot use is ignored
        QVERIFY(window.width() > 0);
    }

    // The title and the status bar follow the session's status as it
    // changes (the session tells the window through StatusChanged).
    void titleAndStatusBarFollowTheSession() {
        // With no session status set, the window shows its bare product title.
        cWindow w;
        QCOMPARE(w.window->windowTitle(), QString("Murmur2 Brisk Edition"));
        cSessionStatus& s = w.core->status;
        s.zone = "Test Zone";
        s.name = "Pilot";
        // The connect command makes the window read the session status, so the text reflects the
        // fields set above. The attempt count appears only once it is set.
        w.window->RunMenuCommand(kMenuConnect);
        QCOMPARE(w.window->Status()->SessionText(), QString("Connecting | Test Zone"));
        s.attempts = 3;
        w.window->StatusChanged();
        QCOMPARE(w.window->Status()->SessionText(), QString("Connecting (attempt 3) | Test Zone"));
        QCOMPARE(w.window->windowTitle(), QString("Murmur2 Brisk Edition"));
        s.link = cSessionStatus::Link::InArena;
        s.attempts = 0;
        s.arena = "Public 0";
        s.players = 5;
        w.window->StatusChanged();
        // The title changes only when the link is in an arena: name, arena and zone, joined by " -
        // ".
        QCOMPARE(w.window->windowTitle(), QString("Pilot - Public 0 - Test Zone - Murmur"));
        QCOMPARE(w.window->Status()->SessionText(), QString("Connected | Test Zone | arena Public 0 | 5 players"));
        s.lagMs = 40;
        s.waiting = 3;
        w.window->StatusChanged();
        // Lag and waiting count are appended only when set, after the player count.
        QCOMPARE(w.window->Status()->SessionText(),
                 QString("Connected | Test Zone | arena Public 0 | 5 players | lag 40 ms | 3 waiting to be sent"));
        // A reset status with only the zone set gives "Not connected" and the bare title again.
        s = cSessionStatus{};
        s.zone = "Test Zone";
        w.window->RunMenuCommand(kMenuDisconnect);
        QCOMPARE(w.window->windowTitle(), QString("Murmur2 Brisk Edition"));
        QCOMPARE(w.window->Status()->SessionText(), QString("Not connected | Test Zone"));
    }

    void menusHaveKeysAndShowTheirShortcuts() {
        cWindow w;
        w.Activate();
        // Alt+F opens the File menu, shown by the active popup.
        QTest::keyClick(w.window.get(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget() == w.window->TopMenu(kMenuFile));
        QApplication::activePopupWidget()->close();
        // Every top-level menu has its own key.
        QSet<QChar> keys;
        // Each top-level menu needs an ampersand. The letters after them, lowercased, go into a
        // set, so a repeated key makes the set smaller than the menu count.
        for (QAction* menu : w.window->menuBar()->actions()) {
            const qsizetype amp = menu->text().indexOf('&');
            QVERIFY2(amp >= 0, qPrintable(menu->text()));
            keys.insert(menu->text()[amp + 1].toLower());
        }
        QCOMPARE(keys.size(), int(w.window->menuBar()->actions().size()));
        QCOMPARE(w.window->CommandAction(kMenuFind)->shortcut(), QKeySequence("Ctrl+F"));
        QCOMPARE(w.window->CommandAction(kMenuZoomReset)->shortcut(), QKeySequence("Ctrl+0"));
    }

    void windows1252RoundTrip() {
        std::string all;
        // Every byte value 1 to 255 must survive the trip to QString and back.
        for (int i = 1; i < 256; ++i) all += char(i);
        QCOMPARE(FromQt(ToQt(String(all))), String(all));
        QCOMPARE(ToQt(String("\x80\x85\x91\x92\x96\x97")), QString::fromUtf8("€…‘’–—"));
        QCOMPARE(FromQt(QString::fromUtf8("price 5€ — 中文 😀")), String("price 5\x80 \x97 ?? ?"));
    }

    void upAndDownLeaveThePlayerListSelectionAlone() {
        cWindow w;
        w.Activate();
        for (const char* name : {"a", "b"}) w.window->ListAddPlayer(name, 0, false);
        cUIUserList* list = w.window->PlayerList();
        list->SelectRow(1);
        list->setFocus();
        // Down, Up, Up must leave the selection where it was: row 1, named "a".
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->SelectedName(), String("a"));
        QCOMPARE(list->SelectedRow(), 1);
    }

    // A run password replaces the one in memory, but Save still writes the stored one. A password
    // set afterwards is written as usual. A run password longer than kPasswordMax is refused.
    void aPasswordForOneRunIsNeverSaved() {
        cTempConfig t;
        t.config.SetPassword("stored");
        cConfigSaver saver(t.config);
        QVERIFY(saver.UseRunPassword("from-env"));
        QCOMPARE(t.config.Password(), String("from-env"));
        QVERIFY(saver.Save());
        QCOMPARE(cConfig(t.path).Password(), String("stored"));
        QCOMPARE(t.config.Password(), String("from-env"));
        // One typed in a dialog is the user's to keep.
        t.config.SetPassword("typed");
        QVERIFY(saver.Save());
        QCOMPARE(cConfig(t.path).Password(), String("typed"));
        QVERIFY(!saver.UseRunPassword(String(std::string(cConfig::kPasswordMax + 1, 'x'))));
    }
};

QTEST_MAIN(ConventionsTest)
#include "test_conventions.moc"
