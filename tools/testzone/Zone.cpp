/*
 * Runs the zone's session, login, arena, security and scripted-player logic over a roster of
 * players keyed by 16-bit id. Host callbacks (OnSession, OnPacket, OnGone) map a client to its
 * player, and packets go out through LinkOf, which yields nothing for scripted players, so loops
 * over the roster can include them. A client must log in before any packet other than login or the
 * pattern packet is handled. EnterArena and LeaveArena keep every member of an arena told of
 * arrivals and departures. RunCommand applies console commands to the same roster.
 */
#include "Zone.h"

#include "Commands.h"
#include "game/GamePackets.h"

namespace {

// Login response codes after which the client ends the session.
bool LoginEnds(uint8_t code) {
    switch (code) {
        case 2: case 3: case 4: case 5: case 7: case 8: case 9: case 10: case 11: case 12:
        case 14: case 15: case 17: case 18: case 255:
            return true;
        default:
            return false;
    }
}

const char* Bit(bool on) { return on ? "1" : "0"; }

}  // namespace

// options_ is declared before map_ and settings_, so it is already moved in when settings_ reads
// positionPeriod from it.
cZone::cZone(cHost& host, cZoneOptions options)
    : host_(host), log_(host.Log()), options_(std::move(options)), map_(BuildTestMap()),
      settings_(BuildArenaSettings(options_.positionPeriod)) {
    if (options_.demo) AddDemoPlayers();
}

// Client numbers fold into ids modulo kFirstScriptedId, so client 5 and client 0x8005 both map to
// id 5. The client check returns null for whichever of them does not hold the slot.
cZone::cPlayer* cZone::PlayerOf(const cClient& client) {
    cPlayer* p = PlayerById(PlayerIdFor(client.number));
    return p && p->client == client.number ? p : nullptr;
}

cZone::cPlayer* cZone::PlayerById(uint16_t id) {
    auto it = players_.find(id);
    return it == players_.end() ? nullptr : &it->second;
}

// The match ignores case. Only logged-in clients and scripted players (client 0) are matched, so a
// client whose login ended is never found by name.
cZone::cPlayer* cZone::PlayerByName(const String& name) {
    for (auto& [id, p] : players_)
        if ((p.loggedIn || !p.client) && p.name.EqualsNoCase(name)) return &p;
    return nullptr;
}

// Null for scripted players, and for clients the host no longer finds or has marked with a gone
// reason.
cServerLink* cZone::LinkOf(const cPlayer& player) {
    if (!player.client) return nullptr;
    cClient* c = host_.Find(player.client);
    return c && !c->goneReason ? c->link.get() : nullptr;
}

void cZone::OnSession(cClient& client) {
    // A new key exchange on the same address starts over: whoever played on
    // the old session has left.
    if (cPlayer* p = PlayerOf(client)) {
        LeaveArena(*p);
        players_.erase(p->id);
    }
}

// LeaveArena runs before the erase so that the remaining arena members get the leaving packet
// while the player's id is still valid.
void cZone::OnGone(cClient& client) {
    if (cPlayer* p = PlayerOf(client)) {
        LeaveArena(*p);
        players_.erase(p->id);
    }
}

// Login and the pattern packet are handled before the player lookup, so they work with no
// logged-in player. Every other type is only logged until a login that did not end the session.
void cZone::OnPacket(cClient& client, const cSSPacket& packet) {
    uint8_t type = packet.GetU8(0);
    if (type == game::tozone::kLogin) {
        OnLogin(client, packet);
        return;
    }
    if (type == kPatternPacketType) {
        log_.Line("bigrel %u size=%zu %s", client.number, packet.Size(), IsPatternPacket(packet) ? "ok" : "bad");
        return;
    }
    cPlayer* player = PlayerOf(client);
    if (!player || !player->loggedIn) {
        log_.Line("packet %u type=0x%02x size=%zu before login", client.number, type, packet.Size());
        return;
    }
    switch (type) {
        case game::tozone::kArenaEntry: OnArenaEntry(client, *player, packet); break;
        case game::tozone::kArenaLeave: LeaveArena(*player); break;
        case game::tozone::kPosition: break;  // position: a spectator's, nothing to do with it
        case game::tozone::kChat: OnChat(client, *player, packet); break;
        case game::tozone::kMapRequest:
            log_.Line("maprequest %u", client.number);
            {
                // Type byte, then a 16-byte name field at offset 1, then the zlib data from offset
                // 17. The packet goes out through SendStream, unlike the other replies here.
                cSSPacket file(17);
                file.SetU8(game::toclient::kMapFile, 0);
                file.SetString(cTestMap::kName, 1, 16);
                file.Append(map_.compressed.data(), map_.compressed.size());
                client.link->SendStream(file);
            }
            break;
        case game::tozone::kFile: OnUpload(client, packet); break;
        case game::tozone::kRegistration: OnRegistration(client, packet); break;
        case game::tozone::kSecurityResponse: OnSecurityAnswer(client, *player, packet); break;
        case game::tozone::kKothAnswer: log_.Line("koth %u", client.number); break;
        default: log_.Line("packet %u type=0x%02x size=%zu", client.number, type, packet.Size()); break;
    }
}

