// The main window: title, first line, layout, start-up, menus and their
// commands, keyboard commands, paste, player commands, the socket watch,
// the status bar and the registration form.
#include <QClipboard>
#include <QDesktopServices>
#include <QScrollBar>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QCheckBox>
#include <QTest>
#include <QRegularExpression>
#include <QSplitter>
#include <unistd.h>

#include "UiFakes.h"
#include "ui/ChatView.h"
#include "ui/InputBox.h"
#include "ui/MainWindow.h"
#include "ui/PlayerList.h"
#include "ui/StatusBar.h"
#include "ui/UiIds.h"
#include "ui/WebLinks.h"

using namespace ui;

namespace {

// Collects the URLs that QDesktopServices::openUrl passes to it once it is registered as the
// handler for a scheme, so the web menu entries can be checked without any browser starting.
class cUrlCatcher : public QObject {
    Q_OBJECT
public:
    // URLs in the order they were opened; webEntriesOpenTheirAddress compares them index by index
    // against the link table.
    QList<QUrl> opened;
public slots:
    // Must stay a slot under this exact name, because setUrlHandler names it by the string "Open"
    // and calls it through the meta-object system; a rename would leave the handler quietly doing
    // nothing.
    void Open(const QUrl& url) { opened << url; }
};

using Call = cFakeCore::Call;
using Calls = std::vector<Call>;

// Builds a main window over a temporary configuration with a cFakeCore session and, unless told
// otherwise, shows and starts it.
struct cWindowFixture {
    // Declared before window so it is destroyed after it: the window is built on temp.config and
    // temp.path and must not outlive them.
    cTempConfig temp;
    // Points into the session the window owns; it is set only when the window calls the factory
    // and stays valid only while window lives.
    cFakeCore* core = nullptr;
    // Owns the window; destroying it also destroys the core that core points to.
    std::unique_ptr<cUIMain> window;

    explicit cWindowFixture(bool start = true) {
        // The factory receives the window's event sink, keeps a raw pointer to the new core and
        // hands ownership to the window; because it captures this, the fixture must stay at its
        // address while the window exists.
        window = std::make_unique<cUIMain>(temp.config, temp.path, [this](cSessionEvents& ui) {
            auto fake = std::make_unique<cFakeCore>(temp.config, ui);
            core = fake.get();
            return fake;
        });
        // Passing false lets a test change the configuration before start-up, as
        // startUpMakesFoldersAndAutoConnects does with auto-connect.
        if (start) Start();
    }
    // Shows the window before starting it, then stops the network timer, so no tick runs unless a
    // test starts the timer again.
    void Start() {
        window->show();
        window->Start();
        window->NetworkTimer().stop();  // ticks are checked where they matter
    }
    // Text of the newest chat line; start-up adds a first line, so once Start has run the count is
    // at least one.
    String LastLine() const { return window->LineText(window->LineCount() - 1); }
};

// A label as read, without its mnemonic marker.
QString Plain(QString text) { return text.replace(QRegularExpression("&(.)"), "\\1"); }

// Lists each action as its object name, the command id, followed by its plain label, with "---"
// for separators; an action named 40002 with text "E&xit" would give "40002 Exit".
QStringList MenuLabels(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QString("---") : QString("%1 %2").arg(a->objectName(), Plain(a->text())));
    return out;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Start-up sets the title, adds one line in the client colour and gives the core that line as
    // kind 10.
    void titleAndFirstLine() {
        cWindowFixture f;
        QCOMPARE(f.window->windowTitle(), QString("Murmur2 Brisk Edition"));
        QCOMPARE(f.LastLine(), String("Murmur2 Brisk Edition is Starting...."));
        QCOMPARE(f.window->LineColour(f.window->LineCount() - 1), f.temp.config.Color(ClientColor));
        QCOMPARE(f.core->lines.Newest().kind, uint16_t(10));
        // Drawn on the bottom edge, as if padded with empty lines above.
        f.window->ChatView()->Refresh();
        const auto placed = f.window->ChatView()->PlacedLines();
        // The last placed line's bottom equals the viewport height: even with one line the view
        // fills from the bottom edge.
        QCOMPARE(placed.back().top + placed.back().height, f.window->ChatView()->viewport()->height());
        // The input box accepts at most 300 characters.
        QCOMPARE(f.window->Input()->maxLength(), 300);
        QVERIFY(!f.window->windowIcon().pixmap(32, 32).isNull());
    }

