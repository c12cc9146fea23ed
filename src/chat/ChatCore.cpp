#include "chat/ChatCore.h"

#include "chat/TimeTexts.h"
#include "platform/ProgramDir.h"

cChatCore::cChatCore(cConfig& config, cChatUI& ui, const Clock& clock, std::unique_ptr<cDatagramSocket> socket,
                     const String& directory, const cMachineInfo& machine)
    : config_(config), ui_(ui), clock_(clock), directory_(directory),
      game_(*this, config, directory, machine), connection_(game_, clock, std::move(socket)),
      ignores_(directory) {
    game_.Attach(connection_);
    // Read at every Connect: a reconnect goes where the settings say now.
    connection_.SetAddressSource([this] { return cZoneAddress{config_.ZoneIP(), config_.ZonePort()}; });
}

cChatCore::~cChatCore() {
    // The link says goodbye while the roster and the view still exist.
    connection_.Disconnect(DisconnectNotice::Quiet, ThenReconnect::No);
    log_.Close();
}

void cChatCore::Connect() { connection_.Connect(); }

void cChatCore::Disconnect() {
    // Lines the user queued are not carried over to a link made later.
    FlushOutgoing();
    connection_.Disconnect(DisconnectNotice::Shown, ThenReconnect::No);
}

void cChatCore::Update() {
    connection_.Update();
    PumpOutgoing();
}

uint32_t cChatCore::NextDueMs() const {
    uint32_t next = connection_.NextDueMs();
    const uint32_t now = clock_.NowMs();
    if (outgoingDropped_ > 0) return now;
    const int64_t wait = outgoing_.MsUntilDue(now);
    // Waiting lines only go while the client is in an arena.
    if (wait >= 0 && ownPlayerId_ != kNoPlayer && int32_t(now + uint32_t(wait) - next) < 0) next = now + uint32_t(wait);
    return next;
}

std::time_t cChatCore::WallClock() const { return wallClock_ ? wallClock_() : std::time(nullptr); }

uint32_t cChatCore::KindColour(uint16_t kind) const { return config_.Color(kind <= 9 ? int(kind) : int(ClientColor)); }

void cChatCore::AddLine(const String& text, uint16_t kind, bool newLine) {
    uint32_t colour = KindColour(kind);
    if (config_.TimeStamps()) {
        // Every piece starts a line of its own behind its time stamp.
        String stamp = StampText(LocalTime(WallClock()));
        uint32_t stampColour = KindColour(kClient);
        if (log_.IsOpen()) {
            log_.WriteLine(stamp, stampColour, true);
            log_.WriteLine(text, colour, false);
        }
        lines_.Add(stamp, stampColour, text, colour, kind);
        ui_.AppendText(stamp, stampColour, kClient, true);
        ui_.AppendText(text, colour, kind, false);
        return;
    }
    if (log_.IsOpen()) log_.WriteLine(text, colour, newLine);
    if (newLine) lines_.Add(String(), 0, text, colour, kind);
    else lines_.Continue(text, colour, kind);
    ui_.AppendText(text, colour, kind, newLine);
}

