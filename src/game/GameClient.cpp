/*
 * Implements cGameClient's connection-owner callbacks and its core game packet handlers. The
 * connection reports link events and whole game packets here. OnGamePacket gates each packet on
 * this link's login state, then dispatches by the type byte to a handler that reads fixed offsets
 * and reports through cGameEvents. Key exchange sends the login and the end of a link clears both
 * login flags, so the gate starts over with each link. Outgoing chat and the king-of-the-hill
 * answer are also built here.
 */
#include "game/GameClient.h"

#include "game/ChatKind.h"
#include "game/Roster.h"

using namespace game;

cGameClient::cGameClient(cGameEvents& events, const cConfig& config, const String& directory,
                         const cMachineInfo& machine, cFileStore& files)
    : events_(events), config_(config), directory_(directory), machine_(machine), files_(files) {}

// Client-made lines use kind 10 and arena notices kind 0, both with no sending player.
void cGameClient::Say(const String& line) { events_.ShowChat(line, kClient, kNoPlayer); }
void cGameClient::SayArena(const String& line) { events_.ShowChat(line, kArena, kNoPlayer); }

void cGameClient::ShowStatus(const String& line) { Say(line); }

void cGameClient::ShowIncomingTransfer(const cSSPacket& soFar, uint32_t total) {
    // Files and maps show their progress; other large packets pass quietly.
    const uint8_t type = soFar.GetU8(0);
    // Only file and map transfers show progress; any other large packet returns without reporting.
    if (type != toclient::kFile && type != toclient::kMapFile) return;
    const char* format = type == toclient::kFile ? "Recieving File: %s          Recieved Bytes (%u) of (%u)"
                                                 : "Recieving Map: %s           Recieved Bytes (%u) of (%u)";
    // The byte count gathered so far is the progress position, measured against total.
    const uint32_t size = static_cast<uint32_t>(soFar.Size());
    events_.ShowTransfer(String::Format(format, soFar.GetString(1, 16).c_str(), size, total), size, total);
}

void cGameClient::ShowOutgoingTransfer(const cSSPacket& whole, uint32_t sent, uint32_t total) {
    // Only outgoing file packets are reported; every other reliable transfer stays silent.
    if (whole.GetU8(0) != tozone::kFile) return;
    events_.ShowTransfer(String::Format("Sending File: %s          Sent Bytes (%u) of (%u)",
                                        whole.GetString(1, 16).c_str(), sent, total),
                         sent, total);
}

void cGameClient::HideTransfer() { events_.HideTransfer(); }

// A new key exchange starts a new link, so both flags drop before the login goes out. A login
// response left over from an earlier link is then ignored.
void cGameClient::OnKeyExchanged() {
    loginSent_ = loggedIn_ = false;
    SendLogin(false);
}

// The roster is emptied because player ids belong to the link that ended.
void cGameClient::OnLinkEnded() {
    loginSent_ = loggedIn_ = false;
    events_.ClearPlayers();
}

void cGameClient::OnGamePacket(const cSSPacket& p) {
    // The type byte alone chooses both the gate rule below and the handler.
    const uint8_t type = p.GetU8(0);
    // A login response counts only as the answer to this link's login, and
    // everything else only once a login has been accepted.
    if (type == toclient::kLoginResponse ? !loginSent_ : !loggedIn_) return;
    // One handler per game type; the types not listed have handlers that do
    // nothing, or are dropped by the connection before they get here.
    switch (type) {
        case toclient::kPlayerId: OnPlayerId(p); break;
        case toclient::kArenaJoined: OnArenaJoined(p); break;
        case toclient::kPlayerEntering: OnPlayerEntering(p); break;
        case toclient::kPlayerLeaving: OnPlayerLeaving(p); break;
        case toclient::kPlayerDeath: OnPlayerDeath(p); break;
        case toclient::kChat: OnChat(p); break;
        case toclient::kScoreUpdate: OnScoreUpdate(p); break;
        case toclient::kLoginResponse: OnLoginResponse(p); break;
        case toclient::kFreqChange: OnFreqChange(p); break;
        case toclient::kArenaSettings: OnArenaSettings(p); break;
        case toclient::kFile: OnFile(p); break;
        case toclient::kSecurityRequest: OnSecurityRequest(p); break;
        case toclient::kFileRequest: OnFileRequest(p); break;
        case toclient::kShipFreqChange: OnShipFreqChange(p); break;
        case toclient::kMapInfo: OnMapInfo(p); break;
        case toclient::kMapFile: OnMapFile(p); break;
        case toclient::kKothReset: OnKothReset(p); break;
        case toclient::kArenaList: OnArenaList(p); break;
        default: break;
    }
}

