#pragma once
// The chat layer's facade and the session the front ends drive. It wires
// the parts together and owns them: the zone connection and the game layer
// under it, the roster model, the display with its filters, log and line
// store, the outgoing line processor with its pacing, the client command
// table, the arena-entry actions, the ignore lists and the away replies.
// Front ends see it as a cSession; tests may look at the parts.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>

#include "chat/AutoCommands.h"
#include "chat/AwayReplies.h"
#include "chat/ChatDisplay.h"
#include "chat/ChatFlags.h"
#include "chat/ClientCommands.h"
#include "chat/IgnoreLists.h"
#include "chat/OutgoingLines.h"
#include "chat/RosterModel.h"
#include "chat/Session.h"
#include "chat/SessionEvents.h"
#include "config/Config.h"
#include "game/ChatKind.h"
#include "game/GameClient.h"
#include "net/SSConnection.h"
#include "platform/Clock.h"
#include "platform/MachineInfo.h"

class cChatCore : public cSession, public cGameEvents {
public:
    // directory: the program directory with its trailing '/'; files: where
    // its files are kept (the lists, the log, the zone's files and maps).
    cChatCore(cConfig& config, cSessionEvents& events, const Clock& clock, std::unique_ptr<cDatagramSocket> socket,
              const String& directory, const cMachineInfo& machine, cFileStore& files = DiskFiles());
    ~cChatCore() override;

    // --- cSession
    void Connect() override;
    void Disconnect() override;
    bool LinkOpen() const override { return connection_.LinkOpen(); }
    void SubmitLine(const String& line, const String& selectedName) override;
    bool RunClientCommand(const String& line, const String& selectedName) override;
    void QueueChatLine(const String& line, const String& selectedName, bool echo) override;
    size_t OutgoingWaiting() const override { return outgoing_.Waiting(); }
    size_t FlushOutgoing() override;
    void GetFile(const String& path) override { outgoing_.GetFile(path); }
    void PutFile(const String& path) override { outgoing_.PutFile(path); }
    void ToggleTempIgnore(const String& name) override { commands_.ToggleTempIgnore(name); }
    void TogglePermIgnore(const String& name) override { commands_.TogglePermIgnore(name); }
    void ShowClientLine(const String& text) override { display_.Say(text); }
    void AddLine(const String& text, uint16_t kind, bool newLine) override { display_.AddLine(text, kind, newLine); }
    int Descriptor() const override { return connection_.Descriptor(); }
    void OnReadable() override;
    uint32_t MsUntilDue() const override;
    // When Update has something to do next (the clock's milliseconds).
    uint32_t NextDueMs() const;
    void Update() override;
    const cLineStore& Lines() const override { return display_.Lines(); }
    cSessionStatus Status() const override;
    const USERDATA* PlayerByName(const String& name) const override { return roster_.ByName(name); }
    std::vector<String> CompletionNames() const override { return roster_.NamesByActivity(); }
    uint32_t SlotColour(int slot) const override { return config_.Color(slot); }

    // --- what the program's pieces and the tests also use
    // Reads one batch of datagrams (OnReadable).
    void Poll() { OnReadable(); }
    // Sends a chat line at once, not paced: auto-commands, menu lines that
    // are the zone's protocol, replies.
    void SendChatLine(const String& line, const String& selectedName, bool echo) {
        outgoing_.Send(line, selectedName, echo);
    }
    void ShowChat(const String& text, uint16_t kind, uint16_t sender) override { display_.ShowChat(text, kind, sender); }
    uint32_t KindColour(uint16_t kind) const { return display_.KindColour(kind); }
    uint16_t PlayerIdByName(const String& name) const { return roster_.IdByName(name); }
    const USERDATA* Player(uint16_t id) const { return roster_.Player(id); }
    const cRosterModel::Players& Players() const { return roster_.All(); }
    uint16_t OwnPlayerId() const { return roster_.OwnId(); }
    void RunAutoCommands() { autoCommands_.Run(); }
    void StartLogging(const String& fileName, const String& title, bool withBuffer) {
        display_.StartLogging(fileName, title, withBuffer);
    }
    void StopLogging() { display_.StopLogging(); }
    bool IsLogging() const { return display_.IsLogging(); }

    cSSConnection& Connection() { return connection_; }
    const cSSConnection& Connection() const { return connection_; }
    cGameClient& Game() { return game_; }
    cConfig& Config() { return config_; }
    const String& Directory() const { return directory_; }
    cIgnoreLists& Ignores() { return ignores_; }
    cChatLog& Log() { return display_.Log(); }
    cChatFlags& State() { return flags_; }
    const cChatFlags& State() const { return flags_; }

    // Local wall-clock time for stamps and the auto-command keywords; tests
    // set a fixed one.
    void SetWallClock(std::function<std::time_t()> clock) { display_.SetWallClock(std::move(clock)); }
    std::time_t WallClock() const { return display_.WallClock(); }

    static constexpr uint32_t kAwayReplyIntervalMs = cAwayReplies::kIntervalMs;

    // --- cGameEvents: what the game layer reports (tests play it directly)
    void ShowTransfer(const String& text, uint32_t position, uint32_t range) override;
    void HideTransfer() override;
    void AddPlayer(uint16_t id, const String& name, const String& squad, uint16_t freq, uint16_t ship,
                   uint32_t points, uint16_t wins, uint16_t losses) override;
    void RemovePlayer(uint16_t id) override;
    void SetOwnPlayer(uint16_t id) override { roster_.SetOwn(id); }
    void SetPlayerFreq(uint16_t id, uint16_t freq) override { roster_.SetFreq(id, freq); }
    void SetPlayerShip(uint16_t id, uint16_t ship) override { roster_.SetShip(id, ship); }
    void SetPlayerScore(uint16_t id, uint32_t a, uint32_t b, uint16_t wins, uint16_t losses) override {
        roster_.SetScore(id, a + b, wins, losses);
    }
    void ReportKill(uint16_t killer, uint16_t killed, uint16_t bounty) override;
    void ClearPlayers() override { roster_.Clear(); }
    void OnArenaEntered() override { autoCommands_.OnArenaEntered(); }
    bool AskRegistration(cRegistrationForm& form) override { return events_.AskRegistration(form); }

private:
    // Tells the front end when Status() has changed since it last looked.
    void NoteStatus();

    cConfig& config_;
    cSessionEvents& events_;
    const Clock& clock_;
    String directory_;
    cChatFlags flags_;
    cIgnoreLists ignores_;
    cRosterModel roster_;
    cChatDisplay display_;
    cGameClient game_;
    cSSConnection connection_;
    cOutgoingLines outgoing_;
    cClientCommands commands_;
    cAutoCommands autoCommands_;
    cAwayReplies away_;
    cSessionStatus shownStatus_;
    // What Status() is made of, cheap to gather: NoteStatus builds the
    // status (names, labels) only when one of these moved.
    struct cStatusSources {
        bool open = false, inArena = false, loggedIn = false, lagMeasured = false;
        uint16_t lag = 0;
        uint64_t roster = 0;
        uint32_t config = 0;
        String arenaAsked;
        size_t waiting = 0;
        uint32_t attempts = 0;
        bool operator==(const cStatusSources&) const = default;
    };
    cStatusSources StatusSources() const;
    cStatusSources shownSources_;
};