void cZone::OnLogin(cClient& client, const cSSPacket& packet) {
    bool newUser = packet.GetU8(1) != 0;
    String name = packet.GetString(2, 32);
    log_.Line("login %u name=%s newuser=%s", client.number, cEventLog::Printable(name.view()).c_str(), Bit(newUser));
    // The scripted code and registration request answer a first login; the
    // repeated login of a new user is accepted, or code 1 would loop.
    uint8_t code = newUser ? 0 : loginCode_;
    // The response goes out before the player record is touched, so a code that ends the session
    // is still delivered.
    cSSPacket response(36);
    response.SetU8(game::toclient::kLoginResponse, 0);
    response.SetU8(code, 1);
    // Offset 19 asks the client for the registration form, and only on a login that is not a new
    // user's and while registration is on.
    response.SetU8(!newUser && registration_ ? 1 : 0, 19);
    client.link->SendReliable(response);

    cPlayer* player = PlayerOf(client);
    // Leaving first tells the old arena's members that this player is gone, before the record is
    // reset.
    if (player) LeaveArena(*player);
    uint16_t id = PlayerIdFor(client.number);
    cPlayer& p = players_[id];
    // A repeated login starts from defaults: no arena, ship 8, no pending security keys.
    p = cPlayer{};
    p.id = id;
    p.client = client.number;
    p.name = name.Substring(0, 20);
    // For example, logincode 2 leaves the player in the roster but not logged in, so later packets
    // from it are refused and PlayerByName skips it.
    p.loggedIn = !LoginEnds(code);
}

void cZone::OnArenaEntry(cClient& client, cPlayer& player, const cSSPacket& packet) {
    // 0xFFFD means a name follows at offset 10 and 0xFFFF means no arena was asked for. Any other
    // value is used as a decimal name, so 3 becomes arena "3". Empty results fall back to
    // kDefaultArena.
    uint16_t number = packet.GetU16(8);
    std::string arena;
    if (number == 0xFFFD) arena = packet.GetString(10, 16).str();
    else if (number != 0xFFFF) arena = std::to_string(number);
    if (arena.empty()) arena = std::string(kDefaultArena);
    player.ship = packet.GetU8(1);
    // Ship 8 gets frequency 8025; every other ship gets 0.
    player.freq = player.ship == 8 ? 8025 : 0;
    // Leaving before entering means that re-entering the same arena still sends its members a
    // leaving packet followed by an entering packet.
    LeaveArena(player);
    log_.Line("arena %u name=%s id=%u", client.number, cEventLog::Printable(arena).c_str(), unsigned(player.id));
    EnterArena(player, arena);
}

cSSPacket cZone::EnteringRecord(const cPlayer& p) const {
    // Record layout: type at 0, ship at 1, name at 3 and squad at 23 (20 bytes each), id at 51,
    // frequency at 53.
    cSSPacket r(64);
    r.SetU8(game::toclient::kPlayerEntering, 0);
    r.SetU8(uint8_t(p.ship), 1);
    r.SetString(p.name, 3, 20);
    r.SetString(p.squad, 23, 20);
    r.SetU16(p.id, 51);
    r.SetU16(p.freq, 53);
    return r;
}

