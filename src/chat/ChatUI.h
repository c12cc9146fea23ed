#pragma once
// What the chat core expects of a front end: the chat view, the input box's
// reply targets, the main window, the player list, the status bar's transfer
// display and the registration form. The desktop client implements all of
// it; the terminal client leaves the desktop-only calls as they are here.
#include <cstdint>

#include "platform/String.h"
#include "game/Registration.h"

class cChatUI {
public:
    virtual ~cChatUI() = default;

    // Chat view. The core has already decided the colour (from the kind's
    // slot), written the time stamp and the HTML log; the view only shows it.
    // newLine: the text starts a new line; otherwise it continues the last one.
    virtual void AppendText(const String& text, uint32_t colour, uint16_t kind, bool newLine) = 0;

    // Input box: a ":name:" prefix to keep among the recent remote partners.
    virtual void AddReplyTarget(const String&) {}

    // Main window.
    virtual bool IsActive() const { return true; }
    virtual void Flash() {}

    // Player list; spectator is the flag that picks the icon.
    virtual void ListAddPlayer(const String&, uint16_t /*freq*/, bool /*spectator*/) {}
    virtual void ListRemovePlayer(const String&) {}
    virtual void ListChangeFreq(const String&, uint16_t) {}
    virtual void ListSetIcon(const String&, bool /*spectator*/) {}
    virtual void ListSetOwnPlayer(const String&, uint16_t) {}
    virtual void ListClear() {}
    virtual void ListSetTitle(const String&) {}

    // Lines waiting in the outgoing queue (0: none wait any more).
    virtual void ShowOutgoingWaiting(size_t) {}

    // Status bar transfer progress.
    virtual void ShowTransfer(const String&, uint32_t /*position*/, uint32_t /*range*/) {}
    virtual void HideTransfer() {}

    // The zone asks for the registration form. true when the user submitted
    // it (form filled), false for "Disconnect".
    virtual bool AskRegistration(cRegistrationForm&) { return false; }
};
