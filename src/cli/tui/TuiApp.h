#pragma once
// The full-screen client: the chat core's face (cSessionEvents) and the keys'
// meaning. It keeps the panes' state and draws them on a cScreen when
// something changed; the event loop decides when a frame is due.
//
//   +---------------------------------------+------------+
//   | chat pane (newest at the bottom)      | player     |
//   |                                       | list       |
//   +---------------------------------------+------------+
//   | status line                                        |
//   | input line                                         |
//   +----------------------------------------------------+
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "chat/SessionEvents.h"
#include "chat/InputLogic.h"
#include "chat/NameCompletion.h"
#include "chat/PlayerRows.h"
#include "cli/tui/ChatPane.h"
#include "cli/tui/InputLine.h"
#include "cli/tui/Key.h"
#include "cli/tui/LocalCommands.h"
#include "cli/tui/PlayerPane.h"
#include "cli/tui/Screen.h"
#include "cli/tui/Session.h"
#include "cli/tui/StatusLine.h"

// Where the registration form reads its keys: the next key, or nullopt
// when the user or a signal asked to stop (the form then answers
// "Disconnect").
class cModalInput {
public:
    virtual ~cModalInput() = default;
    virtual bool NextKey(cKey& key) = 0;
};

class cTuiApp : public cSessionEvents, public cCommandHost, private cSubmitTarget {
public:
    // A paste longer than this is cut: it would otherwise hold any amount of
    // memory and send for minutes.
    static constexpr size_t kMaxPaste = 64 * 1024;
    // Names remembered as recently active, for Tab completion's order.
    static constexpr size_t kMaxRecent = 64;

    explicit cTuiApp(cScreen& screen);

    // The session exists after this object (the core takes it as its face).
    void Attach(cCliSession& session);
    void SetModalInput(cModalInput* input) { modal_ = input; }

    // --- keys
    void OnKey(const cKey& key);
    bool QuitRequested() const { return quit_; }

    // --- drawing
    // Reads the session's status facts; the loop calls it after anything
    // that may change them, rather than on every pass.
    void CheckStatus();
    bool NeedsDraw() const;
    void Draw();
    // Ctrl+L and a resized terminal: everything is laid out and drawn anew.
    void Redraw();

    // --- cSessionEvents
    void AppendText(const String& text, uint32_t colour, uint16_t kind, bool newLine) override;
    void AddReplyTarget(const String& prefix) override { partners_.Add(prefix); }
    void ListAddPlayer(const String& name, uint16_t freq, bool spectator) override;
    void ListRemovePlayer(const String& name) override;
    void ListChangeFreq(const String& name, uint16_t freq) override;
    void ListSetIcon(const String& name, bool spectator) override;
    void ListSetOwnPlayer(const String& name, uint16_t freq) override;
    void ListClear() override;
    void ListSetTitle(const String& title) override { players_.SetTitle(title); }
    void ShowTransfer(const String& text, uint32_t position, uint32_t range) override;
    void HideTransfer() override;
    bool AskRegistration(cRegistrationForm& form) override;

    // --- cCommandHost
    cCliSession& Session() override { return *session_; }
    void SelectPlayer(const String& name) override;
    void Quit() override { quit_ = true; }
    void Report(const String& text) override { session_->Say(text); }

    // For tests: what stands in the input line and its colour slot.
    const cInputLine& Input() const { return input_; }
    int PreviewSlot() const { return previewSlot_; }
    const cChatPane& Chat() const { return *chat_; }
    const cPlayerPane& Players() const { return players_; }
    bool PlayerListShown() const { return showList_; }
    const cInputHistory& History() const { return history_; }

private:
    // cSubmitTarget for pasted lines: backslash lines are murmur-cli's own.
    bool RunClientCommand(const String& line, const String& selectedName) override;
    void QueueChatLine(const String& line, const String& selectedName, bool echo) override;

    void Layout();
    void EditKey(const cKey& key);
    void TextChanged();
    void Submit();
    void Complete();
    void FinishPaste();
    void NoteSpeaker(const String& text, uint16_t kind);
    std::vector<String> CompletionNames() const;
    cStatusFacts Facts() const;

    cScreen& screen_;
    cCliSession* session_ = nullptr;
    cModalInput* modal_ = nullptr;

    cPlayerRows rows_;
    cPlayerPane players_{rows_};
    std::unique_ptr<cChatPane> chat_;
    cInputLine input_;
    cInputHistory history_;
    cPartnerList partners_;
    cNameCompleter completer_;
    std::deque<String> recent_;  // speakers, most recent first
    int previewSlot_ = 2;

    bool showList_ = true;
    bool pasting_ = false;
    String paste_;
    bool quit_ = false;

    String transfer_;
    int transferPercent_ = -1;

    // What was drawn last, so a frame is drawn only when something changed.
    int drawnRows_ = -1, drawnCols_ = -1;
    bool inputChanged_ = true;
    bool layoutNeeded_ = true;
    cStatusFacts drawnFacts_;
    bool factsDrawn_ = false;
    bool statusChanged_ = true;
};
