#pragma once
// While away, a private or remote message is answered with the away
// message: at most once a minute per sender, so two clients that are both
// away do not answer each other for ever.
#include <cstdint>
#include <map>

#include "chat/ChatFlags.h"
#include "chat/RosterModel.h"
#include "game/GameClient.h"
#include "platform/Clock.h"

class cAwayReplies {
public:
    static constexpr uint32_t kIntervalMs = 60000;

    cAwayReplies(const cChatFlags& flags, const cRosterModel& roster, cGameClient& game, const Clock& clock)
        : flags_(flags), roster_(roster), game_(game), clock_(clock) {}

    // A message was shown (kind, sender id, the sender's name for a remote one).
    void OnShown(uint16_t kind, uint16_t sender, const String& remoteName);

private:
    const cChatFlags& flags_;
    const cRosterModel& roster_;
    cGameClient& game_;
    const Clock& clock_;
    std::map<String, uint32_t> last_;  // lowercase sender: when we last answered
};
