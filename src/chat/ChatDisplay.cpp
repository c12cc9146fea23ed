/*
 * Turns each chat message into shown lines. ShowChat drops what the filters, ignores and channel
 * switches reject, formats what remains by kind, and sends it through AddLine. AddLine colours it,
 * adds the optional time stamp, and writes it to the log, the line store and the front end in that
 * order. StartLogging can replay the line store into a new log, with the stamps kept apart.
 */
#include "chat/ChatDisplay.h"

#include "chat/TimeTexts.h"
#include "platform/ProgramDir.h"

cChatDisplay::cChatDisplay(const cConfig& config, cSessionEvents& events, cRosterModel& roster,
                           const cIgnoreLists& ignores, const cChatFlags& flags, const String& directory,
                           cFileStore& files)
    : config_(config), events_(events), roster_(roster), ignores_(ignores), flags_(flags), directory_(directory),
      log_(files) {}

uint32_t cChatDisplay::KindColour(uint16_t kind) const {
    // Kinds above 9 take the ClientColor slot.
    return config_.Color(kind <= 9 ? int(kind) : int(ClientColor));
}

void cChatDisplay::AddLine(const String& text, uint16_t kind, bool newLine) {
    uint32_t colour = KindColour(kind);
    // With time stamps on, newLine is ignored: the stamp starts a line and the text continues it.
    if (config_.TimeStamps()) {
        // Every piece starts a line of its own behind its time stamp.
        String stamp = StampText(LocalTime(WallClock()));
        uint32_t stampColour = KindColour(kClient);
        if (log_.IsOpen()) {
            log_.WriteLine(stamp, stampColour, true);
            log_.WriteLine(text, colour, false);
        }
        lines_.Add(stamp, stampColour, text, colour, kind);
        events_.AppendText(stamp, stampColour, kClient, true);
        events_.AppendText(text, colour, kind, false);
        return;
    }
    if (log_.IsOpen()) log_.WriteLine(text, colour, newLine);
    if (newLine) lines_.Add(String(), 0, text, colour, kind);
    else lines_.Continue(text, colour, kind);
    events_.AppendText(text, colour, kind, newLine);
}

void cChatDisplay::ShowChat(const String& text, uint16_t kind, uint16_t sender) {
    const USERDATA* from = nullptr;
    // Player messages from an unknown or ignored sender are dropped before any filter; a kept
    // sender is noted as active.
    if (kind >= kPublicMacro && kind <= kPrivate) {
        from = roster_.Player(sender);
        if (!from || ignores_.IsIgnored(from->name)) return;
        roster_.NoteActivity(sender);
    }
    auto senderLine = [&] { return String::Format("      %s> %s", from->name.c_str(), text.c_str()); };
    String remoteName;
    switch (kind) {
        case kArena:
            if (flags_.noArena) return;
            ShowLine(text, kind);
            break;
        case kPublicMacro:
        case kPublic:
            if (flags_.noPublic) return;
            ShowLine(senderLine(), kind);
            break;
        case kTeam:
            if (flags_.noTeam) return;
            ShowLine(senderLine(), kind);
            break;
        case kFreq: ShowLine(senderLine(), kind); break;
        case kPrivate:
            // The private sender becomes a reply target, and the window flashes when it is not
            // active.
            events_.AddReplyTarget(String::Format(":%s:", from->name.c_str()));
            ShowLine(senderLine(), kind);
            if (!events_.IsActive()) events_.Flash();
            break;
        case kWarning: ShowLine(text, kind); break;
        case kRemote:
            if (!text.StartsWith("(")) {
                if (flags_.noModMsg) return;
            } else {
                size_t close = text.Find(')', 1);
                // A remote line like "(Bob)hi" has its name between the parentheses: close is 4,
                // so the name is "Bob". With no ")" the rest of the line is taken.
                remoteName = text.Substring(1, close == String::npos ? String::npos : close - 1);
                if (ignores_.IsIgnored(remoteName)) return;
                events_.AddReplyTarget(String::Format(":%s:", remoteName.c_str()));
            }
            ShowLine(String::Format("      %s", text.c_str()), kind);
            if (!events_.IsActive()) events_.Flash();
            break;
        case kServer:
            if (flags_.noServer) return;
            ShowLine(text, kind);
            break;
        case kChannel: {
            size_t gt = text.Find('>');
            // For "3:Bob> hi" the name starts after two characters, giving "Bob". The first
            // character gives channel 3, whose lines are dropped while that channel is switched
            // off.
            String name = text.Substring(2, gt == String::npos || gt < 2 ? String::npos : gt - 2);
            if (ignores_.IsIgnored(name)) return;
            int channel = String(text.Substring(0, 1)).ToInt();
            if (channel >= 0 && channel <= 10 && flags_.channelOff[size_t(channel)]) return;
            roster_.NoteActivity(roster_.IdByName(name));
            ShowLine(text, kind);
            break;
        }
        case kClient: ShowLine(text, kind); break;
        default: break;
    }
    // Rejected lines returned early, so the away hook only sees messages that were shown.
    if (flags_.away && shown_) shown_(kind, sender, remoteName);
}

void cChatDisplay::StartLogging(const String& fileName, const String& title, bool withBuffer) {
    // A typed log name is a file inside "Logs/"; anything else leaves the
    // log closed, as for a file that cannot be created.
    if (!IsPlainFileName(fileName)) {
        log_.Abandon();
        return;
    }
    // A failed open, or a log started without the buffer, stops here. Otherwise each stored line
    // is written, with its stamp as a line of its own when it had one.
    if (!log_.Open(directory_ + String("Logs/") + fileName, title) || !withBuffer) return;
    for (size_t i = 0, n = lines_.Size(); i < n; ++i) {
        const cChatLine& line = lines_[i];
        if (!line.stamp.Empty()) {
            log_.WriteLine(line.stamp, line.stampColour, true);
            log_.WriteLine(line.text, line.colour, false);
        } else {
            log_.WriteLine(line.text, line.colour, true);
        }
    }
}