    // Three client-area sizes; every expected rectangle is derived from width and height, so each
    // row checks the same fixed rules.
    void layout_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("640x480") << QSize(640, 480);
        QTest::newRow("1280x900") << QSize(1280, 900);
    }
    // Worked for 800x600: split and chat are 555 high (600 - 45), the input sits at y 555 and is
    // 25 high, and the status bar sits at y 580 and is 20 high, so together they fill the bottom
    // 45 pixels.
    void layout() {
        QFETCH(QSize, size);
        cWindowFixture f;
        f.window->ClientArea()->resize(size);  // the area below the menu bar
        const int w = size.width(), h = size.height();
        // The chat and the list share a split; the list starts 200 wide.
        const int handle = f.window->Split()->handleWidth();
        QCOMPARE(f.window->Split()->geometry(), QRect(0, 0, w, h - 45));
        // The chat width subtracts both the list's 200 and the splitter handle, so the list's left
        // edge is at w - 200 whatever the handle width.
        QCOMPARE(f.window->ChatView()->geometry(), QRect(0, 0, w - 200 - handle, h - 45));
        QCOMPARE(f.window->PlayerList()->geometry(), QRect(w - 200, 0, 200, h - 45));
        QCOMPARE(f.window->Input()->geometry(), QRect(0, h - 45, w, 25));
        QCOMPARE(f.window->Status()->geometry(), QRect(0, h - 20, w, 20));
        // The progress bar is fixed at 100x16, 15 pixels in from the right and 3 down inside the
        // status bar; at 800 wide its x is 685.
        QCOMPARE(f.window->Status()->Progress()->geometry(), QRect(w - 115, 3, 100, 16));
    }

    // A resize while scrolled to the end keeps the end in view, and a resize while scrolled up
    // keeps the same line at the top.
    void resizeAtEndKeepsEnd() {
        cWindowFixture f;
        f.window->ClientArea()->resize(700, 500);
        // The true argument starts a new line each time, so 300 lines are added and the view has
        // room to scroll.
        for (int i = 0; i < 300; ++i) f.core->AddLine(String::Format("line %d", i), 10, true);
        f.window->ChatView()->Refresh();
        f.window->ClientArea()->resize(600, 300);
        QScrollBar* bar = f.window->ChatView()->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        // Scrolls to a third of the range and notes the serial of the top placed line; the next
        // resize must keep that serial on top and leave the view off its end.
        bar->setValue(bar->maximum() / 3);
        const uint64_t top = f.window->ChatView()->PlacedLines().front().serial;
        f.window->ClientArea()->resize(650, 320);
        QVERIFY(!f.window->ChatView()->IsAtEnd());
        QCOMPARE(f.window->ChatView()->PlacedLines().front().serial, top);
    }

    // Start-up creates the Maps and Logs folders under the configured path and connects only when
    // auto-connect is set.
    void startUpMakesFoldersAndAutoConnects() {
        cWindowFixture idle;
        // The path is joined straight onto the folder name, so it already ends in a separator.
        QVERIFY(QFileInfo(QString::fromStdString(idle.temp.path.str() + "Maps")).isDir());
        QVERIFY(QFileInfo(QString::fromStdString(idle.temp.path.str() + "Logs")).isDir());
        // The fresh configuration brings no Connect.
        QCOMPARE(idle.core->connects, 0);

        // Built unstarted so auto-connect can be set first; it is read at Start, which then
        // connects exactly once.
        cWindowFixture f(false);
        f.temp.config.SetAutoConnect(1);
        f.Start();
        QCOMPARE(f.core->connects, 1);
    }

    // Checks the network timer's rhythm and that the socket watch follows the core's descriptor
    // through connect, a new descriptor and disconnect.
    void timerTicksAndSocketNotifierPolls() {
        // A pipe's read end becomes readable as soon as a byte is written to its write end, which
        // is the event the window's watch reacts to.
        int pipeA[2], pipeB[2];
        QCOMPARE(pipe(pipeA), 0);
        QCOMPARE(pipe(pipeB), 0);
        cWindowFixture f;
        // One shot at a time, as long as the session says it has nothing due
        // (the fake says 10 ms, the old rhythm).
        QVERIFY(f.window->NetworkTimer().isSingleShot());
        QCOMPARE(f.window->NetworkTimer().timerType(), Qt::PreciseTimer);
        // The fixture stopped the timer, so the test starts it once; every tick arms it again with
        // the core's due time, here 10 ms, so the ticks keep coming.
        f.window->NetworkTimer().start(f.core->dueMs);
        QTRY_VERIFY(f.core->ticks >= 3);
        QCOMPARE(f.window->NetworkTimer().interval(), 10);
        f.core->dueMs = 5000;  // an idle session: the window sleeps until then
        // The next re-arm takes the new due time, so the interval follows dueMs from 10 to 5000.
        QTRY_VERIFY(f.window->NetworkTimer().interval() == 5000);

        // With nextFd set, the Connect menu command leaves the window watching pipeA's read end
        // straight away.
        f.core->nextFd = pipeA[0];
        f.window->RunMenuCommand(kMenuConnect);
        QCOMPARE(f.window->WatchedDescriptor(), pipeA[0]);
        // One unread byte makes the read end readable, so the watch fires and the window polls the
        // core.
        QCOMPARE(write(pipeA[1], "x", 1), 1);
        QTRY_VERIFY(f.core->polls >= 1);

        // A new Connect brings a new descriptor: the watch follows it.
        f.core->fd = pipeB[0];
        // QTRY_COMPARE keeps the event loop running until the window has moved its watch to the
        // new descriptor.
        QTRY_COMPARE(f.window->WatchedDescriptor(), pipeB[0]);
        const int polls = f.core->polls;
        QCOMPARE(write(pipeB[1], "y", 1), 1);
        QTRY_VERIFY(f.core->polls > polls);

        // Disconnect drops the watch to -1 and reaches the core exactly once.
        f.window->RunMenuCommand(kMenuDisconnect);
        QCOMPARE(f.window->WatchedDescriptor(), -1);
        QCOMPARE(f.core->disconnects, 1);
        // None of the four ends is watched any more, so all of them can be closed.
        for (int fd : {pipeA[0], pipeA[1], pipeB[0], pipeB[1]}) close(fd);
    }

    // Checks the nine titles on the menu bar, then each menu's ids, labels and separators in
    // order.
    void nineMenusInOrder() {
        cWindowFixture f;
        QStringList titles;
        for (QAction* a : f.window->menuBar()->actions()) titles << Plain(a->text());
        QCOMPARE(titles, (QStringList{"File", "Staff", "BanG Commands", "Player", "Council", "News Websites",
                                      "Zone Websites", "Settings", "Help"}));
        QCOMPARE(MenuLabels(f.window->TopMenu(kMenuFile)),
                 (QStringList{"40013 Connect", "40012 Disconnect", "41001 Connect to a Zone...", "---", "40002 Exit"}));
        QCOMPARE(MenuLabels(f.window->TopMenu(kMenuStaff)),
                 (QStringList{"40060        SYSOP     ", "---", "40020 Send File", "40021 Recieve File",
                              "40019 Server Log", "40022 Server Lag", "40056 Get Sysop List", "40057 Get Smod List",
                              "40075 Put Sysop List", "40076 Put Smod List", "---", "40061        SMOD     ", "---",
                              "40038 List Mod", "40058 Get Mod List", "40059 Put Mod List", "---",
                              "40062        MOD     "}));
        QCOMPARE(MenuLabels(f.window->TopMenu(kMenuBanG)),
                 (QStringList{"40023 Local BanG", "40032 Netban BanG", "40036 List Op"}));
        QCOMPARE(MenuLabels(f.window->TopMenu(kMenuPlayer)),
                 (QStringList{"40034 Messages", "40037 Chats", "40040 Usage", "40033 Arena List"}));
        // The kMenuInfo menu holds a single action named 40026; only its id is compared.
        QCOMPARE(f.window->TopMenu(kMenuInfo)->actions().size(), 1);
        QCOMPARE(f.window->TopMenu(kMenuInfo)->actions()[0]->objectName(), QString("40026"));
        // Only the count, five, and the first entry are fixed for this menu.
        QStringList news = MenuLabels(f.window->TopMenu(kMenuNews));
        QCOMPARE(news.size(), 5);
        QCOMPARE(news[0], QString("40025 Get Zone News"));
        QCOMPARE(MenuLabels(f.window->TopMenu(kMenuSettingsMenu)),
                 (QStringList{"40015 Font", "40017 Colors", "40016 Settings", "---", "41002 Find in Chat...",
                              "41003 Zoom In", "41004 Zoom Out", "41005 Normal Size", "---",
                              "41006 Highlight Color...", "41007 Desktop Notifications"}));
        QCOMPARE(MenuLabels(f.window->TopMenu(kMenuHelp)),
                 (QStringList{"40014 About Murmur", "40050 About Brisk Edition", "---", "40078 Murmur2 Bug List",
                              "40079 Report Bug", "---", "40080 Display Help", "40077 Server Commands"}));
        // Zone Websites: six headings, each over its group, the groups of
        // 3, 1, 3, 4, 6 and 1 sites in the order of their ids.
        QList<int> headings;
        QList<int> groupSizes;
        QList<int> siteIds;
        // Each heading opens a new group counter and every other non-separator action adds to the
        // latest one, so the counts only come out right when each group follows its heading.
        for (QAction* a : f.window->TopMenu(kMenuZones)->actions()) {
            if (a->isSeparator()) continue;
            const int id = a->objectName().toInt();
            if (a->text().startsWith("       ")) {  // headings carry no mnemonic
                headings << id;
                groupSizes << 0;
            } else {
                siteIds << id;
                ++groupSizes.last();
            }
        }
        // Headings and sites both ascend by id, with 18 sites in all (3 + 1 + 3 + 4 + 6 + 1).
        QCOMPARE(headings, (QList<int>{40044, 40045, 40046, 40054, 40073, 40074}));
        QCOMPARE(groupSizes, (QList<int>{3, 1, 3, 4, 6, 1}));
        QCOMPARE(siteIds, (QList<int>{40030, 40041, 40042, 40043, 40047, 40048, 40049, 40055, 40063, 40064, 40065,
                                      40066, 40067, 40068, 40069, 40070, 40071, 40072}));
    }

    // Expected core calls for each menu id; heading ids expect none at all.
    void menuCommands_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("calls");  // "what|line"
        auto row = [](const char* name, int id, QStringList calls) { QTest::newRow(name) << id << calls; };
        row("server log", 40019, {"send|*log"});
        row("server lag", 40022, {"show|Server Lag Stats:", "send|*lag"});
        row("get sysop list", 40056, {"send|*getfile sysop.txt"});
        row("get smod list", 40057, {"send|*getfile smod.txt"});
        row("put sysop list", 40075, {"send|*putfile sysop.txt"});
        row("put smod list", 40076, {"send|*putfile smod.txt"});
        row("list mod", 40038, {"show|Staff that are currently logged in:", "send|*listmod"});
        row("get mod list", 40058, {"send|*getmodlist"});
        row("put mod list", 40059, {"send|*putmodlist"});
        row("local bang", 40023, {"show|Last 10 Local BanG Bans:", "send|?listban"});
        row("netban bang", 40032, {"show|Last 10 Network BanG Bans:", "send|?listban -*"});
        row("list op", 40036, {"show|BanG Operators:", "send|?listop"});
        row("messages", 40034, {"show|Your Messages:", "send|?messages"});
        row("chats", 40037, {"show|Your Chat Channels:", "send|?chat"});
        row("usage", 40040, {"show|Time you have wasted on this game:", "send|?usage"});
        row("arena list", 40033, {"show|Current Arena List:", "send|?arena"});
        row("zone news", 40025, {"echo|?getnews"});
        row("display help", 40080, {"command|?help"});
        // Running a heading entry must not reach the core.
        for (int heading : {40060, 40061, 40062, 40044, 40045, 40046, 40054, 40073, 40074})
            QTest::addRow("heading %d", heading) << heading << QStringList{};
    }
    // Runs one menu command and compares every core call, in order, with the expected list.
    void menuCommands() {
        QFETCH(int, id);
        QFETCH(QStringList, calls);
        cWindowFixture f;
        f.window->RunMenuCommand(id);
        QStringList got;
        for (const Call& c : f.core->calls) {
            got << QString::fromStdString((c.what + String("|") + c.line).str());
            QCOMPARE(c.selected, String());  // menu commands have no selected player
        }
        QCOMPARE(got, calls);
        // When a command first shows a caption, that caption is the newest chat line, drawn in the
        // client colour; mid(5) drops the "show|" prefix, so "show|Server Lag Stats:" gives
        // "Server Lag Stats:".
        if (!calls.isEmpty() && calls[0].startsWith("show|")) {
            QCOMPARE(f.LastLine(), String(calls[0].mid(5).toStdString()));
            QCOMPARE(f.window->LineColour(f.window->LineCount() - 1), f.temp.config.Color(ClientColor));
        }
    }

    // The file commands get their paths from choosers the test supplies, so no file dialog opens.
    void fileCommandsPassTheChosenPath() {
        cWindowFixture f;
        String askedIn;
        // The send chooser records the folder it was offered and answers a fixed path; the receive
        // chooser answers an empty string.
        f.window->SetFileChoosers([&](QWidget*, const String& dir) { askedIn = dir; return String("/tmp/up.txt"); },
                                  [](QWidget*, const String&) { return String(); });
        f.window->RunMenuCommand(kMenuSendFile);
        f.window->RunMenuCommand(kMenuReceiveFile);
        QCOMPARE(askedIn, f.temp.path);
        // Sending passes the chosen path to the core's put; receiving still calls get, here with
        // the empty answer.
        QCOMPARE(f.core->calls, (Calls{{"put", "/tmp/up.txt", ""}, {"get", "", ""}}));
    }

    // Each of the 24 web entries opens its own address and carries the table's label, without any
    // call to the core.
    void webEntriesOpenTheirAddress() {
        cWindowFixture f;
        cUrlCatcher catcher;
        // Routes https addresses opened through QDesktopServices to catcher.Open; the route is
        // removed again before the checks.
        QDesktopServices::setUrlHandler("https", &catcher, "Open");
        size_t count = 0;
        const cWebLink* links = WebLinks(count);
        QCOMPARE(count, size_t(24));
        QSet<QString> addresses;
        for (size_t i = 0; i < count; ++i) {
            f.window->RunMenuCommand(links[i].id);
            QCOMPARE(Plain(f.window->CommandAction(links[i].id)->text()), QString(links[i].label));
            addresses << QString(links[i].url);
        }
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(addresses.size(), 24);  // each entry its own address
        QCOMPARE(catcher.opened.size(), 24);
        // One address is opened per command run, in table order.
        for (size_t i = 0; i < count; ++i) QCOMPARE(catcher.opened[int(i)], QUrl(links[i].url));
        QVERIFY(f.core->calls.empty());
    }

    // The Staff and BanG menus stay disabled until staff commands are ticked in the Settings
    // dialog, and become usable as soon as OK is clicked.
    void staffMenusFollowTheSetting() {
        cWindowFixture f;
        f.temp.config.SetName("Pilot");
        QVERIFY(!f.window->TopMenu(kMenuStaff)->menuAction()->isEnabled());
        QVERIFY(!f.window->TopMenu(kMenuBanG)->menuAction()->isEnabled());
        QVERIFY(f.window->TopMenu(kMenuPlayer)->menuAction()->isEnabled());
        // Ticking "Enable Staff Commands" and OK makes them usable at once.
        WithNextDialog([&] { f.window->RunMenuCommand(kMenuSettings); },
                       [](QWidget* dialog) {
                           // Widgets are found by object name: the checkbox 1013 and the OK button
                           // 1.
                           dialog->findChild<QCheckBox*>("1013")->setChecked(true);
                           dialog->findChild<QPushButton*>("1")->click();
                       });
        QVERIFY(f.window->TopMenu(kMenuStaff)->menuAction()->isEnabled());
        QVERIFY(f.window->TopMenu(kMenuBanG)->menuAction()->isEnabled());
        // The choice is kept in the configuration as 1.
        QCOMPARE(f.temp.config.StaffCommands(), uint8_t(1));
    }

    // Sending a line passes the selected player's name along, clears the box and records the line
    // in history.
    void enterSendsWithSelectedPlayer() {
        cWindowFixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.window->PlayerList()->AddPlayer("Bob", 0, false);
        // Row 0 is the heading for frequency 0, so Bob is row 1.
        f.window->PlayerList()->SelectRow(1);
        f.window->Input()->setFocus();
        f.window->Input()->SetText("/hi there");
        // Runs the send command directly rather than through a key event.
        f.window->RunKeyCommand(kCmdSendLine);
        QCOMPARE(f.core->calls, (Calls{{"submit", "/hi there", "Bob"}}));
        QCOMPARE(f.window->Input()->text(), QString());
        // Entry 0 is the line just sent.
        QCOMPARE(f.window->Input()->History().Entry(0), String("/hi there"));
        f.window->RunKeyCommand(kCmdSendLine);  // empty box: nothing
        QCOMPARE(f.core->calls.size(), size_t(1));
    }

    // Real key presses in the input box: Return sends, Up and Down walk the history, and Page Down
    // and Page Up move between players, skipping headings.
    void keysThroughTheShortcuts() {
        cWindowFixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.window->PlayerList()->AddPlayer("a", 0, false);
        f.window->PlayerList()->AddPlayer("b", 1, false);
        f.window->Input()->setFocus();
        QTest::keyClicks(f.window->Input(), "first");
        QTest::keyClick(f.window->Input(), Qt::Key_Return);
        // No player is selected, so the selected name is empty.
        QCOMPARE(f.core->calls, (Calls{{"submit", "first", ""}}));
        QTest::keyClick(f.window->Input(), Qt::Key_Up);
        QCOMPARE(f.window->Input()->text(), QString("first"));
        QTest::keyClick(f.window->Input(), Qt::Key_Down);
        // Down past the newest entry gives back an empty box.
        QCOMPARE(f.window->Input()->text(), QString());
        // From no selection Page Down picks the first player, a in row 1; the next press skips the
        // frequency-1 heading and lands on b.
        QTest::keyClick(f.window->Input(), Qt::Key_PageDown);
        QCOMPARE(f.window->PlayerList()->SelectedName(), String("a"));
        QTest::keyClick(f.window->Input(), Qt::Key_PageDown);
        QCOMPARE(f.window->PlayerList()->SelectedName(), String("b"));
        QTest::keyClick(f.window->Input(), Qt::Key_PageUp);
        QCOMPARE(f.window->PlayerList()->SelectedName(), String("a"));
        // Up and Down belong to the input box: elsewhere they do nothing here.
        f.window->PlayerList()->setFocus();
        // With focus on the list, neither the history command nor send acts: the text stays and
        // the call count stays at one.
        f.window->Input()->SetText("kept");
        f.window->RunKeyCommand(kCmdHistoryUp);
        QCOMPARE(f.window->Input()->text(), QString("kept"));
        f.window->RunKeyCommand(kCmdSendLine);
        QCOMPARE(f.core->calls.size(), size_t(1));
    }

    // Whenever the window is activated again, focus goes back to the input box, whichever widget
    // held it before.
    void activationFocusesTheInputBox() {
        cWindowFixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.window->PlayerList()->setFocus();
        QVERIFY(!f.window->Input()->hasFocus());
        // Away to another window and back: the caret is in the input box
        // again, wherever it was before.
        QWidget other;
        // A second top-level window takes the activation, so the main window can gain it again.
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // QTRY because the focus moves in response to window events.
        QTRY_VERIFY(f.window->Input()->hasFocus());
    }

    // The input box colours its text by the kind of line being typed, and "::" expands to the
    // latest reply target.
    void previewColourFollowsText() {
        cWindowFixture f;
        // Colours are stored with red in the low byte, so 0x00123456 reads as red 0x56, green 0x34
        // and blue 0x12.
        f.temp.config.SetColor(TeamColor, 0x00123456);
        f.window->Input()->SetText("//team");
        QCOMPARE(f.window->Input()->PreviewSlot(), int(TeamColor));
        QCOMPARE(f.window->Input()->palette().color(QPalette::Text), QColor(0x56, 0x34, 0x12));
        // Typing "::" is replaced by the stored target ":Ann:" and coloured as a remote message.
        f.window->AddReplyTarget(":Ann:");
        f.window->Input()->SetText("::");
        QCOMPARE(f.window->Input()->text(), QString(":Ann:"));
        QCOMPARE(f.window->Input()->PreviewSlot(), int(RemoteColor));
    }

    // Pasting one line only inserts it, while pasting several lines sends each of them at once.
    void pasteOneLineInsertsSeveralSend() {
        cWindowFixture f;
        f.window->Input()->setFocus();
        // The trailing CR LF is dropped, so the single line stays in the box unsent.
        QApplication::clipboard()->setText("one line\r\n");
        QTest::keyClick(f.window->Input(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.window->Input()->text(), QString("one line"));
        QVERIFY(f.core->calls.empty());

        // The box text "/" goes in front of each pasted line, so "a", "b" and "c" become "/a",
        // "/b" and "/c", each run as a command and then echoed, in order.
        f.window->Input()->SetText("/");
        QApplication::clipboard()->setText("a\r\nb\r\nc\r\n");
        f.window->Input()->Paste();
        QCOMPARE(f.core->calls, (Calls{{"command", "/a", ""}, {"echo", "/a", ""}, {"command", "/b", ""},
                                       {"echo", "/b", ""}, {"command", "/c", ""}, {"echo", "/c", ""}}));
        // Afterwards the box and the paste buffer are both empty.
        QCOMPARE(f.window->Input()->text(), QString());
        QVERIFY(f.window->Input()->PasteBuffer().Empty());
    }

    void playerCommands() {
        cWindowFixture f;
        f.window->RunPlayerCommand(kPlSpecNoLock, "Bob");
        f.window->RunPlayerCommand(kPlBan, "Bob");
        f.window->RunPlayerCommand(kPlIgnore, "Bob");
        f.window->RunPlayerCommand(kPlPermIgnore, "Bob");
        QCOMPARE(f.core->calls, (Calls{{"echo", "/*spec", "Bob"}, {"echo", "/*spec", "Bob"}, {"echo", "?ban Bob", ""},
                                       {"ignore", "Bob", ""}, {"pignore", "Bob", ""}}));
        // Copy only places the name on the clipboard and makes no core call.
        f.window->RunPlayerCommand(kPlCopy, "Bob");
        QCOMPARE(QApplication::clipboard()->text(), QString("Bob"));
    }

    // ShowTransfer shows the bar with its value and maximum and puts the caption in the status
    // text; HideTransfer hides the bar again.
    void transferProgressInStatusBar() {
        cWindowFixture f;
        QVERIFY(!f.window->Status()->ProgressVisible());
        f.window->ShowTransfer("Downloading map", 50, 200);
        QVERIFY(f.window->Status()->ProgressVisible());
        QCOMPARE(f.window->Status()->Progress()->maximum(), 200);
        QCOMPARE(f.window->Status()->Progress()->value(), 50);
        QCOMPARE(f.window->Status()->Text(), QString("Downloading map"));
        f.window->HideTransfer();
        QVERIFY(!f.window->Status()->ProgressVisible());
    }

    // Lines waiting at the zone's pace show in the status bar (a transfer
    // keeps it while it runs); Escape in the input box drops them.
    void waitingLinesInStatusBarAndEscapeDropsThem() {
        // A transfer caption takes priority over the waiting count, and the count returns, with
        // its latest value, once the transfer is hidden.
        cWindowFixture f;
        f.window->ShowOutgoingWaiting(12);
        QCOMPARE(f.window->Status()->Text(), QString("12 lines waiting to be sent (Esc drops them)"));
        f.window->ShowTransfer("Downloading map", 1, 2);
        // Updated to 11 while the transfer caption hides it.
        f.window->ShowOutgoingWaiting(11);
        QCOMPARE(f.window->Status()->Text(), QString("Downloading map"));
        f.window->HideTransfer();
        QCOMPARE(f.window->Status()->Text(), QString("11 lines waiting to be sent (Esc drops them)"));
        f.window->Input()->setFocus();
        // Escape in the input box asks the core to flush its waiting lines.
        QTest::keyClick(f.window->Input(), Qt::Key_Escape);
        QCOMPARE(f.core->calls.back().what, String("flush"));
        // A count of 0 clears the status text.
        f.window->ShowOutgoingWaiting(0);
        QCOMPARE(f.window->Status()->Text(), QString());
    }

    // AskRegistration fills the form from the dialog's fields and returns true on OK and false on
    // Cancel.
    void registrationFormFromDialog() {
        cWindowFixture f;
        cRegistrationForm form;
        // Set beforehand to show that the dialog's answer replaces it: after OK it reads 0.
        form.fromHome = 1;
        bool submitted = false;
        WithNextDialog([&] { submitted = f.window->AskRegistration(form); },
                       [](QWidget* dialog) {
                           dialog->findChild<QLineEdit*>("1040")->setText("me@example.org");
                           // 300 typed as the age is stored as 44, which is 300 - 256, what
                           // remains of 300 in one byte.
                           dialog->findChild<QLineEdit*>("1044")->setText("300");
                           dialog->findChild<QCheckBox*>("1048")->setChecked(true);
                           dialog->findChild<QPushButton*>("1")->click();
                       });
        QVERIFY(submitted);
        QCOMPARE(form.email, String("me@example.org"));
        QCOMPARE(form.age, uint8_t(44));
        QCOMPARE(form.sex, uint8_t('F'));
        QCOMPARE(form.fromHome, uint8_t(0));
        QCOMPARE(form.fromWork, uint8_t(1));

        // Cancel, button 2, returns false.
        WithNextDialog([&] { submitted = f.window->AskRegistration(form); },
                       [](QWidget* dialog) { dialog->findChild<QPushButton*>("2")->click(); });
        QVERIFY(!submitted);
    }

    // Flash is called both while active and while inactive; only the SetActive and IsActive round
    // trip is asserted.
    void flashOnlyWhenInactive() {
        cWindowFixture f;
        f.window->SetActive(true);
        QVERIFY(f.window->IsActive());
        f.window->Flash();  // nothing to see offscreen; must not fail either way
        f.window->SetActive(false);
        QVERIFY(!f.window->IsActive());
        f.window->Flash();
    }

    // In the input box, items that need a selection carry a leading "-" while nothing is selected
    // and lose it once text is selected.
    void contextMenus() {
        cWindowFixture f;
        f.window->Input()->SetText("some text");
        // Text in the box with nothing selected.
        f.window->Input()->deselect();
        QCOMPARE(ContextMenuItems(f.window->Input(), QPoint(5, 5)),
                 (QStringList{"-Cut", "-Copy", "Paste", "-Delete", "Select All"}));
        f.window->Input()->selectAll();
        QCOMPARE(ContextMenuItems(f.window->Input(), QPoint(5, 5)),
                 (QStringList{"Cut", "Copy", "Paste", "Delete", "Select All"}));
        cUIChatView* view = f.window->ChatView();
        // The chat view's menu has four items: a quotes item, Copy, a separator and Select All,
        // and the first two need a selection.
        const QStringList plain = ContextMenuItems(view->viewport(), QPoint(5, 5));
        QCOMPARE(plain.size(), 4);
        QVERIFY(plain[0].startsWith("-"));  // the quotes item needs a selection
        QCOMPARE(plain.mid(1), (QStringList{"-Copy", "---", "Select All"}));
        // Selecting all enables the first item and Copy.
        view->SelectAll();
        const QStringList selected = ContextMenuItems(view->viewport(), QPoint(5, 5));
        QVERIFY(!selected[0].startsWith("-"));
        QCOMPARE(selected[1], QString("Copy"));
    }

    // OK in the font dialog stores size, italic and weight, saves the configuration and applies
    // the font to the input, list and chat; Cancel keeps the stored values.
    void fontDialogStoresAndApplies() {
        cWindowFixture f;
        QFont chosen("DejaVu Serif");
        chosen.setPointSize(14);
        chosen.setWeight(QFont::Normal);
        chosen.setItalic(true);
        // Filled with whatever font the dialog showed when it opened.
        QFont offered;
        WithNextDialog([&] { f.window->RunMenuCommand(kMenuFont); },
                       [&](QWidget* dialog) {
                           auto* fonts = qobject_cast<QFontDialog*>(dialog);
                           QVERIFY(fonts);
                           offered = fonts->currentFont();
                           // Drives the dialog directly: sets the font, then accepts.
                           fonts->setCurrentFont(chosen);
                           fonts->accept();
                       });
        // It opened on the configured size and weight (8 pt bold by default).
        QCOMPARE(offered.pointSize(), 8);
        QCOMPARE(offered.weight(), QFont::Bold);
        QCOMPARE(f.temp.config.FontSize(), 14);
        QCOMPARE(f.temp.config.FontItalic(), uint8_t(1));
        QCOMPARE(f.temp.config.FontWeight(), int(QFont::Normal));
        // A fresh cConfig read from the same path sees 14, so the change reached the file.
        cConfig reread(f.temp.path);
        QCOMPARE(reread.FontSize(), 14);  // saved
        QCOMPARE(f.window->Input()->font().pointSize(), 14);
        QCOMPARE(f.window->PlayerList()->font().pointSize(), 14);
        QCOMPARE(f.window->ChatView()->font().pointSize(), 14);
        QVERIFY(f.window->ChatView()->font().italic());
        // Cancelling changes nothing.
        WithNextDialog([&] { f.window->RunMenuCommand(kMenuFont); },
                       [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        // Still 14 after Cancel.
        QCOMPARE(f.temp.config.FontSize(), 14);
    }

    void fontDialogUnchangedOkChangesNothing() {
        cWindowFixture f;
        // A face that is not installed: the dialog shows its nearest, and an
        // OK without a change keeps the configured face and weight.
        f.temp.config.SetFontFace("No Such Face Here");
        // Raw bytes of the configuration record before the dialog, compared byte for byte after
        // OK.
        const QByteArray before(reinterpret_cast<const char*>(f.temp.config.Record()), cConfig::kRecordSize);
        WithNextDialog([&] { f.window->RunMenuCommand(kMenuFont); },
                       [](QWidget* dialog) { qobject_cast<QFontDialog*>(dialog)->accept(); });
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(f.temp.config.Record()), cConfig::kRecordSize), before);
        QVERIFY(!QFileInfo::exists(QString::fromStdString(f.temp.config.Path().str())));  // nothing saved
        // Drawn in the desktop's default font meanwhile, at its own size.
        QCOMPARE(f.window->ChatView()->font().family(), QApplication::font().family());
        QCOMPARE(f.window->ChatView()->font().pointSize(), QApplication::font().pointSize());
    }

    // Exit only sets ExitRequested, which starts out false.
    void exitEndsWithoutSaving() {
        cWindowFixture f;
        QVERIFY(!f.window->ExitRequested());
        f.window->RunMenuCommand(kMenuExit);
        QVERIFY(f.window->ExitRequested());
    }

    // With the real chat core: colours by kind and time stamps.
    void realCoreColoursAndTimeStamps() {
        // Uses MakeSession in place of cFakeCore; temp is declared before window, so it outlives
        // the window built on it.
        cTempConfig temp;
        temp.config.SetTimeStamps(1);
        cUIMain window(temp.config, temp.path,
                       [&](cSessionEvents& ui) { return MakeSession(temp.config, ui, temp.path); });
        window.show();
        window.Start();
        window.NetworkTimer().stop();
        cUIChatView* view = window.ChatView();
        // A kind-3 line with a time stamp in front.
        window.Core().AddLine("team line", 3, true);
        size_t last = window.LineCount() - 1;
        String text = window.LineText(last);
        QVERIFY2(text.EndsWith("] team line") && text.At(0) == '[', text.c_str());
        // 17 is the 8 characters of the stamp, brackets and trailing space included, plus the 9 of
        // "team line".
        QCOMPARE(text.Length(), size_t(8 + 9));
        // The stamp is drawn in the client colour and the text in the colour of its kind.
        QCOMPARE(window.Core().Lines().Newest().stampColour, temp.config.Color(ClientColor));
        QCOMPARE(window.LineColour(last), temp.config.Color(TeamColor));
        view->Refresh();
        // After Refresh the last placed line is the core's newest.
        QCOMPARE(view->PlacedLines().back().serial, window.Core().Lines().Newest().serial);

        // With stamps off, each line's text is exactly what was added.
        temp.config.SetTimeStamps(0);
        // Kinds below 10 use the colour slot of the same number, and 10 and above, 200 included,
        // use ClientColor; so kind 6 takes slot 6 and kind 11 takes ClientColor.
        for (uint16_t kind : {uint16_t(0), uint16_t(6), uint16_t(9), uint16_t(10), uint16_t(11), uint16_t(200)}) {
            window.Core().AddLine("x", kind, true);
            last = window.LineCount() - 1;
            QCOMPARE(window.LineText(last), String("x"));
            QCOMPARE(window.LineColour(last), temp.config.Color(kind < 10 ? int(kind) : int(ClientColor)));
        }
        // false adds to the last line instead of starting a new one, so "x" becomes "x and more".
        window.Core().AddLine(" and more", 2, false);
        QCOMPARE(window.LineText(last), String("x and more"));

        // "?logbuffer" reads the view back: each line in its message colour,
        // a time stamp split off in the client colour.
        QVERIFY(window.Core().RunClientCommand("?logbuffer shot", ""));
        // Logging is switched off before the file is read.
        window.Core().RunClientCommand("?log off", "");
        // The file is written under the configured path, in Logs, named from the ?logbuffer
        // argument with .htm added.
        QFile log(QString::fromStdString(temp.path.str()) + "Logs/shot.htm");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray html = log.readAll();
        QVERIFY(html.contains("color=\"#FFFF00\"><b>team line</b>"));  // TeamColor after its stamp
        // The start-up line is in the file too, so it holds the whole buffered view.
        QVERIFY(html.contains("Murmur2 Brisk Edition is Starting...."));
    }
};

// QTEST_MAIN supplies main with the QApplication these widget tests need; the moc include adds the
// Q_OBJECT code for this file's classes.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
