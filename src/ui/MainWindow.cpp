#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontDialog>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QSocketNotifier>
#include <QUrl>

#include "game/Roster.h"
#include "config/Config.h"
#include "platform/ProgramDir.h"
#include "ui/AboutDialog.h"
#include "ui/ChatView.h"
#include "ui/ColorsDialog.h"
#include "ui/ConfigDialog.h"
#include "ui/FileDialogs.h"
#include "ui/ChatFont.h"
#include "ui/InputBox.h"
#include "ui/MenuTable.h"
#include "ui/PlayerCommands.h"
#include "ui/PlayerList.h"
#include "ui/QtText.h"
#include "ui/StatusBar.h"
#include "ui/UICore.h"
#include "ui/UiIds.h"
#include "ui/UiResources.h"
#include "ui/UserInfoDialog.h"
#include "ui/WebLinks.h"

using namespace ui;

namespace {
constexpr uint16_t kClientKind = 10;
}  // namespace

cUIMain::cUIMain(cConfig& config, const String& directory, const CoreFactory& makeCore, QWidget* parent)
    : QMainWindow(parent),
      config_(config),
      directory_(directory),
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
    area->installEventFilter(this);

    playerList_ = new cUIUserList(area);
    chatView_ = new cUIChatView(area);
    input_ = new cUIInput(config_, area);
    statusBar_ = new cUIStatusBar(area);
    core_ = makeCore(*this);

    BuildMenus();
    BuildKeyCommands();

    connect(chatView_, &cUIChatView::FocusInputWanted, this, [this] { input_->setFocus(); });
    connect(input_, &cUIInput::Pasted, this, &cUIMain::SubmitPaste);
    connect(input_, &cUIInput::FlushWanted, this, [this] { core_->FlushOutgoing(); });
    connect(playerList_, &cUIUserList::PlayerMenuWanted, this, &cUIMain::ShowPlayerMenu);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { active_ = state == Qt::ApplicationActive; });

    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kNetworkTimerMs);
    connect(&timer_, &QTimer::timeout, this, &cUIMain::OnTick);
    resize(760, 520);
}

cUIMain::~cUIMain() {
    timer_.stop();
    notifier_.reset();
    // The core goes before the widgets it reports to.
    core_.reset();
}

void cUIMain::Start(bool connectNow) {
    ApplyFont();
    chatView_->Pad();
    core_->AddLine(kFirstLine, kClientKind, true);
    statusBar_->SetText(QString());
    statusBar_->ShowProgress(false);
    WatchSocket();
    ApplyStaffMenuState();
    EnsureDirectory(directory_ + "Maps");
    EnsureDirectory(directory_ + "Logs");
    if (config_.AutoConnect() || connectNow) {
        core_->Connect();
        WatchSocket();
    }
    timer_.start();
}

// --- layout

bool cUIMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        Layout(size.width(), size.height());
    }
    return QMainWindow::eventFilter(watched, event);
}

void cUIMain::changeEvent(QEvent* event) {
    // Coming back to the window (from another program or a closed dialog)
    // puts the caret in the input box, ready for the next line.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) input_->setFocus();
    QMainWindow::changeEvent(event);
}

void cUIMain::Layout(int w, int h) {
    // Every resize starts from where the view stood: at the end it stays at
    // the end, scrolled up it stays put.
    atBottom_ = chatView_->IsAtEnd();
    chatView_->setGeometry(0, 0, std::max(0, w - kPlayerListWidth), std::max(0, h - kBottomHeight));
    input_->setGeometry(0, h - kBottomHeight, w, kInputHeight);
    playerList_->setGeometry(w - kPlayerListWidth, 0, kPlayerListWidth, std::max(0, h - kBottomHeight));
    statusBar_->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
    if (!chatView_->HasScrollBar()) chatView_->Pad();
    if (atBottom_) chatView_->ScrollToEnd();
}

// --- menus and keys

void cUIMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QString::number(kMenuResource));
    QMenu* menus[kMenuCount];
    for (int i = 0; i < kMenuCount; ++i) {
        menus[i] = bar->addMenu(MenuTitle(i));
        menus[i]->setObjectName(QString("menu%1").arg(i));
    }
    size_t count = 0;
    const cMenuEntry* entries = MenuEntries(count);
    for (size_t i = 0; i < count; ++i) {
        const cMenuEntry& entry = entries[i];
        if (entry.id == 0) {
            menus[entry.menu]->addSeparator();
            continue;
        }
        const char* label = entry.label;
        if (!label) label = FindWebLink(entry.id) ? FindWebLink(entry.id)->label : "";
        QAction* action = menus[entry.menu]->addAction(label);
        action->setObjectName(QString::number(entry.id));
        action->setData(entry.id);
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
    return position >= 0 && position < actions.size() ? actions[position]->menu() : nullptr;
}

QAction* cUIMain::CommandAction(int id) const { return findChild<QAction*>(QString::number(id)); }

void cUIMain::ApplyStaffMenuState() {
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
    if (!entry) return;
    switch (entry->action) {
    case MenuAction::None: break;
    case MenuAction::Connect: core_->Connect(); break;
    case MenuAction::Disconnect: core_->Disconnect(); break;
    case MenuAction::Exit:
        exitRequested_ = true;
        QCoreApplication::exit(0);
        break;
    case MenuAction::SendFile: core_->PutFile(chooseToSend_(this, directory_)); break;
    case MenuAction::ReceiveFile: core_->GetFile(chooseToReceive_(this, directory_)); break;
    case MenuAction::Send: core_->SendChatLine(entry->line, String(), false); break;
    case MenuAction::HeadingSend:
        core_->ShowClientLine(entry->heading);
        core_->SendChatLine(entry->line, String(), false);
        break;
    case MenuAction::SendEcho: core_->SendChatLine(entry->line, String(), true); break;
    case MenuAction::ClientCommand: core_->RunClientCommand(entry->line, String()); break;
    case MenuAction::OpenWeb:
        if (const cWebLink* link = FindWebLink(id)) cUIChatView::OpenWebLink(QUrl(link->url));
        break;
    case MenuAction::CouncilBox: cAboutDialog(kDlgCouncil, this).exec(); break;
    case MenuAction::AboutMurmur: cAboutDialog(kDlgAbout, this).exec(); break;
    case MenuAction::AboutBrisk: cAboutDialog(kDlgAboutBrisk, this).exec(); break;
    case MenuAction::Font: ChooseFont(); break;
    case MenuAction::Colors:
        cColorsDialog(config_, this).exec();
        input_->UpdatePreview();
        break;
    case MenuAction::Settings:
        cConfigDialog(config_, zoneChooser_, this).exec();
        ApplyStaffMenuState();
        break;
    }
    WatchSocket();
}

void cUIMain::RunKeyCommand(int id) {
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
    if (line.Empty()) return;
    core_->SubmitLine(line, playerList_->SelectedName());
    input_->History().Add(line);
    input_->clear();
    WatchSocket();
}

void cUIMain::SubmitPaste() {
    if (input_->PasteBuffer().Empty()) return;
    const String pasted = input_->TakePasteBuffer();
    const String first = input_->Text();
    input_->clear();
    SubmitInput(pasted, first, playerList_->SelectedName(), input_->History(), *core_);
    WatchSocket();
}

void cUIMain::ShowPlayerMenu(const String& name, const QPoint& globalPos) {
    std::unique_ptr<QMenu> menu(
        cUIUserList::MakeContextMenu(name, core_->PlayerByName(name), config_.StaffCommands() != 0, this));
    QAction* chosen = menu->exec(globalPos);
    if (chosen && chosen->data().isValid()) RunPlayerCommand(chosen->data().toInt(), name);
}

