#pragma once
// The chat layer's central object: owns the zone connection and the game
// layer, keeps the roster, the message filters, the away state and the
// ignore lists, decides what every chat line looks like (ShowChat), turns
// typed lines into chat packets and runs the client's own "?" commands.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>

#include "chat/ChatLog.h"
#include "chat/ChatUI.h"
#include "chat/IgnoreLists.h"
#include "chat/LineStore.h"
#include "chat/OutgoingQueue.h"
#include "game/Roster.h"
#include "platform/String.h"
#include "config/Config.h"
#include "game/GameClient.h"
#include "net/SSConnection.h"
#include "platform/Clock.h"
#include "platform/MachineInfo.h"

enum ChatKind : uint16_t {
    kArena = 0, kPublicMacro = 1, kPublic = 2, kTeam = 3, kFreq = 4, kPrivate = 5,
    kWarning = 6, kRemote = 7, kServer = 8, kChannel = 9, kClient = 10,
};

class cChatCore : public cGameEvents {
public:
    // directory: the program directory with its trailing '/'.
    cChatCore(cConfig& config, cChatUI& ui, const Clock& clock, std::unique_ptr<cDatagramSocket> socket,
              const String& directory, const cMachineInfo& machine);
    ~cChatCore() override;

    // --- the link (the address is read from the configuration at each Connect)
    void Connect();
    void Disconnect();  // the user's disconnect: not quiet, no reconnect
    // Runs what is due (the link's jobs, the paced lines); NextDueMs says
    // when that is next (clock milliseconds).
    void Update();
    uint32_t NextDueMs() const;
    void Poll() { connection_.Poll(); }
    cSSConnection& Connection() { return connection_; }
    cGameClient& Game() { return game_; }
    cConfig& Config() { return config_; }
    const String& Directory() const { return directory_; }

    // --- display
    void ShowChat(const String& text, uint16_t kind, uint16_t sender) override;
    // The chat view's add-line path: colour by kind, time stamp, HTML log.
    void AddLine(const String& text, uint16_t kind, bool newLine);
    uint32_t KindColour(uint16_t kind) const;
    // Every line shown, bounded; the views draw it and "?logbuffer" copies it.
    const cLineStore& Lines() const { return lines_; }

    // --- outgoing
    // The Enter path of a typed line: client command first, else chat with echo.
    void SubmitLine(const String& line, const String& selectedName);
    // Sends at once: auto-commands and replies the protocol requires.
    void SendChatLine(const String& line, const String& selectedName, bool echo);
    // The user's lines (typed, pasted, from menus) leave through the paced
    // queue; a line given while not in an arena is handled at once (and
    // dropped, as such lines are).
    void QueueChatLine(const String& line, const String& selectedName, bool echo);
    size_t OutgoingWaiting() const { return outgoing_.Waiting(); }
    // Empties the queue ("N waiting lines dropped."); returns how many.
    size_t FlushOutgoing();
    bool RunClientCommand(const String& line, const String& selectedName);
    uint16_t PlayerIdByName(const String& name) const;
    void GetFile(const String& path);
    void PutFile(const String& path);

    // --- roster
    void AddPlayer(uint16_t id, const String& name, const String& squad, uint16_t freq, uint16_t ship,
                   uint32_t points, uint16_t wins, uint16_t losses) override;
    void RemovePlayer(uint16_t id) override;
    void SetOwnPlayer(uint16_t id) override;
    void SetPlayerFreq(uint16_t id, uint16_t freq) override;
    void SetPlayerShip(uint16_t id, uint16_t ship) override;
    void SetPlayerScore(uint16_t id, uint32_t a, uint32_t b, uint16_t wins, uint16_t losses) override;
    void ReportKill(uint16_t killer, uint16_t killed, uint16_t bounty) override;
    void ClearPlayers() override;
    void UpdateUserCount();
    const USERDATA* Player(uint16_t id) const;
    const USERDATA* PlayerByName(const String& name) const;  // any letter case
    const std::map<uint16_t, std::unique_ptr<USERDATA>>& Players() const { return playersById_; }
    uint16_t OwnPlayerId() const { return ownPlayerId_; }

    // --- arena entry
    void OnArenaEntered() override;
    void RunAutoCommands();

    // --- the rest of what the game layer asks
    void ShowTransfer(const String& text, uint32_t position, uint32_t range) override;
    void HideTransfer() override;
    bool AskRegistration(cRegistrationForm& form) override;

    // --- ignore and moderator lists
    cIgnoreLists& Ignores() { return ignores_; }
    bool IsIgnored(const String& name) const { return ignores_.IsIgnored(name); }
    void ToggleTempIgnore(const String& name);
    void TogglePermIgnore(const String& name);

    // --- HTML log ("?log", "?logbuffer")
    void StartLogging(const String& fileName, const String& title, bool withBuffer);
    void StopLogging();
    bool IsLogging() const { return log_.IsOpen(); }
    cChatLog& Log() { return log_; }

    // --- state the "?" commands switch (none of it is saved)
    struct Flags {
        bool noPublic = false, noArena = false, noTeam = false, noServer = false, noModMsg = false;
        std::array<bool, 11> channelOff{};
        std::array<bool, 11> channelAlarm{};
        bool notifyEnter = false, notifyLeave = false, notifyDeath = false;
        bool away = false;
        String awayMessage;
    };
    Flags& State() { return flags_; }
    const Flags& State() const { return flags_; }

    // Local wall-clock time for stamps and the auto-command keywords; tests
    // set a fixed one.
    void SetWallClock(std::function<std::time_t()> clock) { wallClock_ = std::move(clock); }
    std::time_t WallClock() const;

    static constexpr uint32_t kAwayReplyIntervalMs = 60000;

private:
    void PumpOutgoing();  // the tick's part: sends what is due, reports drops
    void SendDueLines();
    void ReportWaiting();
    void SendAwayReply(uint16_t kind, uint16_t sender, const String& remoteName);
    void ShowLine(const String& line, uint16_t kind) { AddLine(line, kind, true); }
    void Say(const String& line) { ShowChat(line, kClient, kNoPlayer); }

    cConfig& config_;
    cChatUI& ui_;
    const Clock& clock_;
    String directory_;
    cGameClient game_;
    cSSConnection connection_;

    std::map<uint16_t, std::unique_ptr<USERDATA>> playersById_;
    std::map<String, uint16_t> playerIdsByName_;
    uint16_t ownPlayerId_ = kNoPlayer;

    Flags flags_;
    cIgnoreLists ignores_;
    cChatLog log_;
    cLineStore lines_;
    cOutgoingQueue outgoing_;
    size_t outgoingDropped_ = 0;  // past the bound since the last report
    size_t outgoingShown_ = 0;    // the count the front end shows
    // Last away reply per sender, so two clients that are both away do not
    // answer each other's replies for ever.
    std::map<String, uint32_t> lastAwayReply_;
    std::function<std::time_t()> wallClock_;
};