void cZone::EnterArena(cPlayer& player, const std::string& arena) {
    player.arena = arena;
    cSSPacket entering;
    // The newcomer receives one packet that joins the records of every member, itself included.
    // Each other member with a link receives only the newcomer's record.
    for (auto& [id, other] : players_) {
        if (other.arena != arena) continue;
        entering.Append(EnteringRecord(other));
        if (&other == &player) continue;
        if (cServerLink* link = LinkOf(other)) link->SendReliable(EnteringRecord(player));
    }
    cServerLink* link = LinkOf(player);
    // Scripted players stop here. They have no link, and they need nothing beyond the records
    // already sent to others.
    if (!link) return;

    cSSPacket settings(settings_.data(), settings_.size());
    link->SendReliable(settings);

    cSSPacket ownId(3);
    ownId.SetU8(game::toclient::kPlayerId, 0);
    ownId.SetU16(player.id, 1);
    cSSPacket mapInfo(25);
    mapInfo.SetU8(game::toclient::kMapInfo, 0);
    mapInfo.SetString(cTestMap::kName, 1, 16);
    // CRC-32 of the uncompressed map file at 17, and at 21 the length of the compressed data that
    // a map request returns.
    mapInfo.SetU32(map_.crc, 17);
    mapInfo.SetU32(uint32_t(map_.compressed.size()), 21);
    cSSPacket entered{game::toclient::kArenaJoined};
    // A key of 0 only hands over seeds: the client must not answer it.
    cSSPacket security(17);
    security.SetU8(game::toclient::kSecurityRequest, 0);
    security.SetU32(0x5EED0001, 1);
    security.SetU32(0x5EED0002, 5);
    security.SetU32(host_.GetClock().Hundredths(), 9);
    link->SendCluster({ownId, entering, mapInfo, entered, security}, true);
    // Pending keys are dropped, so answers are matched only against requests sent after this
    // entry.
    player.securityKeys.clear();

    if (options_.demo && arena == kDefaultArena)
        SendChat(player, 0, 0xFFFF,
                 "Welcome to the Murmur demo zone. The other players here are scripted; chat with them anyway.");
}

void cZone::LeaveArena(cPlayer& player) {
    // Returning on an empty arena lets callers call this for any player. The name is copied before
    // clearing, and clearing comes before the loop, so the leaving player is not among the
    // recipients.
    if (player.arena.empty()) return;
    std::string arena = player.arena;
    player.arena.clear();
    player.securityKeys.clear();
    if (player.client) log_.Line("leave %u arena=%s", player.client, cEventLog::Printable(arena).c_str());
    cSSPacket leaving(3);
    leaving.SetU8(game::toclient::kPlayerLeaving, 0);
    leaving.SetU16(player.id, 1);
    for (auto& [id, other] : players_)
        if (other.arena == arena)
            if (cServerLink* link = LinkOf(other)) link->SendReliable(leaving);
}

void cZone::SendSecurityRequest(cPlayer& player, uint32_t key) {
    cServerLink* link = LinkOf(player);
    if (!link) return;
    cSSPacket request(17);
    request.SetU8(game::toclient::kSecurityRequest, 0);
    request.SetU32(0x5EED0003, 1);
    request.SetU32(0x5EED0004, 5);
    request.SetU32(host_.GetClock().Hundredths(), 9);
    // The key sits at offset 13. The arena-entry request sends only 13 bytes of values in a
    // 17-byte packet and sets no key here.
    request.SetU32(key, 13);
    link->SendReliable(request);
    // Answers come back in the order of the requests; a key-0 request wants none.
    if (key != 0 && player.securityKeys.size() < kMaxSecurityRequests) player.securityKeys.push_back(key);
}

void cZone::OnSecurityAnswer(cClient& client, cPlayer& player, const cSSPacket& packet) {
    if (player.securityKeys.empty()) {
        // Servers compare an answer with their last real request; an answer
        // to a seeds-only request (key 0) can count as a cheat.
        log_.Line("security %u unexpected", client.number);
        return;
    }
    // Keys are consumed oldest first. The settings checksum is read at offset 5 and the map
    // checksum at 13, and both are recomputed for that key. The outcome is only logged; a mismatch
    // does not remove the player.
    uint32_t key = player.securityKeys.front();
    player.securityKeys.pop_front();
    uint32_t settings = packet.GetU32(5), map = packet.GetU32(13);
    uint32_t wantSettings = SettingsChecksum(key, settings_), wantMap = map_.Checksum(key);
    if (settings == wantSettings && map == wantMap)
        log_.Line("security %u ok key=0x%08x", client.number, key);
    else
        log_.Line("security %u mismatch key=0x%08x settings=0x%08x expected=0x%08x map=0x%08x expected=0x%08x",
                  client.number, key, settings, wantSettings, map, wantMap);
}

