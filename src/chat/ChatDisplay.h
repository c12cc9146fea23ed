#pragma once
// What every chat line looks like and whether it is shown at all: the
// message filters and ignores, the line for each kind, the colour, the time
// stamp, the line store, the HTML log and the front end's view. Away
// replies and the activity of players are reported to hooks.
#include <cstdint>
#include <ctime>
#include <functional>

#include "chat/ChatFlags.h"
#include "chat/ChatLog.h"
#include "chat/IgnoreLists.h"
#include "chat/LineStore.h"
#include "chat/RosterModel.h"
#include "chat/SessionEvents.h"
#include "config/Config.h"
#include "game/ChatKind.h"

class cChatDisplay {
public:
    // A shown private or remote message, for the away reply: the kind, the
    // sender's id, and for a remote message the sender's name.
    using ShownHook = std::function<void(uint16_t kind, uint16_t sender, const String& remoteName)>;

    cChatDisplay(const cConfig& config, cSessionEvents& events, cRosterModel& roster, const cIgnoreLists& ignores,
                 const cChatFlags& flags, const String& directory, cFileStore& files = DiskFiles());

    // The display path of a message from the zone (or of the client's own,
    // kind Client, sender kNoPlayer): filters, then the line for its kind.
    void ShowChat(const String& text, uint16_t kind, uint16_t sender);
    // A client line.
    void Say(const String& line) { ShowChat(line, kClient, kNoPlayer); }
    // The view's add-line path: colour by kind, time stamp, log, store, view.
    void AddLine(const String& text, uint16_t kind, bool newLine);
    uint32_t KindColour(uint16_t kind) const;

    // "?log" and "?logbuffer": a file in "Logs/"; with the buffer, every line
    // held so far is written first.
    void StartLogging(const String& fileName, const String& title, bool withBuffer);
    void StopLogging() { log_.Close(); }
    bool IsLogging() const { return log_.IsOpen(); }
    cChatLog& Log() { return log_; }
    const cLineStore& Lines() const { return lines_; }

    void SetShownHook(ShownHook hook) { shown_ = std::move(hook); }
    // Local wall-clock time for the stamps; tests set a fixed one.
    void SetWallClock(std::function<std::time_t()> clock) { wallClock_ = std::move(clock); }
    std::time_t WallClock() const { return wallClock_ ? wallClock_() : std::time(nullptr); }

private:
    void ShowLine(const String& line, uint16_t kind) { AddLine(line, kind, true); }

    const cConfig& config_;
    cSessionEvents& events_;
    cRosterModel& roster_;
    const cIgnoreLists& ignores_;
    const cChatFlags& flags_;
    String directory_;
    cChatLog log_;
    cLineStore lines_;
    ShownHook shown_;
    std::function<std::time_t()> wallClock_;
};
