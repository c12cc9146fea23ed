/*
 * Turns keys into edits of the input line, submitted chat lines, chat paging and player-list
 * changes, and turns the session's callbacks into player-list, transfer and recent-speaker state.
 * Handlers only raise change flags (inputChanged_, statusChanged_, layoutNeeded_, factsDrawn_ and
 * the panes' own Changed); Draw repaints the parts whose flags are set and clears them. A
 * bracketed paste is gathered in paste_ until its end key and then either inserted as typed text
 * or submitted line by line. Attach must run before any key, callback or frame, since they all use
 * session_ and chat_.
 */
#include "cli/tui/TuiApp.h"

#include <algorithm>

#include "cli/tui/RegistrationDialog.h"

namespace {

// Below this many columns for the chat, the player list steps aside.
constexpr int kMinChatWidth = 30;

}  // namespace

cTuiApp::cTuiApp(cScreen& screen) : screen_(screen) {}

void cTuiApp::Attach(cCliSession& session) {
    session_ = &session;
    // The chat pane reads the session's own line store, so it can only be made once the session is
    // known; TextChanged sets the preview slot for the empty input, and the layout flag makes the
    // next key or frame size the new pane.
    chat_ = std::make_unique<cChatPane>(session.Lines());
    TextChanged();
    layoutNeeded_ = true;
}

// --- keys

void cTuiApp::OnKey(const cKey& key) {
    // Paging needs the pane's size even before the first frame.
    if (layoutNeeded_ || screen_.Rows() != drawnRows_ || screen_.Cols() != drawnCols_) Layout();
    // While a paste is open, every key but its end is text: Enter and Tab are kept as characters,
    // other keys are dropped, and bytes past kMaxPaste are lost; nothing reaches the editor, the
    // completer or the command keys.
    if (pasting_) {
        switch (key.code) {
            case cKey::kPasteEnd: FinishPaste(); return;
            case cKey::kChar: if (paste_.Length() < kMaxPaste) paste_.Append(key.c); return;
            case cKey::kEnter: if (paste_.Length() < kMaxPaste) paste_.Append('\n'); return;
            case cKey::kTab: if (paste_.Length() < kMaxPaste) paste_.Append('\t'); return;
            default: return;
        }
    }
    // Any key but Tab ends a completion cycle, so the next Tab starts again from what is typed
    // instead of stepping to the next name.
    if (key.code != cKey::kTab) completer_.Reset();
    switch (key.code) {
        case cKey::kPasteBegin:
            pasting_ = true;
            paste_.Clear();
            return;
        case cKey::kEnter: Submit(); return;
        case cKey::kTab: Complete(); return;
        case cKey::kUp:
            // History replaces the whole line; TextChanged reruns the preview so the colour and
            // any rewrite follow the recalled text.
            input_.SetText(history_.Up(input_.Text()));
            TextChanged();
            return;
        case cKey::kDown:
            input_.SetText(history_.Down(input_.Text()));
            TextChanged();
            return;
        case cKey::kPageUp: chat_->PageUp(); return;
        case cKey::kPageDown: chat_->PageDown(); return;
        case cKey::kEnd:
            // End takes the cursor to the end of the line and the chat back
            // to the newest line: both are "back to where I was".
            input_.End();
            inputChanged_ = true;
            chat_->ToNewest();
            return;
        case cKey::kFunction:
            // F2 changes the chat's width and so needs a new layout; F3 and F4 move the selection
            // that Submit and FinishPaste pass along with each line.
            if (key.n == 2) {
                showList_ = !showList_;
                layoutNeeded_ = true;
            } else if (key.n == 3) {
                players_.SelectPrevious();
            } else if (key.n == 4) {
                players_.SelectNext();
            }
            return;
        // A resize only invalidates and marks the layout; the next Layout reads the new size from
        // the screen.
        case cKey::kResize: Redraw(); return;
        case cKey::kCtrl:
            if (key.c == 'l') {
                Redraw();
                return;
            }
            if (key.c == 'c') {
                quit_ = true;
                return;
            }
            // Ctrl+C always quits, but Ctrl+D quits only on an empty line; with text it falls
            // through to EditKey, where it deletes the character under the cursor.
            if (key.c == 'd' && input_.Text().Empty()) {
                quit_ = true;
                return;
            }
            break;
        default: break;
    }
    EditKey(key);
}

