#pragma once
// What the main window asks of the chat core. The program plugs in the real
// chat core (MakeChatCore); widget tests plug in a recording fake.
#include <cstdint>
#include <memory>

#include "platform/String.h"
#include "chat/InputLogic.h"

class cChatUI;
class cLineStore;
class cConfig;
struct USERDATA;

class cUICore : public cSubmitTarget {
public:
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual void Update() = 0;
    virtual void Poll() = 0;
    // The socket to watch for readiness; -1 when there is none. It changes at
    // every Connect.
    virtual int SocketDescriptor() = 0;

    // The chat view's add-line path (colour by kind, time stamp, HTML log).
    virtual void AddLine(const String& text, uint16_t kind, bool newLine) = 0;
    // A line of the client's own, kind Client, no player.
    virtual void ShowClientLine(const String& text) = 0;
    // Enter in the input box: a client command, else chat with echo.
    virtual void SubmitLine(const String& line, const String& selectedName) = 0;

    // Drops the user's lines still waiting to be sent.
    virtual void FlushOutgoing() = 0;
    virtual void GetFile(const String& path) = 0;
    virtual void PutFile(const String& path) = 0;
    virtual void ToggleTempIgnore(const String& name) = 0;
    virtual void TogglePermIgnore(const String& name) = 0;
    // nullptr when no player of that name (any letter case) is in the arena.
    virtual const USERDATA* PlayerByName(const String& name) const = 0;
    // Every line shown so far, bounded.
    virtual const cLineStore& Lines() const = 0;
};

// The real chat core over a UDP socket, with the machine's clock.
std::unique_ptr<cUICore> MakeChatCore(cConfig& config, cChatUI& ui, const String& directory);
