/*
 * Turns the chat session's status and player lookups into the terminal client's own types.
 */
#include "cli/tui/CoreSession.h"

void cCoreSession::Leave() {
    // A link the zone or the user already ended has said its goodbye.
    if (session_.LinkOpen()) session_.Disconnect();
}

cStatusFacts cCoreSession::Facts() const {
    const cSessionStatus s = session_.Status();
    cStatusFacts f;
    f.zone = s.zone;
    f.arena = s.arena;
    f.name = s.name;
    // Offline and InArena map straight across. Every other link state of the session shows as
    // Connecting.
    f.link = s.link == cSessionStatus::Link::Offline   ? cStatusFacts::Link::Offline
             : s.link == cSessionStatus::Link::InArena ? cStatusFacts::Link::InArena
                                                        : cStatusFacts::Link::Connecting;
    f.players = s.players;
    f.lagMs = s.lagMs;
    f.waiting = s.waiting;
    return f;
}

String cCoreSession::OwnName() const {
    const cSessionStatus s = session_.Status();
    // While not in an arena, the own name is the empty String, even when the status carries one.
    return s.link == cSessionStatus::Link::InArena ? s.name : String();
}

String cCoreSession::FindPlayer(const String& name) const {
    const USERDATA* player = session_.PlayerByName(name);
    // The empty String means no player by that name.
    return player ? player->name : String();
}
