/*
 * The client's main window places the chat view, the player list, the input box and the status bar
 * by hand and wires them to the session core made by the factory. It also answers the core's
 * callbacks: new lines, player-list changes, status, transfers and registration. The network is
 * driven by a single-shot timer set from the core's MsUntilDue, capped at one minute, and by a
 * QSocketNotifier on the core's descriptor. After anything that may change the session,
 * WatchSocket re-arms both. Menu and key commands are dispatched by id. The desktop settings are
 * saved on close and after each change to them. Start must follow construction.
 */
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>
#include <QSocketNotifier>
#include <QSplitter>
#include <QUrl>

#include "config/Config.h"
#include "game/ChatKind.h"
#include "game/Roster.h"
#include "platform/ProgramDir.h"
#include "ui/AboutDialog.h"
#include "chat/LineStore.h"
#include "ui/ChatMentions.h"
#include "ui/ChatView.h"
#include "ui/ColorsDialog.h"
#include "ui/ConfigDialog.h"
#include "ui/ConnectDialog.h"
#include "ui/DemoZone.h"
#include "ui/DesktopNotifier.h"
#include "ui/FindBar.h"
#include "zonelist/ZoneList.h"
#include "ui/FileDialogs.h"
#include "ui/ChatFont.h"
#include "ui/InputBox.h"
#include "ui/MenuTable.h"
#include "ui/PlayerCommands.h"
#include "ui/PlayerList.h"
#include "ui/QtText.h"
#include "ui/StatusBar.h"
#include "chat/Session.h"
#include "ui/UiIds.h"
#include "ui/UiResources.h"
#include "ui/UserInfoDialog.h"
#include "ui/WebLinks.h"

using namespace ui;

namespace {

// The floor for the zoomed chat font. For example, a 10-point font at zoom -8 gives 2, which is
// raised to 4.
constexpr int kMinChatPoints = 4;
// The longest the session is left without a call, whatever it says.
constexpr uint32_t kMaxUpdateWaitMs = 60000;

// Puts a mnemonic before the first letter no other item of the menu uses.
// Headings (labels that start with blanks) get none.
QString WithMnemonic(const QString& label, QSet<QChar>& taken) {
    QString text = label;
    // A literal '&' is doubled so Qt shows it as a character rather than as a mnemonic marker.
    text.replace('&', "&&");
    if (label.startsWith(' ')) return text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Letters are compared in lower case. For example, with 'f' taken, "Find" gets its
        // mnemonic on 'i' and becomes "F&ind".
        const QChar c = text[i].toLower();
        if (!c.isLetterOrNumber() || taken.contains(c)) continue;
        taken.insert(c);
        return text.left(i) + '&' + text.mid(i);
    }
    // When every letter and digit is already taken, the label gets no mnemonic.
    return text;
}

}  // namespace

