#pragma once
// The game protocol above the core link: builds the game packets the client
// sends and handles the ones the zone sends (login, roster, chat, arena,
// map, security, files, registration). It is the connection's owner and
// reports to the chat layer through cGameEvents.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/String.h"
#include "config/Config.h"
#include "game/GameEvents.h"
#include "game/GamePackets.h"
#include "game/MapTools.h"
#include "net/SSConnection.h"
#include "platform/FileStore.h"
#include "platform/MachineInfo.h"

class cGameClient : public cSSConnectionOwner {
public:
    // files: where the zone's files, the maps and the files it asks for are
    // kept (directory names the program directory within it).
    cGameClient(cGameEvents& events, const cConfig& config, const String& directory, const cMachineInfo& machine,
                cFileStore& files = DiskFiles());

    // The connection is created after this object (it takes it as owner).
    void Attach(cSSConnection& connection) { conn_ = &connection; }
    cSSConnection& Connection() { return *conn_; }

    // cSSConnectionOwner
    void ShowStatus(const String& line) override;
    void ShowIncomingTransfer(const cSSPacket& soFar, uint32_t total) override;
    void ShowOutgoingTransfer(const cSSPacket& whole, uint32_t sent, uint32_t total) override;
    void HideTransfer() override;
    void OnKeyExchanged() override;
    void OnLinkEnding() override { conn_->SendReliableNow(cSSPacket{game::tozone::kArenaLeave}); }
    void OnLinkEnded() override;
    void OnGamePacket(const cSSPacket& packet) override;
    void OnPositionDue() override { SendPosition(8192, 8192); }

    // Builders.
    void SendLogin(bool newUser);
    void SendChat(const String& text, uint32_t kind, uint16_t target);
    void SendArenaEntry(const String& name);
    void SendPosition(uint16_t x, uint16_t y);
    void SendMapRequest();
    void SendFile(const String& localName, const String& serverName);
    void SendRegistration(const cRegistrationForm& form);
    void SendSecurityResponse(uint32_t key);
    // The move to another arena ("?go").
    void ChangeArena(const String& name);

    // Handlers, one per game type.
    void OnPlayerId(const cSSPacket& p);
    void OnArenaJoined(const cSSPacket& p);
    void OnPlayerEntering(const cSSPacket& p);
    void OnPlayerLeaving(const cSSPacket& p);
    void OnPlayerDeath(const cSSPacket& p);
    void OnChat(const cSSPacket& p);
    void OnScoreUpdate(const cSSPacket& p);
    void OnLoginResponse(const cSSPacket& p);
    void OnFreqChange(const cSSPacket& p);
    void OnArenaSettings(const cSSPacket& p);
    void OnFile(const cSSPacket& p);
    void OnSecurityRequest(const cSSPacket& p);
    void OnFileRequest(const cSSPacket& p);
    void OnShipFreqChange(const cSSPacket& p);
    void OnMapInfo(const cSSPacket& p);
    void OnMapFile(const cSSPacket& p);
    void OnKothReset(const cSSPacket& p);
    void OnArenaList(const cSSPacket& p);

    // File transfer paths chosen by the user.
    void SetPendingDownload(const String& path) { pendingDownload_ = path; }
    void SetPendingUpload(const String& path) { pendingUpload_ = path; }
    const String& PendingDownload() const { return pendingDownload_; }
    const String& PendingUpload() const { return pendingUpload_; }

    bool LoggedIn() const { return loggedIn_; }
    // The arena last asked for ("" for the public arena).
    const String& ArenaAsked() const { return arenaAsked_; }
    // The settings of the current arena, as the zone sent them (zeros past
    // a short block); they outlive a disconnect.
    using Settings = std::array<uint8_t, game::kArenaSettingsSize>;
    Settings& ArenaSettings() { return settings_; }
    const Settings& ArenaSettings() const { return settings_; }
    const cMapTiles& Tiles() const { return tiles_; }
    cMapTiles& Tiles() { return tiles_; }
    const String& Directory() const { return directory_; }
    // The value of the executable-checksum field of the security response.
    static uint32_t ExeChecksum(uint32_t key);

private:
    void Say(const String& line);
    void SayArena(const String& line);
    // The map is in place: the client counts as in the arena.
    void MapInPlace();
    // A failed login or map step: "Disconnecting...", and no reconnect.
    void EndLink() { conn_->Disconnect(DisconnectNotice::Shown, ThenReconnect::No); }
    String MapPath(const String& name) const;

    cGameEvents& events_;
    const cConfig& config_;
    String directory_;
    cMachineInfo machine_;
    cFileStore& files_;
    cSSConnection* conn_ = nullptr;
    cMapTiles tiles_;
    Settings settings_{};
    String arenaAsked_;
    // This link's login went out, and a login response of this link accepted
    // it: until then a zone's game packets are not ours to act on.
    bool loginSent_ = false;
    bool loggedIn_ = false;
    String pendingDownload_, pendingUpload_;
};
