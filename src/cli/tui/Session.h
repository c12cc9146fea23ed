#pragma once
// What the full-screen client needs of a chat session, in its own terms:
// the lines to show, the facts for the status line, the roster's names, the
// way typed lines go out, and the link for the event loop. cCoreSession
// implements it over the chat session; tests use a session of their own.
#include <cstddef>
#include <vector>

#include "chat/InputLogic.h"
#include "chat/LineStore.h"
#include "cli/tui/StatusLine.h"
#include "platform/String.h"

class cCliSession : public cSubmitTarget {
public:
    // cSubmitTarget: RunClientCommand (a client "?" command, true when it
    // was one) and QueueChatLine (chat to the zone, paced, echoed when asked).

    virtual const cLineStore& Lines() const = 0;
    // A client message in the chat (kind Client, no sender).
    virtual void Say(const String& line) = 0;
    virtual uint32_t SlotColour(int slot) const = 0;

    // The status line's facts this side knows: zone, arena, name, link,
    // players and lag.
    virtual cStatusFacts Facts() const = 0;
    // The players' names and the client's own; "" when not in an arena.
    virtual std::vector<String> PlayerNames() const = 0;
    virtual String OwnName() const = 0;
    // The exact name of a player of the arena, any letter case; "" if none.
    virtual String FindPlayer(const String& name) const = 0;

    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    // Leaves the arena and ends the link, unless it has already ended.
    virtual void Leave() = 0;
    virtual void GetFile(const String& path) = 0;
    virtual void PutFile(const String& path) = 0;

    // Lines the session holds back from the zone (a flood guard) and
    // dropping them.
    virtual size_t OutgoingWaiting() const = 0;
    virtual size_t FlushOutgoing() = 0;

    // The event loop's side: the link's descriptor (-1 when none), what is
    // waiting on it, how long until the session has something due, and the
    // call that runs it.
    virtual int Descriptor() = 0;
    virtual void Poll() = 0;
    virtual uint32_t MsUntilDue() = 0;
    virtual void Update() = 0;
};