// settings_ is loaded before any widget is built, because the highlight colour, the geometry and
// the split are read from it below. The file choosers default to the real dialogs until
// SetFileChoosers replaces them.
cUIMain::cUIMain(cConfig& config, const String& directory, const CoreFactory& makeCore, QWidget* parent)
    : QMainWindow(parent),
      config_(config),
      directory_(directory),
      saver_(config),
      settings_(cDesktopSettings::Load(directory)),
      chooseToSend_(ChooseFileToSend),
      chooseToReceive_(ChooseFileToReceive),
      zoneChooser_(DefaultZoneChooser()) {
    setObjectName("MainWindow");
    setWindowTitle(kWindowTitle);
    InitUiResources();
    QIcon icon;
    for (const char* file : {":/murmur/murmur-16.png", ":/murmur/murmur-32.png", ":/murmur/murmur-48.png", ":/murmur/murmur.png"})
        icon.addFile(file);
    setWindowIcon(icon);
    auto* area = new QWidget(this);
    area->setObjectName("ClientArea");
    setCentralWidget(area);
    // The client area has no layout; this filter's resize handling calls Layout, which places
    // every part by hand.
    area->installEventFilter(this);

    split_ = new QSplitter(Qt::Horizontal, area);
    split_->setObjectName("ChatSplit");
    // Neither pane can be dragged down to nothing.
    split_->setChildrenCollapsible(false);
    chatView_ = new cUIChatView(split_);
    playerList_ = new cUIUserList(split_);
    split_->addWidget(chatView_);
    split_->addWidget(playerList_);
    // A wider window widens the chat; the list keeps its width.
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 0);
    // The find bar is a child of the chat view so that it floats over the chat. The view's own
    // resizes are filtered so the bar can be placed again.
    findBar_ = new cFindBar(chatView_);
    chatView_->installEventFilter(this);
    input_ = new cUIInput(config_, area);
    statusBar_ = new cUIStatusBar(area);
    // The factory receives this window as the core's event sink. The widgets already exist here,
    // and the chat view then draws straight from the core's line store.
    core_ = makeCore(*this);
    chatView_->SetStore(&core_->Lines());
    chatView_->SetHighlighter([this](const cChatLine& line) { return IsMention(line.kind, line.text, config_.Name()); });
    chatView_->SetHighlightColour(settings_.highlight);
    alerts_ = MakeDesktopNotifier(this);
    for (const char* host : kDirectoryHosts) directoryServers_ << QString::fromLatin1(host);

    BuildMenus();
    BuildKeyCommands();

    connect(chatView_, &cUIChatView::FocusInputWanted, this, [this] { input_->setFocus(); });
    connect(chatView_, &cUIChatView::LinesAdded, this, &cUIMain::OnLinesAdded);
    input_->SetNameSource([this] { return CompletionNames(); });
    // A new search text counts its matches without choosing a current one (-1), so the bar shows
    // "N matches".
    connect(findBar_, &cFindBar::TextChanged, this, [this](const QString& text) {
        findBar_->ShowCount(-1, chatView_->SetFindText(text));
    });
    connect(findBar_, &cFindBar::NextWanted, this, [this](bool backward) {
        chatView_->FindNext(backward);
        findBar_->ShowCount(chatView_->CurrentMatchIndex(), chatView_->MatchCount());
    });
    connect(findBar_, &cFindBar::Closed, this, [this] {
        // An empty find text ends the search in the view.
        chatView_->SetFindText(QString());
        input_->setFocus();
    });
    connect(input_, &cUIInput::Pasted, this, &cUIMain::SubmitPaste);
    connect(input_, &cUIInput::FlushWanted, this, [this] { core_->FlushOutgoing(); });
    connect(playerList_, &cUIUserList::PlayerMenuWanted, this, &cUIMain::ShowPlayerMenu);
    // Whether the application is active decides OnLinesAdded's alerts and where the unread mark
    // goes.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { SetActive(state == Qt::ApplicationActive); });

    // The timer is single-shot and is re-armed after each tick and each session action through
    // WatchSocket.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &cUIMain::OnTick);
    resize(760, 520);
    // The fixed size applies only when no saved geometry exists.
    if (!settings_.geometry.isEmpty()) restoreGeometry(settings_.geometry);
    // splitPlaced_ is true only when a saved split was restored. Otherwise Layout sets the first
    // split once it has a width.
    splitPlaced_ = !settings_.split.isEmpty() && split_->restoreState(settings_.split);
    SetSessionStatus(core_->Status());
}

cUIMain::~cUIMain() {
    // The timer and the socket notifier are stopped first, so no tick or socket event can reach a
    // core that is being destroyed.
    timer_.stop();
    notifier_.reset();
    // The core goes before the widgets it reports to.
    core_.reset();
    // The demo zone ends with the client.
    demo_.reset();
}

void cUIMain::Start(bool connectNow) {
    ApplyFont();
    core_->AddLine(kFirstLine, kClient, true);
    statusBar_->SetText(QString());
    statusBar_->ShowProgress(false);
    // The socket is watched before any connect so that a descriptor the core already holds gets a
    // notifier. After Connect it is watched again, because the descriptor may have changed.
    WatchSocket();
    ApplyStaffMenuState();
    EnsureDirectory(directory_ + "Maps");
    EnsureDirectory(directory_ + "Logs");
    if (config_.AutoConnect() || connectNow) {
        core_->Connect();
        WatchSocket();
    }
    ScheduleUpdate();
}

// --- layout

bool cUIMain::eventFilter(QObject* watched, QEvent* event) {
    // The client area's new size drives the hand layout.
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        Layout(size.width(), size.height());
    }
    if (watched == chatView_ && event->type() == QEvent::Resize) PlaceFindBar();
    return QMainWindow::eventFilter(watched, event);
}

void cUIMain::closeEvent(QCloseEvent* event) {
    SaveDesktopSettings();
    QMainWindow::closeEvent(event);
}