// Expects a non-empty words. Returns true for every command name it knows, even with bad arguments
// (an error line is logged), and false only for unknown names.
bool cZone::RunCommand(const std::vector<std::string>& words, const std::string& line) {
    const std::string& cmd = words[0];
    if (cmd == "logincode") {
        auto n = words.size() == 2 ? ParseNumber(words[1], 255) : std::nullopt;
        if (!n) log_.Line("error logincode needs a number from 0 to 255");
        else loginCode_ = uint8_t(*n);
        return true;
    }
    if (cmd == "registration") {
        if (words.size() == 2 && (words[1] == "on" || words[1] == "off")) registration_ = words[1] == "on";
        else log_.Line("error registration needs on or off");
        return true;
    }
    if (cmd == "chat") {
        auto kind = words.size() >= 3 ? ParseNumber(words[1], 255) : std::nullopt;
        auto sender = words.size() >= 3 ? ParseNumber(words[2], 0xFFFF) : std::nullopt;
        if (!kind || !sender) {
            log_.Line("error chat needs <kind> <senderid> <text>");
            return true;
        }
        String text(TextAfterWords(line, 3));
        // Chat from the console reaches every logged-in client, whether in an arena or not.
        // Security requests and koth resets below go only to clients in an arena.
        ForEachClientPlayer(false, [&](cPlayer& p) { SendChat(p, uint8_t(*kind), uint16_t(*sender), text); });
        return true;
    }
    if (cmd == "player") return RunPlayerCommand(words);
    if (cmd == "flood") return StartFlood(words);
    if (cmd == "security") {
        auto key = words.size() == 2 ? ParseNumber(words[1], UINT32_MAX) : std::nullopt;
        if (!key) {
            log_.Line("error security needs a key");
            return true;
        }
        ForEachClientPlayer(true, [&](cPlayer& p) { SendSecurityRequest(p, uint32_t(*key)); });
        return true;
    }
    if (cmd == "koth") {
        ForEachClientPlayer(true, [&](cPlayer& p) {
            if (cServerLink* link = LinkOf(p)) link->SendReliable(cSSPacket{game::toclient::kKothReset});
        });
        return true;
    }
    if (cmd == "file") return SendFileCommand(words);
    if (cmd == "request") return SendRequestCommand(words);
    return false;
}

bool cZone::RunPlayerCommand(const std::vector<std::string>& words) {
    // Five or six words: add, name, frequency, ship and an optional arena.
    if (words.size() >= 5 && words.size() <= 6 && words[1] == "add") {
        auto freq = ParseNumber(words[3], 0xFFFF);
        auto ship = ParseNumber(words[4], 255);
        String name(words[2]);
        if (!freq || !ship || name.Length() > 20) {
            log_.Line("error player add needs <name> (at most 20 characters) <freq> <ship> [arena]");
            return true;
        }
        if (PlayerByName(name)) {
            log_.Line("error player %s exists", cEventLog::Printable(words[2]).c_str());
            return true;
        }
        // 0xFFFF is never handed out as an id; SendChat calls in the zone use it as the sender of
        // zone messages.
        if (nextScriptedId_ == 0xFFFF) {
            log_.Line("error no player ids left");
            return true;
        }
        cPlayer p;
        p.id = nextScriptedId_++;
        p.name = name;
        p.freq = uint16_t(*freq);
        p.ship = uint16_t(*ship);
        // The reference points at the copy stored in the map, so EnterArena records the arena on
        // the roster entry and not on the local copy.
        cPlayer& added = players_[p.id] = p;
        std::string arena = words.size() == 6 ? words[5] : kDefaultArena;
        log_.Line("player %u added name=%s arena=%s", unsigned(added.id), cEventLog::Printable(words[2]).c_str(),
                  cEventLog::Printable(arena).c_str());
        EnterArena(added, arena);
        return true;
    }
    if (words.size() == 3 && words[1] == "remove") {
        cPlayer* p = PlayerByName(String(words[2]));
        // Only scripted players (client 0) can be removed. A client's player with that name is
        // reported as not found.
        if (!p || p->client) {
            log_.Line("error no scripted player %s", cEventLog::Printable(words[2]).c_str());
            return true;
        }
        log_.Line("player %u removed name=%s", unsigned(p->id), cEventLog::Printable(words[2]).c_str());
        LeaveArena(*p);
        players_.erase(p->id);
        return true;
    }
    log_.Line("error player add <name> <freq> <ship> [arena] | player remove <name>");
    return true;
}

void cZone::Update() {
    // Flood counters and keep-alives are handled first, then demo chatter, then the console
    // flood's lines.
    FloodAndKeepAliveTick();
    if (options_.demo) DemoTick();
    FloodTick();
}

// Returns the earliest due time using a comparison that survives wraparound: with next 0x00000010
// and due 0xFFFFFFF0, the int32 difference is -32, so due counts as earlier. A running flood asks
// for another tick within 10 ms.
uint32_t cZone::NextDueMs(uint32_t nowMs) const {
    uint32_t next = nextHalvingMs_;
    auto consider = [&](uint32_t due) {
        if (int32_t(due - next) < 0) next = due;
    };
    consider(nextKeepAliveMs_);
    if (options_.demo) consider(nextDemoMs_);
    if (floodSent_ < floodTotal_) consider(nowMs + 10);
    return next;
}
