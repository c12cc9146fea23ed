#pragma once
// The game side of the test zone: logins, arenas with the built-in map,
// the player roster, chat relayed between clients by kind, the security
// check, king-of-the-hill, file transfer and the registration form, plus
// scripted players and the demo chatter.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Host.h"
#include "TestMap.h"

struct cZoneOptions {
    std::string filesDir;  // files served by *getfile and stored from uploads; empty = none
    bool demo = false;     // scripted players who chat now and then
    uint16_t positionPeriod = 10;
};

class cZone : public cService {
public:
    static constexpr const char* kDefaultArena = "0";
    // Scripted players get ids from here on; a client's player id is its
    // client number.
    static constexpr uint16_t kFirstScriptedId = 0x8000;
    static constexpr size_t kMaxSecurityRequests = 64;

    cZone(cHost& host, cZoneOptions options);

    void OnSession(cClient& client) override;
    void OnPacket(cClient& client, const cSSPacket& packet) override;
    void OnGone(cClient& client) override;
    bool RunCommand(const std::vector<std::string>& words, const std::string& line) override;
    void Tick() override;

    const cTestMap& Map() const { return map_; }
    const ArenaSettings& Settings() const { return settings_; }

private:
    struct cPlayer {
        uint16_t id = 0;
        uint32_t client = 0;  // 0 for a scripted player
        String name, squad;
        uint16_t freq = 0, ship = 8;
        bool loggedIn = false;
        std::string arena;  // empty: in no arena
        std::deque<uint32_t> securityKeys;  // requests not yet answered, oldest first
    };

    // Zone.cpp: sessions, login, arenas, security, scripted players.
    cPlayer* PlayerOf(const cClient& client);
    cPlayer* PlayerById(uint16_t id);
    cPlayer* PlayerByName(const String& name);
    cServerLink* LinkOf(const cPlayer& player);
    static uint16_t PlayerIdFor(uint32_t client) { return uint16_t(client % kFirstScriptedId); }
    void OnLogin(cClient& client, const cSSPacket& packet);
    void OnArenaEntry(cClient& client, cPlayer& player, const cSSPacket& packet);
    void EnterArena(cPlayer& player, const std::string& arena);
    void LeaveArena(cPlayer& player);
    void OnSecurityAnswer(cClient& client, cPlayer& player, const cSSPacket& packet);
    void SendSecurityRequest(cPlayer& player, uint32_t key);
    cSSPacket EnteringRecord(const cPlayer& player) const;
    bool RunPlayerCommand(const std::vector<std::string>& words);
    // Sends to every logged-in client (in arena only, when inArena).
    template <typename Fn>
    void ForEachClientPlayer(bool inArena, Fn&& fn) {
        for (auto& [id, p] : players_)
            if (p.client && p.loggedIn && (!inArena || !p.arena.empty())) fn(p);
    }

    // ZoneChat.cpp: chat relay, server commands typed as chat, arena list, demo.
    void OnChat(cClient& client, cPlayer& sender, const cSSPacket& packet);
    bool OnServerCommand(cClient& client, cPlayer& sender, const String& text);
    void SendArenaList(cPlayer& to);
    void SendChat(const cPlayer& to, uint8_t kind, uint16_t sender, const String& text);
    void AddDemoPlayers();
    void DemoTick();
    void DemoReply(const cPlayer& from, const cPlayer& to);
    bool RunFloodCommand(const std::vector<std::string>& words);
    void FloodTick();

    // ZoneFiles.cpp: files both ways and the registration form.
    void OnGetFile(cPlayer& player, const String& name);
    void OnPutFile(cPlayer& player, const String& name);
    void OnUpload(cClient& client, const cSSPacket& packet);
    void OnRegistration(cClient& client, const cSSPacket& packet);
    bool SendFileCommand(const std::vector<std::string>& words);
    bool SendRequestCommand(const std::vector<std::string>& words);
    static cSSPacket FilePacket(const String& name, const std::vector<uint8_t>& data);
    static cSSPacket FileRequestPacket(const String& local, const String& server);

    cHost& host_;
    cEventLog& log_;
    cZoneOptions options_;
    cTestMap map_;
    ArenaSettings settings_;
    std::map<uint16_t, cPlayer> players_;
    uint16_t nextScriptedId_ = kFirstScriptedId;
    uint8_t loginCode_ = 0;
    bool registration_ = false;
    uint32_t nextDemoMs_ = 0;
    size_t demoLine_ = 0;

    // "flood RATE SECONDS": Ava's public lines at a steady rate.
    struct cFlood {
        bool on = false;
        uint16_t sender = 0;
        uint64_t rate = 0, total = 0, sent = 0;
        uint32_t startMs = 0;
    } flood_;
};