// Geometry, split and highlight colour are collected from the widgets here; zoom and notifications
// are kept in settings_ as they change. Returns whether the file could be written.
bool cUIMain::SaveDesktopSettings() {
    settings_.geometry = saveGeometry();
    settings_.split = split_->saveState();
    settings_.highlight = chatView_->HighlightColour();
    return settings_.Save(directory_);
}

void cUIMain::changeEvent(QEvent* event) {
    // Coming back to the window (from another program or a closed dialog)
    // puts the caret in the input box, ready for the next line.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) input_->setFocus();
    QMainWindow::changeEvent(event);
}

void cUIMain::Layout(int w, int h) {
    // The chat view keeps its place itself: at the end it stays at the end,
    // scrolled up it keeps its top line.
    split_->setGeometry(0, 0, w, std::max(0, h - kBottomHeight));
    // This runs at most once, on the first non-zero width, and only without a saved split. For
    // example, a 760-pixel area with a 5-pixel handle gives the chat 555 pixels and the list 200.
    if (!splitPlaced_ && w > 0) {
        // The player list starts 200 pixels wide; the user may move the split.
        split_->setSizes({std::max(0, w - kPlayerListWidth - split_->handleWidth()), kPlayerListWidth});
        splitPlaced_ = true;
    }
    // The bottom strip holds the input box at its top and the status bar flush with the bottom
    // edge.
    input_->setGeometry(0, h - kBottomHeight, w, kInputHeight);
    statusBar_->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
}

// --- menus and keys

void cUIMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    // The menus are named by resource number and by position, and each action is named by its id,
    // which CommandAction relies on.
    bar->setObjectName(QString::number(kMenuResource));
    QMenu* menus[kMenuCount];
    QSet<QChar> barKeys;
    // The bar titles and each menu's items choose their mnemonics independently, so a letter may
    // repeat between menus.
    QSet<QChar> itemKeys[kMenuCount];
    for (int i = 0; i < kMenuCount; ++i) {
        menus[i] = bar->addMenu(WithMnemonic(MenuTitle(i), barKeys));
        menus[i]->setObjectName(QString("menu%1").arg(i));
    }
    size_t count = 0;
    const cMenuEntry* entries = MenuEntries(count);
    for (size_t i = 0; i < count; ++i) {
        const cMenuEntry& entry = entries[i];
        // Entries with id 0 are separators.
        if (entry.id == 0) {
            menus[entry.menu]->addSeparator();
            continue;
        }
        const char* label = entry.label;
        // An entry without a label takes its web link's label, or an empty one when the id has no
        // link.
        if (!label) label = FindWebLink(entry.id) ? FindWebLink(entry.id)->label : "";
        QAction* action = menus[entry.menu]->addAction(WithMnemonic(label, itemKeys[entry.menu]));
        action->setObjectName(QString::number(entry.id));
        action->setData(entry.id);
        if (entry.keys) {
            QList<QKeySequence> keys{QKeySequence(entry.keys)};
            // Ctrl+= and Ctrl++ are one key on most keyboards.
            if (entry.action == MenuAction::ZoomIn) keys << QKeySequence(QKeySequence::ZoomIn);
            action->setShortcuts(keys);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // Only the notifications item is checkable, and it starts from the saved setting.
        if (entry.action == MenuAction::Notifications) {
            action->setCheckable(true);
            action->setChecked(settings_.notifications);
        }
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { RunMenuCommand(id); });
    }
}

void cUIMain::BuildKeyCommands() {
    struct cKey {
        int id;
        QList<QKeySequence> keys;
        bool inputOnly;  // acts only while the input box has the focus
    };
    const cKey keys[] = {
        {kCmdSendLine, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, true},
        {kCmdPlayerPrevious, {QKeySequence(Qt::Key_PageUp)}, false},
        {kCmdPlayerNext, {QKeySequence(Qt::Key_PageDown)}, false},
        {kCmdHistoryUp, {QKeySequence(Qt::Key_Up)}, true},
        {kCmdHistoryDown, {QKeySequence(Qt::Key_Down)}, true},
    };
    for (const cKey& key : keys) {
        auto* action = new QAction(this);
        action->setObjectName(QString::number(key.id));
        action->setShortcuts(key.keys);
        // The input-only keys belong to the input box; elsewhere the arrows
        // and Enter keep their usual meaning.
        action->setShortcutContext(key.inputOnly ? Qt::WidgetShortcut : Qt::WindowShortcut);
        (key.inputOnly ? static_cast<QWidget*>(input_) : static_cast<QWidget*>(this))->addAction(action);
        const int id = key.id;
        connect(action, &QAction::triggered, this, [this, id] { RunKeyCommand(id); });
    }
}

