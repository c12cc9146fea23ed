// What a typed line becomes on the wire: its first characters pick the kind
// of chat and the target.
#include "chat/ChatCore.h"

// Empty lines are ignored. Other lines go to the client commands first and are queued as echoed
// chat only when no command matched.
void cChatCore::SubmitLine(const String& line, const String& selectedName) {
    if (line.Empty()) return;
    if (!RunClientCommand(line, selectedName)) QueueChatLine(line, selectedName, true);
}

void cChatCore::QueueChatLine(const String& line, const String& selectedName, bool echo) {
    if (ownPlayerId_ == kNoPlayer && outgoing_.Waiting() == 0) {
        SendChatLine(line, selectedName, echo);
        return;
    }
    if (!outgoing_.Push({line, selectedName, echo})) ++outgoingDropped_;
    // Drops are counted here and reported once, by the next tick: a paste
    // past the bound gets one line, not one per line dropped.
    SendDueLines();
}

void cChatCore::SendDueLines() {
    // Lines wait while the client is between arenas (a reconnect, "?go")
    // and go on once it is back in one.
    cOutgoingQueue::Item item;
    // Takes only lines the queue reports as due by the clock, so a burst leaves at the queue's
    // pace rather than all at once.
    while (ownPlayerId_ != kNoPlayer && outgoing_.TakeDue(clock_.NowMs(), item))
        SendChatLine(item.line, item.selectedName, item.echo);
    ReportWaiting();
}

void cChatCore::PumpOutgoing() {
    SendDueLines();
    if (outgoingDropped_ > 0) {
        Say(String::Format("%zu lines dropped: at most %zu lines wait to be sent.", outgoingDropped_,
                           cOutgoingQueue::kMaxWaiting));
        outgoingDropped_ = 0;
    }
}

void cChatCore::ReportWaiting() {
    // The UI is told only when the waiting count changes, not on every call.
    if (outgoing_.Waiting() != outgoingShown_) {
        outgoingShown_ = outgoing_.Waiting();
        ui_.ShowOutgoingWaiting(outgoingShown_);
    }
}

size_t cChatCore::FlushOutgoing() {
    // Returns how many lines were dropped; nothing is said when the queue was already empty.
    size_t n = outgoing_.Clear();
    if (n > 0) Say(String::Format("%zu waiting lines dropped.", n));
    ReportWaiting();
    return n;
}

void cChatCore::SendChatLine(const String& input, const String& selectedName, bool echo) {
    if (ownPlayerId_ == kNoPlayer) return;
    String line = input;
    uint16_t kind = kPublic;
    // The first character picks the kind; anything else, including ':' at this point, is public.
    switch (line.At(0)) {
        case '"': kind = kFreq; break;
        case '\'': kind = kTeam; break;
        case '/': kind = kPrivate; break;
        case ';': kind = kChannel; break;
        default: break;
    }
    // Example: "//hi" becomes "'hi" and is sent as team chat, like a leading quote.
    if (line.StartsWith("//")) {
        line.Erase(0, 2);
        line.InsertFront('\'');
        kind = kTeam;
    }
    // ":name:" with a closing colon addresses a player by name and overrides the kind picked
    // above.
    if (line.At(0) == ':' && line.Find(':', 1) != String::npos) kind = kRemote;
    uint16_t target = 0;
    if (kind == kPrivate) {
        if (selectedName.Empty()) {
            Say("No User Selected for Private Message.");
            return;
        }
        target = PlayerIdByName(selectedName);
        // A selected name that does not resolve to a player sends nothing and says nothing.
        if (target == kNoPlayer) return;
    }
    // A remote name that is a player here becomes a plain private message: ":bob:hi" with bob
    // present turns into ":hi" for bob, and the private case strips the ':'. Otherwise the line
    // leaves as remote chat, colons and all.
    if (kind == kRemote) {
        size_t second = line.Find(':', 1);
        uint16_t id = PlayerIdByName(line.Substring(1, second - 1));
        if (id != kNoPlayer) {
            line = line.Substring(second);
            target = id;
            kind = kPrivate;
        }
    }
    const USERDATA* self = Player(ownPlayerId_);
    String own = self ? self->name : String();
    auto echoLine = [&](const String& text, uint16_t echoKind) {
        if (echo) AddLine(text, echoKind, true);
    };
    switch (kind) {
        case kPublic:
            game_.SendChat(line, kPublic, 0);
            echoLine(String::Format("      %s> %s", own.c_str(), line.c_str()), kPublic);
            break;
        case kTeam:
        case kFreq:
            // Drops the leading quote or double quote; the public case sends the line whole.
            line.Erase(0, 1);
            game_.SendChat(line, kind, 0);
            echoLine(String::Format("      %s> %s", own.c_str(), line.c_str()), kind);
            break;
        case kPrivate: {
            const USERDATA* to = Player(target);
            // The recipient is offered to the UI as a ":name:" reply target.
            if (to) ui_.AddReplyTarget(String::Format(":%s:", to->name.c_str()));
            line.Erase(0, 1);
            game_.SendChat(line, kPrivate, target);
            echoLine(String::Format("      %s> %s", own.c_str(), line.c_str()), kPrivate);
            break;
        }
        case kRemote:
            // The reply target is the line's ":name:" head, up to and including the second colon.
            ui_.AddReplyTarget(line.Substring(0, line.Find(':', 1) + 1));
            game_.SendChat(line, kRemote, 0);
            line.InsertFront(String("      "));
            echoLine(line, kRemote);
            break;
        case kChannel:
            // A line without a channel number goes to channel 1: ";hello" becomes ";1;hello" and
            // echoes as "1:own> hello", while ";2;hi" is sent as is and echoes "2:own> hi".
            if (line.At(2) != ';') line.InsertFront(String(";1"));
            game_.SendChat(line, kChannel, 0);
            echoLine(String::Format("%c:%s> %s", line.At(1), own.c_str(), line.Substring(3).c_str()), kChannel);
            break;
        default: break;
    }
}

// "dir/sub/a.txt" gives "a.txt"; a path without '/' is returned whole.
static String AfterLastSlash(const String& path) {
    size_t slash = path.str().find_last_of('/');
    return slash == std::string::npos ? path : path.Substring(slash + 1);
}

void cChatCore::GetFile(const String& path) {
    if (path.Empty()) return;
    // The path is stored with the game client before the command is sent, and the command is not
    // echoed.
    game_.SetPendingDownload(path);
    SendChatLine(String::Format("*getfile %s", AfterLastSlash(path).c_str()), String(), false);
}

void cChatCore::PutFile(const String& path) {
    if (path.Empty()) return;
    game_.SetPendingUpload(path);
    SendChatLine(String::Format("*putfile %s", AfterLastSlash(path).c_str()), String(), false);
}
