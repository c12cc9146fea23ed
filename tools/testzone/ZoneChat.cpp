/*
 * Relays client chat by kind: to the sender's arena, to one player by id or name, or to every
 * client on a numbered channel. Lines that begin with '?' or '*' are handled as server commands.
 * The file also limits how fast each sender may chat, sends periodic sync requests, builds the
 * arena list, and drives the scripted demo chatter and the console's timed flood of public lines.
 * Every outgoing line passes through SendChat, which skips players without a live link, so loops
 * can include scripted players.
 */
#include <algorithm>
#include <chrono>
#include <map>

#include "Commands.h"
#include "Zone.h"
#include "game/GamePackets.h"

namespace {

// Monotonic milliseconds, comparable with any process's steady clock on this machine.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Longest chat text relayed or printed; clients send at most 250 characters.
constexpr size_t kMaxChatText = 1000;

// Cycled in order by DemoTick through demoLine_.
const char* const kDemoLines[] = {
    "anyone up for a duel?",
    "gg all",
    "the new map is growing on me",
    "who left the turret running in the base",
    "brb, coffee",
    "nice shot!",
    "lag here or is it just me?",
    "team up? I'm on freq 1",
};
constexpr uint32_t kDemoPeriodMs = 7000;
constexpr uint32_t kMaxFloodRate = 100000, kMaxFloodSeconds = 3600;

}  // namespace

void cZone::SendChat(const cPlayer& to, uint8_t kind, uint16_t sender, const String& text) {
    cServerLink* link = LinkOf(to);
    if (!link) return;
    String cut = text.Substring(0, kMaxChatText);
    // Type at 0, kind at 1, sender id at 3 and text from 5, with one byte beyond the text for its
    // terminator. The text is first cut to kMaxChatText.
    cSSPacket chat(5 + cut.Length() + 1);
    chat.SetU8(game::toclient::kChat, 0);
    chat.SetU8(kind, 1);
    chat.SetU16(sender, 3);
    chat.SetString(cut, 5, 0);
    link->SendReliable(chat);
}

void cZone::OnChat(cClient& client, cPlayer& sender, const cSSPacket& packet) {
    uint8_t kind = packet.GetU8(1);
    uint16_t target = packet.GetU16(3);
    String text = packet.GetString(5, kMaxChatText);
    log_.Line("chat %u kind=%u target=%u text=%s", client.number, unsigned(kind), unsigned(target),
              cEventLog::Printable(text.view()).c_str());
    // While a flood runs, when a line arrived, for a benchmark that times a
    // line typed during it.
    if (floodSent_ < floodTotal_) log_.Line("flood heard chat %u at=%lld", client.number, static_cast<long long>(SteadyMs()));
    // The line is already logged, so a shut-up sender's lines still show in the log but are
    // neither relayed nor run as commands.
    if (Flooding(client, sender)) return;
    if (kind == 2 && (text.StartsWith("?") || text.StartsWith("*"))) {
        // Lines for the server itself are not chat; unknown ones are dropped
        // as a zone drops commands it does not have.
        OnServerCommand(client, sender, text);
        return;
    }
    switch (kind) {
        // Kinds 1 to 4 go, with their kind kept, to every other player in the sender's arena. A
        // sender in no arena reaches no one.
        case 1: case 2: case 3: case 4:
            if (sender.arena.empty()) return;
            for (auto& [id, other] : players_)
                if (&other != &sender && other.arena == sender.arena) SendChat(other, kind, sender.id, text);
            return;
        case 5:
            if (cPlayer* to = PlayerById(target); to && to != &sender) {
                SendChat(*to, 5, sender.id, text);
                // A scripted recipient answers through DemoReply, which stays silent unless the
                // demo is on.
                if (!to->client) DemoReply(*to, sender);
            }
            return;
        case 7: {
            // ":name:text" goes to the named player as "(sender)>text".
            size_t second = text.Find(':', 1);
            if (!text.StartsWith(":") || second == String::npos) return;
            cPlayer* to = PlayerByName(text.Substring(1, second - 1));
            if (to && to != &sender)
                SendChat(*to, 7, sender.id,
                         String("(") + sender.name + String(")>") + text.Substring(second + 1));
            return;
        }
        case 9: {
            // ";N;text" (";text" is channel 1) reaches the other clients as
            // "N:sender> text"; channel membership is not tracked here.
            if (!text.StartsWith(";")) return;
            char channel = '1';
            String body = text.Substring(1);
            // ";2;hi" gives channel '2' and body "hi". ";12;x" fails the test (its third character
            // is '2'), so it goes on channel 1 with body "12;x".
            if (text.Length() >= 3 && text[1] >= '0' && text[1] <= '9' && text[2] == ';') {
                channel = text[1];
                body = text.Substring(3);
            }
            String line = String(std::string(1, channel)) + String(":") + sender.name + String("> ") + body;
            ForEachClientPlayer(false, [&](cPlayer& p) {
                if (&p != &sender) SendChat(p, 9, sender.id, line);
            });
            return;
        }
        default: return;
    }
}

