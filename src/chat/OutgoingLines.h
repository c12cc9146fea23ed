#pragma once
// What a line the user says becomes on the wire: its first characters pick
// the kind of chat and the target, it is sent as a chat packet and echoed.
// The user's lines leave through the paced queue; auto-commands and the
// replies the protocol requires go at once.
#include <cstddef>
#include <cstdint>

#include "chat/ChatDisplay.h"
#include "chat/OutgoingQueue.h"
#include "chat/RosterModel.h"
#include "chat/SessionEvents.h"
#include "game/GameClient.h"
#include "platform/Clock.h"

class cOutgoingLines {
public:
    cOutgoingLines(cGameClient& game, const cRosterModel& roster, cChatDisplay& display, cSessionEvents& events,
                   const Clock& clock)
        : game_(game), roster_(roster), display_(display), events_(events), clock_(clock) {}

    // At once (auto-commands, menu lines of the zone's protocol, files).
    void Send(const String& line, const String& selectedName, bool echo);
    // Through the paced queue; a line given while not in an arena is handled
    // at once (and dropped, as such lines are).
    void Queue(const String& line, const String& selectedName, bool echo);
    // The timed part: sends what is due, reports lines dropped past the bound.
    void Pump();
    // Milliseconds until Pump has something to do; -1 for nothing.
    int64_t MsUntilDue() const;
    size_t Waiting() const { return queue_.Waiting(); }
    // Empties the queue ("N waiting lines dropped."); returns how many.
    size_t Flush();

    // The get-file and put-file commands: the path the user chose, and the
    // line that asks the zone.
    void GetFile(const String& path);
    void PutFile(const String& path);

private:
    void SendDue();
    void ReportWaiting();

    cGameClient& game_;
    const cRosterModel& roster_;
    cChatDisplay& display_;
    cSessionEvents& events_;
    const Clock& clock_;
    cOutgoingQueue queue_;
    size_t dropped_ = 0;  // past the bound since the last report
    size_t shown_ = 0;    // the count the front end shows
};