void cChatCore::ShowChat(const String& text, uint16_t kind, uint16_t sender) {
    const USERDATA* from = nullptr;
    if (kind >= kPublicMacro && kind <= kPrivate) {
        from = Player(sender);
        if (!from || IsIgnored(from->name)) return;
    }
    auto senderLine = [&] { return String::Format("      %s> %s", from->name.c_str(), text.c_str()); };
    String remoteName;
    switch (kind) {
        case kArena:
            if (flags_.noArena) return;
            ShowLine(text, kind);
            break;
        case kPublicMacro:
        case kPublic:
            if (flags_.noPublic) return;
            ShowLine(senderLine(), kind);
            break;
        case kTeam:
            if (flags_.noTeam) return;
            ShowLine(senderLine(), kind);
            break;
        case kFreq: ShowLine(senderLine(), kind); break;
        case kPrivate:
            ui_.AddReplyTarget(String::Format(":%s:", from->name.c_str()));
            ShowLine(senderLine(), kind);
            if (!ui_.IsActive()) ui_.Flash();
            break;
        case kWarning: ShowLine(text, kind); break;
        case kRemote:
            if (!text.StartsWith("(")) {
                if (flags_.noModMsg) return;
            } else {
                size_t close = text.Find(')', 1);
                remoteName = text.Substring(1, close == String::npos ? String::npos : close - 1);
                if (IsIgnored(remoteName)) return;
                ui_.AddReplyTarget(String::Format(":%s:", remoteName.c_str()));
            }
            ShowLine(String::Format("      %s", text.c_str()), kind);
            if (!ui_.IsActive()) ui_.Flash();
            break;
        case kServer:
            if (flags_.noServer) return;
            ShowLine(text, kind);
            break;
        case kChannel: {
            size_t gt = text.Find('>');
            String name = text.Substring(2, gt == String::npos || gt < 2 ? String::npos : gt - 2);
            if (IsIgnored(name)) return;
            int channel = String(text.Substring(0, 1)).ToInt();
            if (channel >= 0 && channel <= 10 && flags_.channelOff[size_t(channel)]) return;
            ShowLine(text, kind);
            break;
        }
        case kClient: ShowLine(text, kind); break;
        default: break;
    }
    if (flags_.away) SendAwayReply(kind, sender, remoteName);
}

void cChatCore::SendAwayReply(uint16_t kind, uint16_t sender, const String& remoteName) {
    String who;
    if (kind == kPrivate && sender != ownPlayerId_) {
        const USERDATA* p = Player(sender);
        who = p ? p->name.ToLower() : String();
    } else if (kind == kRemote && !remoteName.Empty()) {
        who = remoteName.ToLower();
    } else {
        return;
    }
    // Each answer is itself a private message: two clients that are both
    // away would answer each other for ever. One reply per sender a minute.
    uint32_t now = clock_.NowMs();
    auto it = lastAwayReply_.find(who);
    if (it != lastAwayReply_.end() && now - it->second < kAwayReplyIntervalMs) return;
    lastAwayReply_[who] = now;
    if (lastAwayReply_.size() > 4096) lastAwayReply_.clear();
    if (kind == kPrivate) game_.SendChat(flags_.awayMessage, kPrivate, sender);
    else game_.SendChat(String::Format(":%s:%s", remoteName.c_str(), flags_.awayMessage.c_str()), kRemote, 0);
}

// --- roster

const USERDATA* cChatCore::Player(uint16_t id) const {
    auto it = playersById_.find(id);
    return it == playersById_.end() ? nullptr : it->second.get();
}

const USERDATA* cChatCore::PlayerByName(const String& name) const {
    uint16_t id = PlayerIdByName(name);
    return id == kNoPlayer ? nullptr : Player(id);
}

uint16_t cChatCore::PlayerIdByName(const String& name) const {
    auto it = playerIdsByName_.find(name.ToLower());
    return it == playerIdsByName_.end() ? kNoPlayer : it->second;
}

void cChatCore::AddPlayer(uint16_t id, const String& name, const String& squad, uint16_t freq, uint16_t ship,
                          uint32_t points, uint16_t wins, uint16_t losses) {
    auto record = std::make_unique<USERDATA>();
    record->id = id;
    record->name = name;
    record->squad = squad;
    record->freq = freq;
    record->ship = ship;
    record->points = points;
    record->wins = wins;
    record->losses = losses;
    USERDATA& r = *record;
    if (auto old = playersById_.find(id); old != playersById_.end()) {
        // A record replaced under the same id leaves no stale name behind.
        String oldKey = old->second->name.ToLower();
        if (auto n = playerIdsByName_.find(oldKey); n != playerIdsByName_.end() && n->second == id)
            playerIdsByName_.erase(n);
        ui_.ListRemovePlayer(old->second->name);
    }
    playersById_[id] = std::move(record);
    playerIdsByName_[name.ToLower()] = id;
    ui_.ListAddPlayer(name, freq, ship == 8);
    if (ownPlayerId_ != kNoPlayer && ownPlayerId_ == id) {
        r.isSelf = 1;
        ui_.ListSetOwnPlayer(name, freq);
    }
    UpdateUserCount();
    if (flags_.notifyEnter) Say(String::Format("Entering: %s", name.c_str()));
}