QMenu* cUIMain::TopMenu(int position) const {
    const QList<QAction*> actions = menuBar()->actions();
    // Positions count the menu bar's top-level actions in order; an out-of-range position gives
    // null.
    return position >= 0 && position < actions.size() ? actions[position]->menu() : nullptr;
}

// Finds the action whose object name is the id; returns null when there is none.
QAction* cUIMain::CommandAction(int id) const { return findChild<QAction*>(QString::number(id)); }

void cUIMain::ApplyStaffMenuState() {
    // Both staff menus are enabled only when StaffCommands is non-zero. The focus then returns to
    // the input box.
    const bool staff = config_.StaffCommands() != 0;
    for (int position : {kMenuStaff, kMenuBanG})
        if (QMenu* menu = TopMenu(position)) menu->menuAction()->setEnabled(staff);
    input_->setFocus();
}

void cUIMain::SetFileChoosers(FileChooser toSend, FileChooser toReceive) {
    chooseToSend_ = std::move(toSend);
    chooseToReceive_ = std::move(toReceive);
}

void cUIMain::RunMenuCommand(int id) {
    const cMenuEntry* entry = FindMenuEntry(id);
    // An id without a menu entry does nothing, not even the socket check.
    if (!entry) return;
    switch (entry->action) {
    case MenuAction::None: break;
    case MenuAction::Connect: core_->Connect(); break;
    case MenuAction::Disconnect: core_->Disconnect(); break;
    case MenuAction::ConnectDialog: OpenConnectDialog(); break;
    case MenuAction::Find: OpenFind(); break;
    case MenuAction::ZoomIn: SetZoom(settings_.zoom + 1); break;
    case MenuAction::ZoomOut: SetZoom(settings_.zoom - 1); break;
    case MenuAction::ZoomReset: SetZoom(0); break;
    case MenuAction::HighlightColour: ChooseHighlightColour(); break;
    case MenuAction::Notifications:
        // The check mark is set by hand from the flipped setting, and the choice is saved at once.
        settings_.notifications = !settings_.notifications;
        if (QAction* action = CommandAction(kMenuNotifications)) action->setChecked(settings_.notifications);
        SaveDesktopSettings();
        break;
    case MenuAction::Exit:
        exitRequested_ = true;
        QCoreApplication::exit(0);
        break;
    // The chosen path, empty when the dialog was cancelled, goes to the core unchanged.
    case MenuAction::SendFile: core_->PutFile(chooseToSend_(this, directory_)); break;
    case MenuAction::ReceiveFile: core_->GetFile(chooseToReceive_(this, directory_)); break;
    case MenuAction::Send: core_->QueueChatLine(entry->line, String(), false); break;
    case MenuAction::HeadingSend:
        // The heading is shown locally before its line is queued.
        core_->ShowClientLine(entry->heading);
        core_->QueueChatLine(entry->line, String(), false);
        break;
    case MenuAction::SendEcho: core_->QueueChatLine(entry->line, String(), true); break;
    case MenuAction::ClientCommand: core_->RunClientCommand(entry->line, String()); break;
    case MenuAction::OpenWeb:
        if (const cWebLink* link = FindWebLink(id)) cUIChatView::OpenWebLink(QUrl(link->url));
        break;
    case MenuAction::CouncilBox: cAboutDialog(kDlgCouncil, this).exec(); break;
    case MenuAction::AboutMurmur: cAboutDialog(kDlgAbout, this).exec(); break;
    case MenuAction::AboutBrisk: cAboutDialog(kDlgAboutBrisk, this).exec(); break;
    case MenuAction::Font: ChooseFont(); break;
    case MenuAction::Colors:
        cColorsDialog(config_, this, [this] { return saver_.Save(); }).exec();
        // The input box is recoloured afterwards, since the slot colours may have changed.
        input_->UpdatePreview();
        break;
    case MenuAction::Settings: {
        cConfigDialog dialog(config_, zoneChooser_, this);
        dialog.SetSaver([this] { return saver_.Save(); });
        dialog.exec();
        ApplyStaffMenuState();
        // The name may have changed: mentions are looked for anew.
        chatView_->SetHighlighter([this](const cChatLine& line) { return IsMention(line.kind, line.text, config_.Name()); });
        StatusChanged();  // the zone's name may have changed too
        break;
    }
    }
    // Connecting, disconnecting and queued lines can change the descriptor or when the core next
    // needs a call, so every command ends by re-arming the timer and the notifier.
    WatchSocket();
}

