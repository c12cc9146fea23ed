#include "game/GameClient.h"

#include "game/Roster.h"

namespace {
constexpr uint16_t kClientKind = 10;
constexpr uint16_t kArenaKind = 0;
}  // namespace

cGameClient::cGameClient(cGameEvents& events, const cConfig& config, const String& directory,
                         const cMachineInfo& machine)
    : events_(events), config_(config), directory_(directory), machine_(machine) {}

void cGameClient::Say(const String& line) { events_.ShowChat(line, kClientKind, kNoPlayer); }
void cGameClient::SayArena(const String& line) { events_.ShowChat(line, kArenaKind, kNoPlayer); }

void cGameClient::ShowStatus(const String& line) { Say(line); }

void cGameClient::ShowTransfer(const String& text, uint32_t position, uint32_t range) {
    events_.ShowTransfer(text, position, range);
}

void cGameClient::HideTransfer() { events_.HideTransfer(); }

void cGameClient::OnKeyExchanged() {
    loginSent_ = loggedIn_ = false;
    SendLogin(false);
}

void cGameClient::OnLinkEnded() {
    loginSent_ = loggedIn_ = false;
    events_.ClearPlayers();
}

void cGameClient::OnGamePacket(const cSSPacket& p) {
    const uint8_t type = p.GetU8(0);
    // A login response counts only as the answer to this link's login, and
    // everything else only once a login has been accepted.
    if (type == 0x0A ? !loginSent_ : !loggedIn_) return;
    // One handler per game type; the types not listed have handlers that do
    // nothing, or are dropped by the connection before they get here.
    switch (type) {
        case 0x01: OnPlayerId(p); break;
        case 0x02: OnArenaJoined(p); break;
        case 0x03: OnPlayerEntering(p); break;
        case 0x04: OnPlayerLeaving(p); break;
        case 0x06: OnPlayerDeath(p); break;
        case 0x07: OnChat(p); break;
        case 0x09: OnScoreUpdate(p); break;
        case 0x0A: OnLoginResponse(p); break;
        case 0x0D: OnFreqChange(p); break;
        case 0x0F: OnArenaSettings(p); break;
        case 0x10: OnFile(p); break;
        case 0x18: OnSecurityRequest(p); break;
        case 0x19: OnFileRequest(p); break;
        case 0x1D: OnShipFreqChange(p); break;
        case 0x29: OnMapInfo(p); break;
        case 0x2A: OnMapFile(p); break;
        case 0x2C: OnKothReset(p); break;
        case 0x2F: OnArenaList(p); break;
        default: break;
    }
}

void cGameClient::OnPlayerId(const cSSPacket& p) { events_.SetOwnPlayer(p.GetU16(1)); }

void cGameClient::OnPlayerEntering(const cSSPacket& p) {
    for (size_t r = 0; r < p.Size(); r += 64) {
        events_.AddPlayer(p.GetU16(r + 51), p.GetString(r + 3, 20), p.GetString(r + 23, 20), p.GetU16(r + 53),
                          p.GetU8(r + 1), p.GetU32(r + 43) + p.GetU32(r + 47), p.GetU16(r + 55), p.GetU16(r + 57));
    }
}

void cGameClient::OnPlayerLeaving(const cSSPacket& p) { events_.RemovePlayer(p.GetU16(1)); }

void cGameClient::OnPlayerDeath(const cSSPacket& p) {
    events_.ReportKill(p.GetU16(2), p.GetU16(4), p.GetU16(6));
}

void cGameClient::OnScoreUpdate(const cSSPacket& p) {
    events_.SetPlayerScore(p.GetU16(1), p.GetU32(3), p.GetU32(7), p.GetU16(11), p.GetU16(13));
}

void cGameClient::OnFreqChange(const cSSPacket& p) { events_.SetPlayerFreq(p.GetU16(1), p.GetU16(3)); }

void cGameClient::OnShipFreqChange(const cSSPacket& p) {
    uint16_t id = p.GetU16(2);
    events_.SetPlayerFreq(id, p.GetU16(4));
    events_.SetPlayerShip(id, p.GetU8(1));
}

void cGameClient::OnChat(const cSSPacket& p) {
    events_.ShowChat(p.GetString(5, 0), p.GetU8(1), p.GetU16(3));
}

void cGameClient::SendChat(const String& text, uint32_t kind, uint16_t target) {
    String line = text.Length() > 250 ? text.Substring(0, 250) : text;
    cSSPacket p(line.Length() + 6);
    p.SetU8(0x06, 0);
    p.SetU8(uint8_t(kind), 1);
    p.SetU8(0, 2);
    p.SetU16(target, 3);
    p.SetString(line, 5, 0);
    if (conn_->ArenaSettings()[1378] != 0) conn_->SendReliable(std::move(p));
    else conn_->SendPacket(p);
}

void cGameClient::OnKothReset(const cSSPacket&) { conn_->SendReliable(cSSPacket{0x1E}); }
