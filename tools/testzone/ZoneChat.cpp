#include <algorithm>
#include <map>

#include "Commands.h"
#include "Zone.h"

namespace {

// Longest chat text relayed or printed; clients send at most 250 characters.
constexpr size_t kMaxChatText = 1000;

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

}  // namespace

void cZone::SendChat(const cPlayer& to, uint8_t kind, uint16_t sender, const String& text) {
    cServerLink* link = LinkOf(to);
    if (!link) return;
    String cut = text.Substring(0, kMaxChatText);
    cSSPacket chat(5 + cut.Length() + 1);
    chat.SetU8(0x07, 0);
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
    if (kind == 2 && (text.StartsWith("?") || text.StartsWith("*"))) {
        // Lines for the server itself are not chat; unknown ones are dropped
        // as a zone drops commands it does not have.
        OnServerCommand(client, sender, text);
        return;
    }
    switch (kind) {
        case 1: case 2: case 3: case 4:
            if (sender.arena.empty()) return;
            for (auto& [id, other] : players_)
                if (&other != &sender && other.arena == sender.arena) SendChat(other, kind, sender.id, text);
            return;
        case 5:
            if (cPlayer* to = PlayerById(target); to && to != &sender) {
                SendChat(*to, 5, sender.id, text);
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

bool cZone::OnServerCommand(cClient& client, cPlayer& sender, const String& text) {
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
    std::map<std::string, uint16_t> counts;
    for (auto& [id, p] : players_)
        if (!p.arena.empty()) ++counts[p.arena];
    cSSPacket list{0x2F};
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

bool cZone::RunFloodCommand(const std::vector<std::string>& words) {
    auto rate = words.size() == 3 ? ParseNumber(words[1], 100000) : std::nullopt;
    auto seconds = words.size() == 3 ? ParseNumber(words[2], 3600) : std::nullopt;
    if (!rate || !seconds || *rate == 0 || *seconds == 0) {
        log_.Line("error flood needs RATE (1..100000 lines per second) and SECONDS (1..3600)");
        return true;
    }
    cPlayer* ava = PlayerByName("Ava");
    if (!ava || ava->client || ava->arena.empty()) {
        log_.Line("error flood needs the scripted player Ava in an arena (--demo or player add Ava ...)");
        return true;
    }
    flood_ = cFlood{true, ava->id, *rate, *rate * *seconds, 0, host_.GetClock().NowMs()};
    return true;
}

void cZone::FloodTick() {
    cPlayer* ava = PlayerById(flood_.sender);
    if (!ava) {
        flood_.on = false;
        log_.Line("flood done %llu", static_cast<unsigned long long>(flood_.sent));
        return;
    }
    // Lines due by now, so the rate holds whatever the tick's jitter.
    uint64_t elapsed = uint32_t(host_.GetClock().NowMs() - flood_.startMs);
    uint64_t due = std::min(flood_.total, flood_.rate * elapsed / 1000);
    for (; flood_.sent < due; ++flood_.sent) {
        String line = String::Format("flood line %llu", static_cast<unsigned long long>(flood_.sent + 1));
        for (auto& [id, p] : players_)
            if (p.client && p.arena == ava->arena) SendChat(p, 2, ava->id, line);
    }
    if (flood_.sent == flood_.total) {
        flood_.on = false;
        log_.Line("flood done %llu", static_cast<unsigned long long>(flood_.sent));
    }
}