void cGameClient::OnPlayerId(const cSSPacket& p) { events_.SetOwnPlayer(p.GetU16(1)); }

void cGameClient::OnPlayerEntering(const cSSPacket& p) {
    // One 64-byte record per player; a packet may hold several.
    for (size_t r = 0; r < p.Size(); r += 64) {
        events_.AddPlayer(p.GetU16(r + 51), p.GetString(r + 3, 20), p.GetString(r + 23, 20), p.GetU16(r + 53),
                          p.GetU8(r + 1), p.GetU32(r + 43) + p.GetU32(r + 47), p.GetU16(r + 55), p.GetU16(r + 57));
    }
}

void cGameClient::OnPlayerLeaving(const cSSPacket& p) { events_.RemovePlayer(p.GetU16(1)); }

void cGameClient::OnPlayerDeath(const cSSPacket& p) {
    // Killer, killed and bounty sit at offsets 2, 4 and 6; byte 1 is not read.
    events_.ReportKill(p.GetU16(2), p.GetU16(4), p.GetU16(6));
}

void cGameClient::OnScoreUpdate(const cSSPacket& p) {
    events_.SetPlayerScore(p.GetU16(1), p.GetU32(3), p.GetU32(7), p.GetU16(11), p.GetU16(13));
}

void cGameClient::OnFreqChange(const cSSPacket& p) { events_.SetPlayerFreq(p.GetU16(1), p.GetU16(3)); }

void cGameClient::OnShipFreqChange(const cSSPacket& p) {
    // This packet carries the ship at offset 1, the player id at 2 and the frequency at 4; the
    // frequency is applied before the ship.
    uint16_t id = p.GetU16(2);
    events_.SetPlayerFreq(id, p.GetU16(4));
    events_.SetPlayerShip(id, p.GetU8(1));
}

void cGameClient::OnChat(const cSSPacket& p) {
    // Byte 1 is the chat kind (see ChatKind) and offsets 3 to 4 hold the sending player's id.
    events_.ShowChat(p.GetString(5, 0), p.GetU8(1), p.GetU16(3));
}

void cGameClient::SendChat(const String& text, uint32_t kind, uint16_t target) {
    // Longer text is cut to kMaxChatText characters. The packet is six bytes longer than the text,
    // so 250 characters make a 256-byte packet.
    String line = text.Length() > kMaxChatText ? text.Substring(0, kMaxChatText) : text;
    cSSPacket p(line.Length() + 6);
    p.SetU8(tozone::kChat, 0);
    // Only the low byte of kind is sent.
    p.SetU8(uint8_t(kind), 1);
    p.SetU8(0, 2);
    p.SetU16(target, 3);
    p.SetString(line, 5, 0);
    // settings_ starts zeroed, so chat goes unreliably until an arena's settings set this byte.
    if (settings_[kSettingsReliableChat] != 0) conn_->SendReliable(std::move(p));
    else conn_->SendPacket(p);
}

// Every reset is answered with a bare one-byte packet.
void cGameClient::OnKothReset(const cSSPacket&) { conn_->SendReliable(cSSPacket{tozone::kKothAnswer}); }
