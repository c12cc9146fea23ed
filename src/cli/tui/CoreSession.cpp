#include "cli/tui/CoreSession.h"

bool cCoreSession::RunClientCommand(const String& line, const String& selectedName) {
    // "?go" and "?go NAME" move to another arena: the same matching as the
    // client command, so only lines the core takes for it count.
    if (line == "?go") arena_ = String(), arenaKnown_ = true;
    else if (line.Length() > 4 && line.StartsWith("?go") && line[3] == ' ') arena_ = line.Substring(4), arenaKnown_ = true;
    return core_.RunClientCommand(line, selectedName);
}

void cCoreSession::Connect() {
    arenaKnown_ = false;
    core_.Connect();
}

void cCoreSession::Leave() {
    // A link the zone or the user already ended has said its goodbye.
    if (core_.Connection().LinkOpen()) core_.Disconnect();
}

cStatusFacts cCoreSession::Facts() const {
    cConfig& config = core_.Config();
    cStatusFacts f;
    f.zone = config.ZoneName().Empty() ? String::Format("%s:%u", config.ZoneIP().c_str(), unsigned(config.ZonePort()))
                                       : config.ZoneName();
    String arena = arenaKnown_ ? arena_ : config.StartArena();
    f.arena = arena.Empty() ? String("(public)") : arena;
    f.name = OwnName().Empty() ? config.Name() : OwnName();
    cSSConnection& link = core_.Connection();
    f.link = !link.LinkOpen()  ? cStatusFacts::Link::Offline
             : link.InArena() ? cStatusFacts::Link::InArena
                              : cStatusFacts::Link::Connecting;
    f.players = core_.Players().size();
    const cPingStats& ping = link.Ping();
    f.lagMs = ping.current == 0 && ping.average == 0 ? -1 : int(ping.current) * 10;
    return f;
}

std::vector<String> cCoreSession::PlayerNames() const {
    std::vector<String> names;
    for (const auto& [id, player] : core_.Players()) names.push_back(player->name);
    return names;
}

String cCoreSession::OwnName() const {
    const USERDATA* own = core_.Player(core_.OwnPlayerId());
    return own ? own->name : String();
}

String cCoreSession::FindPlayer(const String& name) const {
    const USERDATA* player = core_.PlayerByName(name);
    return player ? player->name : String();
}