void cChatCore::RemovePlayer(uint16_t id) {
    auto it = playersById_.find(id);
    if (it == playersById_.end()) return;
    const String name = it->second->name;
    if (flags_.notifyLeave) Say(String::Format("Leaving: %s", name.c_str()));
    ui_.ListRemovePlayer(name);
    playerIdsByName_.erase(name.ToLower());
    playersById_.erase(it);
    UpdateUserCount();
}

void cChatCore::SetOwnPlayer(uint16_t id) {
    ownPlayerId_ = id;
    auto it = playersById_.find(id);
    if (it == playersById_.end()) return;
    it->second->isSelf = 1;
    ui_.ListSetOwnPlayer(it->second->name, it->second->freq);
}

void cChatCore::SetPlayerFreq(uint16_t id, uint16_t freq) {
    auto it = playersById_.find(id);
    if (it == playersById_.end()) return;
    it->second->freq = freq;
    ui_.ListChangeFreq(it->second->name, freq);
}

void cChatCore::SetPlayerShip(uint16_t id, uint16_t ship) {
    auto it = playersById_.find(id);
    if (it == playersById_.end()) return;
    it->second->ship = ship;
    ui_.ListSetIcon(it->second->name, ship == 8);
}

void cChatCore::SetPlayerScore(uint16_t id, uint32_t a, uint32_t b, uint16_t wins, uint16_t losses) {
    auto it = playersById_.find(id);
    if (it == playersById_.end()) return;
    it->second->points = a + b;
    it->second->wins = wins;
    it->second->losses = losses;
}

void cChatCore::ReportKill(uint16_t killer, uint16_t killed, uint16_t bounty) {
    if (!flags_.notifyDeath) return;
    const USERDATA* a = Player(killer);
    const USERDATA* b = Player(killed);
    // An event about a player we do not know shows no line with a missing name.
    if (!a || !b) return;
    Say(String::Format("Player %s Killed by %s (%u)", b->name.c_str(), a->name.c_str(), unsigned(bounty)));
}

void cChatCore::ClearPlayers() {
    playerIdsByName_.clear();
    playersById_.clear();
    ownPlayerId_ = kNoPlayer;
    ui_.ListClear();
    ui_.ListSetTitle(String());
}

void cChatCore::UpdateUserCount() {
    ui_.ListSetTitle(String::Format("Total Users: %d", static_cast<int>(playersById_.size())));
}

// --- what the game layer asks

void cChatCore::ShowTransfer(const String& text, uint32_t position, uint32_t range) {
    ui_.ShowTransfer(text, position, range);
}

void cChatCore::HideTransfer() { ui_.HideTransfer(); }

bool cChatCore::AskRegistration(cRegistrationForm& form) { return ui_.AskRegistration(form); }

// --- ignores

void cChatCore::ToggleTempIgnore(const String& name) { Say(ignores_.ToggleTemp(name)); }
void cChatCore::TogglePermIgnore(const String& name) { Say(ignores_.TogglePerm(name)); }

// --- HTML log

void cChatCore::StartLogging(const String& fileName, const String& title, bool withBuffer) {
    // A typed log name is a file inside "Logs/"; anything else leaves the
    // log closed, as for a file that cannot be created.
    if (!IsPlainFileName(fileName)) {
        log_.Abandon();
        return;
    }
    if (!log_.Open(directory_ + String("Logs/") + fileName, title) || !withBuffer) return;
    for (size_t i = 0, n = lines_.Size(); i < n; ++i) {
        const cChatLine& line = lines_[i];
        if (!line.stamp.Empty()) {
            log_.WriteLine(line.stamp, line.stampColour, true);
            log_.WriteLine(line.text, line.colour, false);
        } else {
            log_.WriteLine(line.text, line.colour, true);
        }
    }
}

void cChatCore::StopLogging() { log_.Close(); }
