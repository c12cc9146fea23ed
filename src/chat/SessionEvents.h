#pragma once
// What a session tells its front end: lines were added to the line store,
// the player list changed, the status changed, a transfer runs, a reply
// target, a message that wants attention, and the registration form. The
// desktop client implements all of it; the terminal clients what they show.
#include <cstddef>
#include <cstdint>

#include "game/Registration.h"
#include "platform/String.h"

class cSessionEvents {
public:
    virtual ~cSessionEvents() = default;

    // A piece of text entered the line store (the session's Lines()): a new
    // line, or more of the newest one. The colour is final, the time stamp
    // and the HTML log are done; a view redraws from the store when it
    // suits it.
    virtual void AppendText(const String& text, uint32_t colour, uint16_t kind, bool newLine) = 0;

    // Input box: a ":name:" prefix to keep among the recent remote partners.
    virtual void AddReplyTarget(const String&) {}

    // Main window.
    virtual bool IsActive() const { return true; }
    virtual void Flash() {}

    // The player list, as the roster changes; spectator picks the icon.
    virtual void ListAddPlayer(const String&, uint16_t /*freq*/, bool /*spectator*/) {}
    virtual void ListRemovePlayer(const String&) {}
    virtual void ListChangeFreq(const String&, uint16_t) {}
    virtual void ListSetIcon(const String&, bool /*spectator*/) {}
    virtual void ListSetOwnPlayer(const String&, uint16_t) {}
    virtual void ListClear() {}
    virtual void ListSetTitle(const String&) {}

    // Something of the session's Status() changed (link, arena, players,
    // lag, lines waiting).
    virtual void StatusChanged() {}
    // Lines waiting in the outgoing queue (0: none wait any more).
    virtual void ShowOutgoingWaiting(size_t) {}

    // Transfer progress.
    virtual void ShowTransfer(const String&, uint32_t /*position*/, uint32_t /*range*/) {}
    virtual void HideTransfer() {}

    // The zone asks for the registration form. true when the user submitted
    // it (form filled), false for "Disconnect".
    virtual bool AskRegistration(cRegistrationForm&) { return false; }
};