void cUIMain::RunKeyCommand(int id) {
    // Enter, Up and Down act only while the input box has the focus. Page Up and Page Down move
    // the player selection from anywhere in the window.
    const bool inInput = input_->hasFocus();
    switch (id) {
    case kCmdSendLine:
        if (inInput) SendLine();
        break;
    case kCmdHistoryUp:
        if (inInput) input_->HistoryUp();
        break;
    case kCmdHistoryDown:
        if (inInput) input_->HistoryDown();
        break;
    case kCmdPlayerPrevious: playerList_->SelectPrevious(); break;
    case kCmdPlayerNext: playerList_->SelectNext(); break;
    default: break;
    }
}

void cUIMain::SendLine() {
    const String line = input_->Text();
    // An empty box sends nothing and leaves the history as it is.
    if (line.Empty()) return;
    // The selected player's name is passed along with the line; the line then goes into the
    // history and the box is cleared.
    core_->SubmitLine(line, playerList_->SelectedName());
    input_->History().Add(line);
    input_->clear();
    WatchSocket();
}

void cUIMain::SubmitPaste() {
    // After a single-line paste or an empty clipboard the buffer is empty, and the paste was
    // already handled in the box.
    if (input_->PasteBuffer().Empty()) return;
    const String pasted = input_->TakePasteBuffer();
    const String first = input_->Text();
    // The buffered lines and whatever was in the box are handed to SubmitInput together, and the
    // box is emptied first.
    input_->clear();
    SubmitInput(pasted, first, playerList_->SelectedName(), input_->History(), *core_);
    WatchSocket();
}

void cUIMain::ShowPlayerMenu(const String& name, const QPoint& globalPos) {
    std::unique_ptr<QMenu> menu(
        cUIUserList::MakeContextMenu(name, core_->PlayerByName(name), config_.StaffCommands() != 0, this));
    QAction* chosen = menu->exec(globalPos);
    // Only actions that carry a command id in their data are run, so a dismissed menu or a plain
    // item does nothing.
    if (chosen && chosen->data().isValid()) RunPlayerCommand(chosen->data().toInt(), name);
}

void cUIMain::RunPlayerCommand(int id, const String& name) {
    switch (id) {
    case kPlCopy: QApplication::clipboard()->setText(ToQt(name)); break;
    case kPlIgnore: core_->ToggleTempIgnore(name); break;
    case kPlPermIgnore: core_->TogglePermIgnore(name); break;
    default:
        // Other ids become chat lines, each queued with its own selected name.
        for (const cPlayerCommandLine& line : PlayerCommandLines(id, name))
            core_->QueueChatLine(line.line, line.selectedName, true);
        break;
    }
    WatchSocket();
}

// --- font

void cUIMain::ApplyFont() {
    const QFont font = FontFromConfig(config_);
    playerList_->SetListFont(font);
    QFont chat = font;
    // Only the chat view is zoomed; the player list and the input box keep the configured size.
    // For example, 10 points at zoom +3 gives the chat 13 points.
    chat.setPointSize(std::max(kMinChatPoints, font.pointSize() + settings_.zoom));
    chatView_->SetChatFont(chat);
    input_->setFont(font);
}

void cUIMain::SetZoom(int points) {
    // For example, at zoom 24 a ZoomIn asks for 25, which clamps back to 24 and returns without
    // saving.
    const int zoom = std::clamp(points, cDesktopSettings::kMinZoom, cDesktopSettings::kMaxZoom);
    if (zoom == settings_.zoom) return;
    settings_.zoom = zoom;
    ApplyFont();
    SaveDesktopSettings();
}

void cUIMain::ChooseFont() {
    QFontDialog dialog(this);
    dialog.setWindowTitle("Font");
    // It starts from the font as configured, even one that is not installed
    // here (the dialog then shows its nearest), and an OK that changed
    // nothing stores nothing.
    QFont start = ConfiguredFont(config_);
    // A family missing here is replaced by the one Qt actually matched, so the dialog opens on a
    // real font.
    if (!QFontDatabase::hasFamily(start.family())) start.setFamily(QFontInfo(start).family());
    dialog.setCurrentFont(start);
    // The offered font is read back from the dialog, so an OK with no change compares equal even
    // if the dialog adjusted the starting font.
    const QFont offered = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted) return;
    const QFont chosen = dialog.selectedFont();
    if (SameFont(chosen, offered)) return;
    StoreFont(config_, chosen);
    saver_.Save();
    ApplyFont();
}

