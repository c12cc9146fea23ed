#pragma once
// What the client's "?" commands switch: the message filters, the
// notifications, the away state. None of it is saved.
#include <array>

#include "platform/String.h"

struct cChatFlags {
    bool noPublic = false, noArena = false, noTeam = false, noServer = false, noModMsg = false;
    std::array<bool, 11> channelOff{};
    std::array<bool, 11> channelAlarm{};
    bool notifyEnter = false, notifyLeave = false, notifyDeath = false;
    bool away = false;
    String awayMessage;
};