// Cursor moves only redraw the input line, edits that report a change also rerun the preview, and
// keys not handled here return before any flag is raised.
void cTuiApp::EditKey(const cKey& key) {
    bool changed = false;
    switch (key.code) {
        case cKey::kChar: changed = input_.Insert(key.c); break;
        case cKey::kBackspace: changed = input_.Backspace(); break;
        case cKey::kDelete: changed = input_.Delete(); break;
        case cKey::kLeft: input_.Left(); break;
        case cKey::kRight: input_.Right(); break;
        case cKey::kHome: input_.Home(); break;
        case cKey::kCtrl:
            switch (key.c) {
                case 'a': input_.Home(); break;
                case 'e': input_.End(); break;
                case 'b': input_.Left(); break;
                case 'f': input_.Right(); break;
                case 'd': changed = input_.Delete(); break;
                case 'h': changed = input_.Backspace(); break;
                case 'k': changed = input_.KillToEnd(); break;
                case 'u': changed = input_.KillToStart(); break;
                case 'w': changed = input_.KillWordBack(); break;
                default: return;
            }
            break;
        default: return;
    }
    inputChanged_ = true;
    if (changed) TextChanged();
}

// PreviewFor may rewrite the text from the reply targets in partners_ (replaced); its slot gives
// the input line's colour at the next Draw.
void cTuiApp::TextChanged() {
    cPreview preview = PreviewFor(input_.Text(), partners_);
    if (preview.replaced) input_.SetText(preview.text);
    previewSlot_ = preview.slot;
    inputChanged_ = true;
}

// An empty line is ignored. A line the session does not take as a command is queued as chat with
// echo on; in both cases it enters the history, the input is emptied and the chat jumps to the
// newest line.
void cTuiApp::Submit() {
    const String line = input_.Text();
    if (line.Empty()) return;
    const String selected = players_.Selected();
    if (!RunClientCommand(line, selected)) QueueChatLine(line, selected, true);
    history_.Add(line);
    input_.Clear();
    TextChanged();
    chat_->ToNewest();
}

// Lines starting with a backslash run locally with this object as host and never reach the
// session; any other line goes to the session, whose false answer makes the caller send it as
// chat.
bool cTuiApp::RunClientCommand(const String& line, const String& selectedName) {
    if (line.StartsWith("\\")) {
        RunLocalCommand(line, *this);
        return true;
    }
    return session_->RunClientCommand(line, selectedName);
}

void cTuiApp::QueueChatLine(const String& line, const String& selectedName, bool echo) {
    session_->QueueChatLine(line, selectedName, echo);
}

void cTuiApp::FinishPaste() {
    pasting_ = false;
    String pasted = paste_;
    paste_.Clear();
    // CleanPaste chooses the case: false is a single line, inserted at the cursor with tabs as
    // blanks; true is several lines, submitted through SubmitInput with the text typed so far as
    // their prefix, after the input is cleared.
    if (!CleanPaste(pasted)) {
        // One line: it goes where the cursor is, like typing it.
        for (size_t i = 0; i < pasted.Length(); ++i)
            if (pasted[i] == '\t') pasted[i] = ' ';
        if (input_.InsertText(pasted)) TextChanged();
        return;
    }
    // Several lines go at once, each with the prefix of what stands typed.
    const String first = input_.Text();
    input_.Clear();
    SubmitInput(pasted, first, players_.Selected(), history_, *this);
    TextChanged();
    chat_->ToNewest();
}

// Names are offered in CompletionNames order; repeated Tabs step through them only because OnKey
// leaves completer_ alone for Tab.
void cTuiApp::Complete() {
    cNameCompleter::Result r = completer_.Complete(input_.Text(), input_.Cursor(), CompletionNames());
    if (!r.changed) return;
    input_.SetText(r.text, r.cursor);
    // The preview follows, but a completed ":Name:" is not a "::" to cycle.
    cPreview preview = PreviewFor(input_.Text(), partners_);
    // When the completed text would be rewritten, the rewrite is not applied and the old slot
    // stays; only an unrewritten preview changes the colour.
    previewSlot_ = preview.replaced ? previewSlot_ : preview.slot;
    inputChanged_ = true;
}