void cUIMain::RunPlayerCommand(int id, const String& name) {
    switch (id) {
    case kPlCopy: QApplication::clipboard()->setText(ToQt(name)); break;
    case kPlIgnore: core_->ToggleTempIgnore(name); break;
    case kPlPermIgnore: core_->TogglePermIgnore(name); break;
    default:
        for (const cPlayerCommandLine& line : PlayerCommandLines(id, name))
            core_->SendChatLine(line.line, line.selectedName, true);
        break;
    }
    WatchSocket();
}

// --- font

void cUIMain::ApplyFont() {
    const QFont font = FontFromConfig(config_);
    playerList_->SetListFont(font);
    chatView_->SetChatFont(font);
    input_->setFont(font);
}

void cUIMain::ChooseFont() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, FontFromConfig(config_), this, "Font");
    if (!ok) return;
    StoreFont(config_, chosen);
    config_.Save();
    const bool atEnd = chatView_->IsAtEnd();
    ApplyFont();
    if (!chatView_->HasScrollBar()) chatView_->Pad();
    if (atEnd) chatView_->ScrollToEnd();
}

// --- network

void cUIMain::OnTick() {
    core_->Tick();
    WatchSocket();
}

void cUIMain::OnSocket() {
    core_->Poll();
    WatchSocket();
}

void cUIMain::WatchSocket() {
    const int fd = core_->SocketDescriptor();
    if (fd == watchedFd_) return;
    if (notifier_) {
        // This may run inside the notifier's own signal: let Qt delete it.
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
    }
    watchedFd_ = fd;
    if (fd < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    notifier_->setEnabled(!pollPaused_);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &cUIMain::OnSocket);
}

// --- cChatUI

void cUIMain::AppendText(const String& text, uint32_t colour, uint16_t kind, bool newLine) {
    chatView_->Append(text, colour, kind, newLine);
}

size_t cUIMain::LineCount() const { return chatView_->LineCount(); }
String cUIMain::LineText(size_t line) const { return chatView_->LineText(line); }
uint32_t cUIMain::LineColour(size_t line) const { return chatView_->LineColour(line); }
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
void cUIMain::ListSetOwnPlayer(const String& name, uint16_t freq) { playerList_->SetOwnPlayer(name, freq); }
void cUIMain::ListClear() { playerList_->Clear(); }
void cUIMain::ListSetTitle(const String& text) { playerList_->SetTitle(text); }

void cUIMain::ShowOutgoingWaiting(size_t waiting) {
    outgoingWaiting_ = waiting;
    // A running transfer keeps the status bar; the count shows again after it.
    if (transferShown_) return;
    statusBar_->SetText(waiting ? QString("%1 lines waiting to be sent (Esc drops them)").arg(waiting) : QString());
}

void cUIMain::ShowTransfer(const String& text, uint32_t position, uint32_t range) {
    transferShown_ = true;
    statusBar_->SetText(ToQt(text));
    statusBar_->ShowProgress(true);
    statusBar_->SetRange(static_cast<int>(std::min<uint32_t>(range, INT32_MAX)));
    statusBar_->SetPosition(static_cast<int>(std::min<uint32_t>(position, INT32_MAX)));
}

void cUIMain::HideTransfer() {
    transferShown_ = false;
    statusBar_->ShowProgress(false);
    ShowOutgoingWaiting(outgoingWaiting_);
}

bool cUIMain::AskRegistration(cRegistrationForm& form) {
    // The form is asked from inside the handling of a datagram: while it is
    // open the tick goes on (acknowledgements, resends) but no further
    // datagram is read, so the handler that asked is never re-entered.
    pollPaused_ = true;
    if (notifier_) notifier_->setEnabled(false);
    cUserInfoDialog dialog(form, this);
    const bool submitted = dialog.exec() == QDialog::Accepted;
    pollPaused_ = false;
    if (notifier_) notifier_->setEnabled(true);
    return submitted;
}
