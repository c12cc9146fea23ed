#pragma once
// The main window: chat view, player list, input box and status bar, the
// nine menus and the five keyboard commands, the 10 ms network timer and the
// socket watch. It is the front end the chat core talks to (cChatUI).
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "chat/ChatUI.h"
#include "ui/ZoneChoice.h"

class cConfig;
class cUICore;
class cUIChatView;
class cUIInput;
class cUIUserList;
class cUIStatusBar;
class QSocketNotifier;
class QAction;
class QMenu;

class cUIMain : public QMainWindow, public cChatUI {
    Q_OBJECT
public:
    using CoreFactory = std::function<std::unique_ptr<cUICore>(cChatUI&)>;
    using FileChooser = std::function<String(QWidget*, const String& directory)>;

    // directory: the program directory with its trailing '/'.
    cUIMain(cConfig& config, const String& directory, const CoreFactory& makeCore, QWidget* parent = nullptr);
    ~cUIMain() override;

    // Start-up: fonts, the first line, the socket watch, the staff menus,
    // "Maps" and "Logs", the auto-connect and the timer.
    // connectNow: connect even without AutoConnect (a zone given on the command line).
    void Start(bool connectNow = false);

    // --- cChatUI
    void AppendText(const String& text, uint32_t colour, uint16_t kind, bool newLine) override;
    size_t LineCount() const;
    String LineText(size_t line) const;
    uint32_t LineColour(size_t line) const;
    void AddReplyTarget(const String& prefix) override;
    bool IsActive() const override { return active_; }
    void Flash() override;
    void ListAddPlayer(const String& name, uint16_t freq, bool spectator) override;
    void ListRemovePlayer(const String& name) override;
    void ListChangeFreq(const String& name, uint16_t freq) override;
    void ListSetIcon(const String& name, bool spectator) override;
    void ListSetOwnPlayer(const String& name, uint16_t freq) override;
    void ListClear() override;
    void ListSetTitle(const String& text) override;
    void ShowOutgoingWaiting(size_t waiting) override;
    void ShowTransfer(const String& text, uint32_t position, uint32_t range) override;
    void HideTransfer() override;
    bool AskRegistration(cRegistrationForm& form) override;

    // --- commands
    void RunMenuCommand(int id);
    void RunKeyCommand(int id);
    void RunPlayerCommand(int id, const String& name);
    // "Exit" was chosen: the program ends without the final save.
    bool ExitRequested() const { return exitRequested_; }

    // --- parts, for the program and its tests
    cUIChatView* ChatView() const { return chatView_; }
    cUIInput* Input() const { return input_; }
    cUIUserList* PlayerList() const { return playerList_; }
    cUIStatusBar* Status() const { return statusBar_; }
    QWidget* ClientArea() const { return centralWidget(); }
    cUICore& Core() { return *core_; }
    QTimer& NetworkTimer() { return timer_; }
    QMenu* TopMenu(int position) const;
    QAction* CommandAction(int id) const;
    int WatchedDescriptor() const { return watchedFd_; }
    void SetFileChoosers(FileChooser toSend, FileChooser toReceive);
    void SetZoneChooser(ZoneChooser chooser) { zoneChooser_ = std::move(chooser); }
    void SetActive(bool active) { active_ = active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenus();
    void BuildKeyCommands();
    void Layout(int width, int height);
    void ApplyStaffMenuState();
    void ApplyFont();
    void ChooseFont();
    void OnTick();
    void OnSocket();
    void WatchSocket();
    void SendLine();
    void SubmitPaste();
    void ShowPlayerMenu(const String& name, const QPoint& globalPos);

    cConfig& config_;
    String directory_;
    cUIChatView* chatView_;
    cUIInput* input_;
    cUIUserList* playerList_;
    cUIStatusBar* statusBar_;
    std::unique_ptr<cUICore> core_;
    QTimer timer_;
    std::unique_ptr<QSocketNotifier> notifier_;
    int watchedFd_ = -1;
    bool pollPaused_ = false;  // a modal form asked from inside Poll is open
    bool active_ = true;
    bool atBottom_ = true;
    bool exitRequested_ = false;
    bool transferShown_ = false;
    size_t outgoingWaiting_ = 0;
    FileChooser chooseToSend_, chooseToReceive_;
    ZoneChooser zoneChooser_;
};