void cUIMain::ChooseHighlightColour() {
    const QColor chosen = QColorDialog::getColor(chatView_->HighlightColour(), this, "Highlight Color");
    // An invalid colour means the dialog was cancelled.
    if (!chosen.isValid()) return;
    chatView_->SetHighlightColour(chosen);
    settings_.highlight = chosen;
    SaveDesktopSettings();
}

// --- find

void cUIMain::OpenFind() {
    PlaceFindBar();
    findBar_->Open();
    // Reopening with text still in the field repeats that search and shows its count again.
    if (!findBar_->Field()->text().isEmpty()) findBar_->ShowCount(-1, chatView_->SetFindText(findBar_->Field()->text()));
}

void cUIMain::PlaceFindBar() {
    // Over the top right of the chat, clear of the scroll bar.
    const int width = std::min(chatView_->width() - 8, std::max(360, chatView_->width() / 2));
    findBar_->resize(width, findBar_->sizeHint().height());
    // The bar's right edge is 4 pixels left of the scroll bar's width, and its top is 4 pixels
    // down.
    findBar_->move(chatView_->width() - width - 4 - chatView_->verticalScrollBar()->sizeHint().width(), 4);
}

// --- network

void cUIMain::OnTick() {
    core_->Update();
    // Update may change both the descriptor and the next due time, so both are re-armed.
    WatchSocket();
}

void cUIMain::OnSocket() {
    // The session reads what is waiting (a bounded batch), not one datagram
    // per pass of the event loop: a busy zone's lines come in bursts.
    core_->OnReadable();
    WatchSocket();
}

void cUIMain::ScheduleUpdate() {
    // The session says when it next has work; an idle client sleeps until
    // then instead of waking every 10 ms.
    timer_.start(int(std::min<uint32_t>(core_->MsUntilDue(), kMaxUpdateWaitMs)));
}

void cUIMain::WatchSocket() {
    ScheduleUpdate();
    const int fd = core_->Descriptor();
    // With the same descriptor the old notifier is kept; only the timer was re-armed.
    if (fd == watchedFd_) return;
    if (notifier_) {
        // This may run inside the notifier's own signal: let Qt delete it.
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
    }
    watchedFd_ = fd;
    // A negative descriptor means there is no socket, so no notifier is made.
    if (fd < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    // A notifier made while a registration form is open starts disabled, keeping the no-reading
    // rule.
    notifier_->setEnabled(!pollPaused_);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &cUIMain::OnSocket);
}

// --- cSessionEvents

void cUIMain::AppendText(const String&, uint32_t, uint16_t, bool) {
    // The line is in the core's store already; the view draws it with the
    // others of this pass of the event loop.
    chatView_->LinesChanged();
}

size_t cUIMain::LineCount() const { return core_->Lines().Size(); }

String cUIMain::LineText(size_t line) const {
    // A line out of range gives an empty String; otherwise the time stamp is put before the text.
    if (line >= core_->Lines().Size()) return String();
    const cChatLine& l = core_->Lines()[line];
    return l.stamp + l.text;
}

uint32_t cUIMain::LineColour(size_t line) const {
    // A line out of range gets a fixed default colour.
    return line < core_->Lines().Size() ? core_->Lines()[line].colour : 0x00FFFFFF;
}

void cUIMain::OnLinesAdded(uint64_t firstSerial) {
    // Nothing happens while the window is active.
    if (active_) return;
    // While the user is away: the window asks for attention, and a mention or
    // a private message shows a notification (one per batch of lines).
    const cLineStore& lines = core_->Lines();
    const String own = config_.Name();
    int count = 0;
    QString first;
    // Walks every serial from the first new one up to the next one still to come. Find gives null
    // for a serial the store no longer holds, and that serial is skipped.
    for (uint64_t s = firstSerial; s < lines.NextSerial(); ++s) {
        const cChatLine* line = lines.Find(s);
        if (!line || !(IsMention(line->kind, line->text, own) || IsPrivateToUser(line->kind, line->text, own))) continue;
        // The first matching line, trimmed, becomes the notification's body.
        if (count++ == 0) first = ToQt(line->text).trimmed();
    }
    if (count == 0) return;
    // The attention request is made even when notifications are off or there is no notifier.
    QApplication::alert(this);
    if (!settings_.notifications || !alerts_) return;
    alerts_->Notify(count == 1 ? QString("Murmur") : QString("Murmur: %1 messages for you").arg(count), first);
}

