#pragma once
// What happens on every arena entry: the chat channels are joined, the
// user's auto-commands run (with "<date>" and "<time>" filled in), and the
// ignore and moderator lists are read again.
#include "chat/ChatDisplay.h"
#include "chat/ChatFlags.h"
#include "chat/ClientCommands.h"
#include "chat/IgnoreLists.h"
#include "chat/OutgoingLines.h"
#include "config/Config.h"

class cAutoCommands {
public:
    cAutoCommands(const cConfig& config, const cChatFlags& flags, cChatDisplay& display, cClientCommands& commands,
                  cOutgoingLines& outgoing, cIgnoreLists& ignores)
        : config_(config), flags_(flags), display_(display), commands_(commands), outgoing_(outgoing),
          ignores_(ignores) {}

    void OnArenaEntered();
    void Run();

private:
    const cConfig& config_;
    const cChatFlags& flags_;
    cChatDisplay& display_;
    cClientCommands& commands_;
    cOutgoingLines& outgoing_;
    cIgnoreLists& ignores_;
};