// Recent speakers still present come first, most recent first, then the other present players in
// the session's order, each once. Example: recent_ {Bob, Ann, Zed} and present {Ann, Bob, Cy} give
// {Bob, Ann, Cy}; Zed is gone.
std::vector<String> cTuiApp::CompletionNames() const {
    std::vector<String> present = session_->PlayerNames();
    std::vector<String> names;
    for (const String& r : recent_)
        if (std::find(present.begin(), present.end(), r) != present.end()) names.push_back(r);
    for (const String& p : present)
        if (std::find(names.begin(), names.end(), p) == names.end()) names.push_back(p);
    return names;
}

void cTuiApp::NoteSpeaker(const String& text, uint16_t kind) {
    // The sender line is "      Name> text"; a channel line "N:Name> text".
    size_t start;
    // Kinds 1 to 5 with six leading blanks put the name at column 6, kind 9 with ':' second puts
    // it at column 2; any other line names no speaker.
    if (kind >= 1 && kind <= 5 && text.StartsWith("      ")) start = 6;
    else if (kind == 9 && text.At(1) == ':') start = 2;
    else return;
    // A name may itself hold "> ": the first cut that names a player wins.
    for (size_t at = text.Find(String("> "), start); at != String::npos; at = text.Find(String("> "), at + 1)) {
        String name = session_->FindPlayer(text.Substring(start, at - start));
        if (name.Empty()) continue;
        // Lines the user sent do not reorder the list.
        if (name == session_->OwnName()) return;
        auto same = std::find(recent_.begin(), recent_.end(), name);
        // The speaker moves to the front with no duplicate, and past kMaxRecent the oldest falls
        // off.
        if (same != recent_.end()) recent_.erase(same);
        recent_.push_front(name);
        if (recent_.size() > kMaxRecent) recent_.pop_back();
        return;
    }
}

void cTuiApp::SelectPlayer(const String& name) {
    String exact = session_->FindPlayer(name);
    // An unknown name and one the player pane refuses give the same report.
    if (exact.Empty() || !players_.Select(exact)) {
        Report(String::Format("No player named %s in this arena.", name.c_str()));
        return;
    }
    Report(String::Format("Private messages (\"/text\") now go to %s.", exact.c_str()));
}

// --- the core's calls

void cTuiApp::AppendText(const String& text, uint32_t, uint16_t kind, bool) {
    // The line is in the session's store already; the pane sees it there.
    NoteSpeaker(text, kind);
}

void cTuiApp::ListAddPlayer(const String& name, uint16_t freq, bool spectator) {
    // Each list callback updates the rows model and flags the player pane, which is drawn on the
    // next frame only while the list is shown.
    rows_.AddPlayer(name, freq, spectator);
    players_.MarkChanged();
}

void cTuiApp::ListRemovePlayer(const String& name) {
    rows_.RemovePlayer(name);
    players_.MarkChanged();
}

void cTuiApp::ListChangeFreq(const String& name, uint16_t freq) {
    rows_.ChangeFreq(name, freq);
    players_.MarkChanged();
}

void cTuiApp::ListSetIcon(const String& name, bool spectator) {
    rows_.SetIcon(name, spectator);
    players_.MarkChanged();
}

void cTuiApp::ListSetOwnPlayer(const String& name, uint16_t freq) {
    rows_.SetOwnPlayer(name, freq);
    players_.MarkChanged();
}

void cTuiApp::ListClear() {
    rows_.Clear();
    players_.MarkChanged();
}

void cTuiApp::ShowTransfer(const String& text, uint32_t position, uint32_t range) {
    transfer_ = text;
    // Clamped to 0..100 and computed in 64 bits so position * 100 cannot overflow; a zero range
    // counts as done. Example: position 3 of range 8 gives 300 / 8 = 37.
    transferPercent_ = range ? int(uint64_t(std::min(position, range)) * 100 / range) : 100;
    statusChanged_ = true;
}

void cTuiApp::HideTransfer() {
    transfer_.Clear();
    // -1 means no transfer in progress.
    transferPercent_ = -1;
    statusChanged_ = true;
}

