#pragma once
// The main window: chat view, player list, input box and status bar, the
// nine menus and the five keyboard commands, the 10 ms network timer and the
// socket watch. It is the front end the chat core talks to (cSessionEvents).
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

#include "chat/SessionEvents.h"
#include "ui/ConfigSaver.h"
#include "ui/DesktopSettings.h"
#include "ui/SessionStatus.h"
#include "ui/ZoneChoice.h"

class cConfig;
class cSession;
class cUIChatView;
class cUIInput;
class cUIUserList;
class cUIStatusBar;
class cFindBar;
class cDemoZone;
class cDesktopNotifier;
class QSocketNotifier;
class QSplitter;
class QAction;
class QMenu;

class cUIMain : public QMainWindow, public cSessionEvents {
    Q_OBJECT
public:
    using CoreFactory = std::function<std::unique_ptr<cSession>(cSessionEvents&)>;
    using FileChooser = std::function<String(QWidget*, const String& directory)>;

    // directory: the program directory with its trailing '/'.
    cUIMain(cConfig& config, const String& directory, const CoreFactory& makeCore, QWidget* parent = nullptr);
    ~cUIMain() override;

    // Start-up: fonts, the first line, the socket watch, the staff menus,
    // "Maps" and "Logs", the auto-connect and the timer.
    // connectNow: connect even without AutoConnect (a zone given on the command line).
    void Start(bool connectNow = false);

    // --- cSessionEvents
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

    // The session as the title and the status bar show it. The window fills
    // in what it knows itself (name and zone from the configuration, the
    // link from Connect and Disconnect, the players from the list); the chat
    // core hands over the rest.
    void SetSessionStatus(const cSessionStatus& status);
    void StatusChanged() override;
    const cSessionStatus& SessionStatus() const { return session_; }

    // --- commands
    void RunMenuCommand(int id);
    void RunKeyCommand(int id);
    void RunPlayerCommand(int id, const String& name);
    // "Exit" was chosen: the program ends without the final save.
    bool ExitRequested() const { return exitRequested_; }
    // "Connect to a zone"; true when the user connected from it.
    bool OpenConnectDialog();

    // The names Tab completes from, best candidates first.
    std::vector<String> CompletionNames() const;

    // --- chat zoom, in points added to the configured size
    int Zoom() const { return settings_.zoom; }
    void SetZoom(int points);

    // --- parts, for the program and its tests
    cUIChatView* ChatView() const { return chatView_; }
    cUIInput* Input() const { return input_; }
    cUIUserList* PlayerList() const { return playerList_; }
    cUIStatusBar* Status() const { return statusBar_; }
    cFindBar* FindBar() const { return findBar_; }
    QSplitter* Split() const { return split_; }
    QWidget* ClientArea() const { return centralWidget(); }
    cSession& Core() { return *core_; }
    QTimer& NetworkTimer() { return timer_; }
    QMenu* TopMenu(int position) const;
    QAction* CommandAction(int id) const;
    int WatchedDescriptor() const { return watchedFd_; }
    void SetFileChoosers(FileChooser toSend, FileChooser toReceive);
    void SetZoneChooser(ZoneChooser chooser) { zoneChooser_ = std::move(chooser); }
    void SetActive(bool active);
    cConfigSaver& Saver() { return saver_; }
    cDesktopSettings& DesktopSettings() { return settings_; }
    // Writes the desktop settings (window place, split, zoom, ...).
    bool SaveDesktopSettings();
    void SetNotifier(std::unique_ptr<cDesktopNotifier> notifier);
    void SetDirectoryServers(QStringList servers) { directoryServers_ = std::move(servers); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildKeyCommands();
    void Layout(int width, int height);
    void ApplyStaffMenuState();
    void ApplyFont();
    void ChooseFont();
    void ChooseHighlightColour();
    void OpenFind();
    void PlaceFindBar();
    void OnLinesAdded(uint64_t firstSerial);
    void OnTick();
    void OnSocket();
    void WatchSocket();
    void SendLine();
    void SubmitPaste();
    void ShowPlayerMenu(const String& name, const QPoint& globalPos);
    void ScheduleUpdate();

    cConfig& config_;
    String directory_;
    cConfigSaver saver_;
    cDesktopSettings settings_;
    QSplitter* split_;
    cUIChatView* chatView_;
    cFindBar* findBar_;
    cUIInput* input_;
    cUIUserList* playerList_;
    cUIStatusBar* statusBar_;
    std::unique_ptr<cSession> core_;
    QTimer timer_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<cDesktopNotifier> alerts_;
    std::unique_ptr<cDemoZone> demo_;
    QStringList directoryServers_;
    cSessionStatus session_;
    int watchedFd_ = -1;
    bool pollPaused_ = false;  // a modal form asked from inside Poll is open
    bool active_ = true;
    bool splitPlaced_ = false;
    bool exitRequested_ = false;
    bool transferShown_ = false;
    size_t outgoingWaiting_ = 0;
    FileChooser chooseToSend_, chooseToReceive_;
    ZoneChooser zoneChooser_;
};