void cUIMain::SetActive(bool active) {
    // Where the user stopped reading: lines from here on are new to them.
    if (active_ && !active) chatView_->MarkUnreadFrom(core_->Lines().NextSerial());
    active_ = active;
}

void cUIMain::SetNotifier(std::unique_ptr<cDesktopNotifier> notifier) { alerts_ = std::move(notifier); }

std::vector<String> cUIMain::CompletionNames() const { return core_->CompletionNames(); }

// --- session status

void cUIMain::SetSessionStatus(const cSessionStatus& status) {
    session_ = status;
    setWindowTitle(WindowTitleFor(status));
    statusBar_->SetSessionText(StatusTextFor(status));
}

void cUIMain::StatusChanged() { SetSessionStatus(core_->Status()); }

bool cUIMain::OpenConnectDialog() {
    // The demo zone is made on the first use of the dialog and kept until the window is destroyed.
    if (!demo_) demo_ = std::make_unique<cDemoZone>();
    cConnectDialog dialog(config_, [this] { return saver_.Save(); }, directoryServers_, demo_.get(), this);
    if (dialog.exec() != QDialog::Accepted) return false;
    core_->Connect();
    WatchSocket();
    return true;
}
void cUIMain::AddReplyTarget(const String& prefix) { input_->AddReplyTarget(prefix); }

void cUIMain::Flash() {
    if (!active_) QApplication::alert(this);
}

void cUIMain::ListAddPlayer(const String& name, uint16_t freq, bool spectator) {
    playerList_->AddPlayer(name, freq, spectator);
}
void cUIMain::ListRemovePlayer(const String& name) { playerList_->RemovePlayer(name); }
void cUIMain::ListChangeFreq(const String& name, uint16_t freq) { playerList_->ChangeFreq(name, freq); }
void cUIMain::ListSetIcon(const String& name, bool spectator) { playerList_->SetIcon(name, spectator); }
void cUIMain::ListSetOwnPlayer(const String& name, uint16_t freq) {
    playerList_->SetOwnPlayer(name, freq);
}
void cUIMain::ListClear() { playerList_->Clear(); }
void cUIMain::ListSetTitle(const String& text) { playerList_->SetTitle(text); }

void cUIMain::ShowOutgoingWaiting(size_t waiting) {
    outgoingWaiting_ = waiting;
    // A running transfer keeps the status bar; the count shows again after it.
    if (transferShown_) return;
    // A count of zero clears the status text.
    statusBar_->SetText(waiting ? QString("%1 lines waiting to be sent (Esc drops them)").arg(waiting) : QString());
}

void cUIMain::ShowTransfer(const String& text, uint32_t position, uint32_t range) {
    transferShown_ = true;
    statusBar_->SetText(ToQt(text));
    statusBar_->ShowProgress(true);
    // The values are clamped because the status bar takes an int. For example, a range of
    // 3000000000 becomes 2147483647.
    statusBar_->SetRange(static_cast<int>(std::min<uint32_t>(range, INT32_MAX)));
    statusBar_->SetPosition(static_cast<int>(std::min<uint32_t>(position, INT32_MAX)));
}

void cUIMain::HideTransfer() {
    transferShown_ = false;
    statusBar_->ShowProgress(false);
    // Once the transfer ends, the waiting-lines text, or an empty one, is shown again.
    ShowOutgoingWaiting(outgoingWaiting_);
}

bool cUIMain::AskRegistration(cRegistrationForm& form) {
    // The form is asked from inside the handling of a datagram: while it is
    // open the tick goes on (acknowledgements, resends) but no further
    // datagram is read, so the handler that asked is never re-entered.
    pollPaused_ = true;
    // The notifier is disabled during the dialog and enabled again once it closes, while the timer
    // keeps ticking.
    if (notifier_) notifier_->setEnabled(false);
    cUserInfoDialog dialog(form, this);
    const bool submitted = dialog.exec() == QDialog::Accepted;
    pollPaused_ = false;
    if (notifier_) notifier_->setEnabled(true);
    return submitted;
}