bool cTuiApp::AskRegistration(cRegistrationForm& form) {
    // Called from inside the packet handling: the form runs its own loop
    // over the screen and returns the answer.
    cRegistrationDialog dialog;
    cKey key;
    // Each pass draws the client and then the dialog over it; the loop ends when the dialog is
    // submitted or closed, on Ctrl+C, or when there is no modal input or it gives no key.
    while (dialog.GetState() == cRegistrationDialog::State::Open) {
        Draw();
        dialog.Draw(screen_);
        screen_.Present();
        if (!modal_ || !modal_->NextKey(key)) break;
        if (key.code == cKey::kResize || (key.code == cKey::kCtrl && key.c == 'l')) Redraw();
        else if (key.code == cKey::kCtrl && key.c == 'c') break;
        else dialog.OnKey(key);
    }
    // The dialog's area is repainted by the next frame.
    Redraw();
    // Anything but a submitted dialog answers false and leaves form untouched.
    if (dialog.GetState() != cRegistrationDialog::State::Submitted) return false;
    form = dialog.Form();
    return true;
}

// --- drawing

cStatusFacts cTuiApp::Facts() const {
    // The session's facts plus the client's own transfer, send queue and unseen-lines state; Draw
    // and CheckStatus compare the whole set with drawnFacts_.
    cStatusFacts f = session_->Facts();
    f.transfer = transfer_;
    f.transferPercent = transferPercent_;
    f.waiting = session_->OutgoingWaiting();
    f.newBelow = chat_->NewBelow();
    return f;
}

void cTuiApp::Layout() {
    layoutNeeded_ = false;
    drawnRows_ = screen_.Rows();
    drawnCols_ = screen_.Cols();
    // The list shows only if the chat keeps at least kMinChatWidth columns beside it, i.e. Cols -
    // cPlayerPane::kWidth >= 30; otherwise the chat takes the full width.
    const bool list = showList_ && drawnCols_ - cPlayerPane::kWidth >= kMinChatWidth;
    // The chat gets every row except the status and input lines, and never a negative height on a
    // tiny screen.
    chat_->SetSize(std::max(0, drawnRows_ - 2), drawnCols_ - (list ? cPlayerPane::kWidth : 0));
    chat_->MarkChanged();
    players_.MarkChanged();
    inputChanged_ = true;
    // Forces the status line to be drawn even when the facts equal the last ones.
    factsDrawn_ = false;
}

void cTuiApp::Redraw() {
    // Paired with layoutNeeded_ so every pane is marked changed and drawn anew.
    screen_.Invalidate();
    layoutNeeded_ = true;
}

void cTuiApp::CheckStatus() {
    // Only raises the flag; Draw repaints the line and clears it.
    if (!(Facts() == drawnFacts_)) statusChanged_ = true;
}

bool cTuiApp::NeedsDraw() const {
    return layoutNeeded_ || screen_.Rows() != drawnRows_ || screen_.Cols() != drawnCols_ || chat_->Changed() ||
           players_.Changed() || inputChanged_ || !factsDrawn_ || statusChanged_;
}

void cTuiApp::Draw() {
    if (layoutNeeded_ || screen_.Rows() != drawnRows_ || screen_.Cols() != drawnCols_) Layout();
    const int rows = drawnRows_, cols = drawnCols_;
    // A zero-sized screen draws nothing and leaves the flags raised, so the next frame tries
    // again.
    if (rows <= 0 || cols <= 0) return;
    const int chatHeight = chat_->Height();
    if (chat_->Changed()) chat_->Draw(screen_, 0, 0);
    // The list is drawn exactly when Layout narrowed the chat for it.
    const bool list = chat_->Width() < cols;
    if (list && players_.Changed()) players_.Draw(screen_, 0, chat_->Width(), chatHeight);
    // A one-row screen has no status line, and the input line takes row 0.
    if (rows >= 2) {
        cStatusFacts facts = Facts();
        if (!factsDrawn_ || !(facts == drawnFacts_)) {
            DrawStatusLine(screen_, rows - 2, facts);
            drawnFacts_ = facts;
            factsDrawn_ = true;
        }
        statusChanged_ = false;
    }
    // The input line is drawn on every frame, coloured by the preview slot.
    input_.Draw(screen_, rows - 1, cols, session_->SlotColour(previewSlot_));
    inputChanged_ = false;
}