bool cZone::Flooding(cClient& client, cPlayer& sender) {
    uint32_t now = host_.GetClock().NowMs();
    // Each line raises floodCount, which FloodAndKeepAliveTick halves every second. Reaching
    // kFloodLimit silences the sender until shutUpUntilMs; the expiry test survives clock
    // wraparound.
    if (sender.shutUp && int32_t(now - sender.shutUpUntilMs) >= 0) sender.shutUp = false;
    if (sender.shutUp) return true;
    if (++sender.floodCount < kFloodLimit) return false;
    sender.shutUp = true;
    sender.shutUpUntilMs = now + kShutUpMs;
    log_.Line("flood %u shutup", client.number);
    SendChat(sender, 0, 0xFFFF, "You have been shut up for 60 seconds for flooding.");
    return true;
}

void cZone::FloodAndKeepAliveTick() {
    uint32_t now = host_.GetClock().NowMs();
    if (int32_t(now - nextHalvingMs_) >= 0) {
        nextHalvingMs_ = now + 1000;
        for (auto& [id, p] : players_) p.floodCount /= 2;
    }
    if (int32_t(now - nextKeepAliveMs_) >= 0) {
        nextKeepAliveMs_ = now + kKeepAliveMs;
        // Sync requests go to every logged-in client, in an arena or not.
        ForEachClientPlayer(false, [&](cPlayer& p) {
            if (cServerLink* link = LinkOf(p)) link->SendSyncRequest();
        });
    }
}

bool cZone::OnServerCommand(cClient& client, cPlayer& sender, const String& text) {
    // "?arena" must match the whole line, ignoring case. The file commands match a lowercase
    // 9-character prefix, and the rest of the original text, with its case kept, is the name.
    // OnChat ignores the false result for any other line.
    if (text.EqualsNoCase("?arena")) {
        log_.Line("arenalist %u", client.number);
        SendArenaList(sender);
        return true;
    }
    String lower = text.ToLower();
    if (lower.StartsWith("*getfile ")) {
        OnGetFile(sender, text.Substring(9));
        return true;
    }
    if (lower.StartsWith("*putfile ")) {
        OnPutFile(sender, text.Substring(9));
        return true;
    }
    return false;
}

void cZone::SendArenaList(cPlayer& to) {
    cServerLink* link = LinkOf(to);
    if (!link) return;
    // std::map orders the list by arena name. Each entry is the name with its terminating byte,
    // then a little-endian 16-bit count. The asker's arena with 3 players is sent as 0xFFFD.
    std::map<std::string, uint16_t> counts;
    for (auto& [id, p] : players_)
        if (!p.arena.empty()) ++counts[p.arena];
    cSSPacket list{game::toclient::kArenaList};
    for (auto& [name, count] : counts) {
        list.Append(reinterpret_cast<const uint8_t*>(name.c_str()), name.size() + 1);
        // The asker's own arena goes as a negative count, as zones mark it.
        uint16_t wire = name == to.arena ? uint16_t(0x10000 - count) : count;
        uint8_t bytes[2] = {uint8_t(wire), uint8_t(wire >> 8)};
        list.Append(bytes, 2);
    }
    link->SendReliable(list);
}

void cZone::AddDemoPlayers() {
    const struct {
        const char* name;
        uint16_t freq, ship;
    } demo[] = {{"Ava", 0, 1}, {"Brick", 1, 3}, {"Quill", 8025, 8}};
    for (auto& d : demo) {
        cPlayer p;
        p.id = nextScriptedId_++;
        p.name = d.name;
        p.freq = d.freq;
        p.ship = d.ship;
        p.arena = std::string(kDefaultArena);
        // They are placed straight into the default arena without EnterArena. No client is told,
        // which suits construction, when no client exists yet.
        players_[p.id] = p;
    }
    nextDemoMs_ = host_.GetClock().NowMs() + kDemoPeriodMs;
}

