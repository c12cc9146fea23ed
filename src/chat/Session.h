#pragma once
// What a front end drives: the one narrow interface the desktop and the
// terminal clients use. Connect and disconnect; hand over what the user
// typed; wait on Descriptor() for at most MsUntilDue(), then call OnReadable()
// or Update(); read Lines(), Status() and the players; hear about changes
// through the cSessionEvents the session was made with.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "chat/InputLogic.h"
#include "chat/LineStore.h"
#include "chat/SessionEvents.h"
#include "game/Roster.h"
#include "platform/String.h"

class cConfig;

// Where the session stands, for a title, a status bar or a status line.
struct cSessionStatus {
    enum class Link { Offline, Connecting, LoggedIn, InArena };
    Link link = Link::Offline;
    String zone;   // the zone's name, else HOST:PORT
    String arena;  // the arena asked for or entered: "Public", "Public N" or its name
    String name;   // the name logged in with
    size_t players = 0;
    int lagMs = -1;          // the last round trip; -1 before one is measured
    size_t waiting = 0;      // lines waiting to be sent
    uint32_t attempts = 0;   // key requests without an answer so far

    bool operator==(const cSessionStatus&) const = default;
};

// RunClientCommand (true when the line was a client command; it ran) and
// QueueChatLine (a chat line of the user's, paced) come from cSubmitTarget.
class cSession : public cSubmitTarget {
public:
    // --- the link (the address is read from the configuration at each Connect)
    virtual void Connect() = 0;
    // The user's disconnect: "Disconnecting...", no reconnect.
    virtual void Disconnect() = 0;
    virtual bool LinkOpen() const = 0;

    // --- what the user does
    // Enter: a client "?" command, else a chat line, paced.
    virtual void SubmitLine(const String& line, const String& selectedName) = 0;
    virtual size_t OutgoingWaiting() const = 0;
    // Drops the waiting lines ("N waiting lines dropped."); how many.
    virtual size_t FlushOutgoing() = 0;
    virtual void GetFile(const String& path) = 0;
    virtual void PutFile(const String& path) = 0;
    virtual void ToggleTempIgnore(const String& name) = 0;
    virtual void TogglePermIgnore(const String& name) = 0;
    // A line of the client's own (kind Client); AddLine is the view's own
    // add-line path (the first line of a window, its padding).
    virtual void ShowClientLine(const String& text) = 0;
    virtual void AddLine(const String& text, uint16_t kind, bool newLine) = 0;

    // --- waiting
    // The descriptor to watch for readability, -1 while there is none; it
    // changes with every Connect.
    virtual int Descriptor() const = 0;
    // Reads and handles what waits on it.
    virtual void OnReadable() = 0;
    // Milliseconds until Update has something to do (at most a minute).
    virtual uint32_t MsUntilDue() const = 0;
    // Runs what is due now.
    virtual void Update() = 0;

    // --- what there is to show
    virtual const cLineStore& Lines() const = 0;
    virtual cSessionStatus Status() const = 0;
    // nullptr when no player of that name (any letter case) is in the arena.
    virtual const USERDATA* PlayerByName(const String& name) const = 0;
    // The names of the arena's players for completion, most recently active first.
    virtual std::vector<String> CompletionNames() const = 0;
    // The colour of a configuration colour slot (0x00BBGGRR).
    virtual uint32_t SlotColour(int slot) const = 0;
};

// The chat core over a UDP socket and the machine's clock: what the
// programs run.
std::unique_ptr<cSession> MakeSession(cConfig& config, cSessionEvents& events, const String& directory);
