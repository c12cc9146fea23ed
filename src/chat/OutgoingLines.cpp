/*
 * Turns a line the user typed into a chat packet. The first characters pick the kind (public,
 * team, frequency, private, channel or remote), and private lines look up their target through the
 * roster. Each kind strips or adds its prefix before cGameClient sends the line, and the display
 * echoes it when asked. Queue feeds lines into the paced cOutgoingQueue, SendDue drains it only
 * while the roster holds an own id, and Pump also reports dropped lines once. GetFile and PutFile
 * hand the local path to the game client before sending the matching command line.
 */
#include "chat/OutgoingLines.h"

#include "game/ChatKind.h"

void cOutgoingLines::Send(const String& input, const String& selectedName, bool echo) {
    // With no own id the client is not in an arena, and the line is dropped without a message.
    if (roster_.OwnId() == kNoPlayer) return;
    String line = input;
    uint16_t kind = kPublic;
    // Only the first character decides. Any other character leaves the line public, with that
    // character kept in the text.
    switch (line.At(0)) {
        case '"': kind = kFreq; break;
        case '\'': kind = kTeam; break;
        case '/': kind = kPrivate; break;
        case ';': kind = kChannel; break;
        default: break;
    }
    // "//" starts with '/', so it was first taken as private; it is rewritten as team instead:
    // "//hi" becomes "'hi", and the team case strips the quote and sends "hi".
    if (line.StartsWith("//")) {
        line.Erase(0, 2);
        line.InsertFront('\'');
        kind = kTeam;
    }
    // ":name:text" is remote and overrides any kind chosen above. A leading colon with no second
    // colon leaves the kind as it was.
    if (line.At(0) == ':' && line.Find(':', 1) != String::npos) kind = kRemote;
    uint16_t target = 0;
    if (kind == kPrivate) {
        // The private target is the player selected in the list, not a name in the text.
        if (selectedName.Empty()) {
            display_.Say("No User Selected for Private Message.");
            return;
        }
        target = roster_.IdByName(selectedName);
        if (target == kNoPlayer) return;
    }
    // If the name between the colons is in this arena, the line turns private: ":bob:hi" becomes
    // ":hi", the private case strips the colon, and "hi" goes to bob's id. Unknown names stay
    // remote and are sent with their prefix.
    if (kind == kRemote) {
        size_t second = line.Find(':', 1);
        uint16_t id = roster_.IdByName(line.Substring(1, second - 1));
        if (id != kNoPlayer) {
            line = line.Substring(second);
            target = id;
            kind = kPrivate;
        }
    }
    const USERDATA* self = roster_.Own();
    String own = self ? self->name : String();
    auto echoLine = [&](const String& text, uint16_t echoKind) {
        if (echo) display_.AddLine(text, echoKind, true);
    };
    switch (kind) {
        case kPublic:
            game_.SendChat(line, kPublic, 0);
            echoLine(String::Format("      %s> %s", own.c_str(), line.c_str()), kPublic);
            break;
        case kTeam:
        case kFreq:
            line.Erase(0, 1);
            game_.SendChat(line, kind, 0);
            echoLine(String::Format("      %s> %s", own.c_str(), line.c_str()), kind);
            break;
        case kPrivate: {
            const USERDATA* to = roster_.Player(target);
            // The ":name:" form is kept as a reply target, so private partners show up alongside
            // remote ones.
            if (to) events_.AddReplyTarget(String::Format(":%s:", to->name.c_str()));
            line.Erase(0, 1);
            game_.SendChat(line, kPrivate, target);
            echoLine(String::Format("      %s> %s", own.c_str(), line.c_str()), kPrivate);
            break;
        }
        case kRemote:
            // The prefix up to and including the second colon becomes the reply target; the whole
            // line, prefix included, is sent.
            events_.AddReplyTarget(line.Substring(0, line.Find(':', 1) + 1));
            game_.SendChat(line, kRemote, 0);
            line.InsertFront(String("      "));
            echoLine(line, kRemote);
            break;
        case kChannel:
            // Channel lines go out as ";N;text". A line with no channel number, such as ";hi",
            // becomes ";1;hi" and is echoed as "1:name> hi".
            if (line.At(2) != ';') line.InsertFront(String(";1"));
            game_.SendChat(line, kChannel, 0);
            echoLine(String::Format("%c:%s> %s", line.At(1), own.c_str(), line.Substring(3).c_str()), kChannel);
            break;
        default: break;
    }
}

void cOutgoingLines::Queue(const String& line, const String& selectedName, bool echo) {
    // Out of an arena with nothing waiting, the line goes straight to Send, which drops it. While
    // other lines wait, it is queued behind them so order holds.
    if (roster_.OwnId() == kNoPlayer && queue_.Waiting() == 0) {
        Send(line, selectedName, echo);
        return;
    }
    if (!queue_.Push({line, selectedName, echo})) ++dropped_;
    // Drops are counted here and reported once, by the next Pump: a paste
    // past the bound gets one line, not one per line dropped.
    SendDue();
}

void cOutgoingLines::SendDue() {
    // Lines wait while the client is between arenas (a reconnect, "?go")
    // and go on once it is back in one.
    cOutgoingQueue::Item item;
    // TakeDue advances the pace with each line, so this loop stops once the burst is spent; the
    // rest goes out on later Pump calls.
    while (roster_.OwnId() != kNoPlayer && queue_.TakeDue(clock_.NowMs(), item))
        Send(item.line, item.selectedName, item.echo);
    ReportWaiting();
}

void cOutgoingLines::Pump() {
    SendDue();
    if (dropped_ > 0) {
        display_.Say(String::Format("%zu lines dropped: at most %zu lines wait to be sent.", dropped_,
                                    cOutgoingQueue::kMaxWaiting));
        dropped_ = 0;
    }
}

int64_t cOutgoingLines::MsUntilDue() const {
    // A pending drop report makes Pump due at once, even with nothing waiting.
    if (dropped_ > 0) return 0;
    // Waiting lines only go while the client is in an arena.
    if (roster_.OwnId() == kNoPlayer) return -1;
    return queue_.MsUntilDue(clock_.NowMs());
}

void cOutgoingLines::ReportWaiting() {
    // shown_ holds the last count sent, so an unchanged count is not reported again.
    if (queue_.Waiting() == shown_) return;
    shown_ = queue_.Waiting();
    events_.ShowOutgoingWaiting(shown_);
}

size_t cOutgoingLines::Flush() {
    size_t n = queue_.Clear();
    if (n > 0) display_.Say(String::Format("%zu waiting lines dropped.", n));
    ReportWaiting();
    return n;
}

namespace {

// "dir/sub/a.txt" gives "a.txt"; a path with no '/' is returned whole. Only '/' counts as a
// separator.
String AfterLastSlash(const String& path) {
    size_t slash = path.str().find_last_of('/');
    return slash == std::string::npos ? path : path.Substring(slash + 1);
}

}  // namespace

void cOutgoingLines::GetFile(const String& path) {
    if (path.Empty()) return;
    // The game client keeps the full local path, while the zone sees only the base name.
    game_.SetPendingDownload(path);
    // Send is called directly: no pacing, no echo, no selected name. The '*' line falls to the
    // public kind, and it is still dropped when the client is out of an arena.
    Send(String::Format("*getfile %s", AfterLastSlash(path).c_str()), String(), false);
}

void cOutgoingLines::PutFile(const String& path) {
    if (path.Empty()) return;
    game_.SetPendingUpload(path);
    Send(String::Format("*putfile %s", AfterLastSlash(path).c_str()), String(), false);
}