void cZone::DemoTick() {
    uint32_t now = host_.GetClock().NowMs();
    if (int32_t(now - nextDemoMs_) < 0) return;
    nextDemoMs_ = now + kDemoPeriodMs;
    std::vector<cPlayer*> speakers;
    for (auto& [id, p] : players_)
        if (!p.client && p.arena == kDefaultArena) speakers.push_back(&p);
    if (speakers.empty()) return;
    // Speaker and line rotate separately. With three speakers, demoLine_ 3 gives the first speaker
    // and the line "who left the turret running in the base". Only clients in the default arena
    // hear it, as kind 2.
    cPlayer& speaker = *speakers[demoLine_ % speakers.size()];
    String line = kDemoLines[demoLine_ % std::size(kDemoLines)];
    ++demoLine_;
    for (auto& [id, p] : players_)
        if (p.client && p.arena == kDefaultArena) SendChat(p, 2, speaker.id, line);
}

void cZone::DemoReply(const cPlayer& from, const cPlayer& to) {
    if (!options_.demo) return;
    SendChat(to, 5, from.id, "I'm a scripted demo player, but hello to you too!");
}

bool cZone::StartFlood(const std::vector<std::string>& words) {
    auto rate = words.size() == 3 ? ParseNumber(words[1], kMaxFloodRate) : std::nullopt;
    auto seconds = words.size() == 3 ? ParseNumber(words[2], kMaxFloodSeconds) : std::nullopt;
    // Rate must be 1 to 100000 and seconds 0 to 3600. Their product is at most 360 million, which
    // fits in 32 bits. Rate 50 for 3 seconds gives 150 lines; 0 seconds gives none.
    if (!rate || !seconds || *rate == 0) {
        log_.Line("error flood needs <lines per second> (1 to %u) <seconds> (0 to %u)", kMaxFloodRate, kMaxFloodSeconds);
        return true;
    }
    // The lines come from a scripted player of the public arena, made if none is there.
    flooder_ = 0;
    for (auto& [id, p] : players_)
        if (!p.client && p.arena == kDefaultArena) {
            flooder_ = id;
            break;
        }
    if (!flooder_) {
        // RunPlayerCommand returns true even when adding fails (for example, no ids left), so only
        // the lookup shows whether "Flood" exists.
        if (!RunPlayerCommand({"player", "add", "Flood", "0", "1"}) || !PlayerByName(String("Flood"))) return true;
        flooder_ = PlayerByName(String("Flood"))->id;
    }
    floodRate_ = uint32_t(*rate);
    floodTotal_ = uint32_t(*rate * *seconds);
    floodSent_ = 0;
    floodStartMs_ = host_.GetClock().NowMs();
    log_.Line("flood start rate=%u lines=%u", floodRate_, floodTotal_);
    return true;
}

void cZone::FloodTick() {
    if (floodSent_ >= floodTotal_) return;
    // As many lines as the rate asks for by now: steady, whatever the tick's jitter.
    uint64_t elapsed = host_.GetClock().NowMs() - floodStartMs_;
    // With rate 50 and 230 ms elapsed, due is 11500 / 1000 + 1 = 12. The +1 sends the first line
    // at once, and the cap stops at the total.
    uint64_t due = std::min<uint64_t>(floodTotal_, uint64_t(floodRate_) * elapsed / 1000 + 1);
    for (; floodSent_ < due; ++floodSent_) {
        String line = String::Format("flood %u of %u: the usual chatter of a busy arena, gg and see http://example.org/%u",
                                     floodSent_ + 1, floodTotal_, floodSent_ + 1);
        ForEachClientPlayer(true, [&](cPlayer& p) {
            if (p.arena == kDefaultArena) SendChat(p, 2, flooder_, line);
        });
    }
    // Logged only once: after this, floodSent_ equals floodTotal_, and the check at the top
    // returns on every later tick.
    if (floodSent_ == floodTotal_) {
        log_.Line("flood done lines=%u at=%lld", floodTotal_, static_cast<long long>(SteadyMs()));
    }
}
