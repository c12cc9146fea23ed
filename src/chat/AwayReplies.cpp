/*
 * Answers private and remote messages with the away message, keeping the time of the last answer
 * per lowercase sender name so each name is answered at most once per interval.
 */
#include "chat/AwayReplies.h"

#include "game/ChatKind.h"

void cAwayReplies::OnShown(uint16_t kind, uint16_t sender, const String& remoteName) {
    String who;
    if (kind == kPrivate && sender != roster_.OwnId()) {
        const USERDATA* p = roster_.Player(sender);
        who = p ? p->name.ToLower() : String();
    } else if (kind == kRemote && !remoteName.Empty()) {
        who = remoteName.ToLower();
    } else {
        return;
    }
    uint32_t now = clock_.NowMs();
    auto it = last_.find(who);
    // The unsigned subtraction keeps the interval right across a wrap of the clock.
    if (it != last_.end() && now - it->second < kIntervalMs) return;
    last_[who] = now;
    if (last_.size() > 4096) last_.clear();
    if (kind == kPrivate) game_.SendChat(flags_.awayMessage, kPrivate, sender);
    else game_.SendChat(String::Format(":%s:%s", remoteName.c_str(), flags_.awayMessage.c_str()), kRemote, 0);
}
