/*
 * Builds and owns the chat session's parts and routes between them. Front-end calls go down to the
 * connection, the outgoing queue and the command table. The game layer reports back through the
 * cGameEvents methods, which update the roster and show lines. Each entry point that can change
 * the status ends with NoteStatus, which compares cheap sources first and tells the front end only
 * when the built status differs. MsUntilDue tells the front end how long it may wait before
 * calling Update.
 */
#include "chat/ChatCore.h"

#include "game/ArenaName.h"
#include "platform/UDPSocket.h"

// Members are built in declaration order, so ignores_ and roster_ exist before display_ takes
// them, and game_ exists before connection_. game_ receives this core as its event sink.
cChatCore::cChatCore(cConfig& config, cSessionEvents& events, const Clock& clock,
                     std::unique_ptr<cDatagramSocket> socket, const String& directory, const cMachineInfo& machine,
                     cFileStore& files)
    : config_(config), events_(events), clock_(clock), directory_(directory), ignores_(directory, files),
      roster_(events), display_(config, events, roster_, ignores_, flags_, directory, files),
      game_(*this, config, directory, machine, files), connection_(game_, clock, std::move(socket)),
      outgoing_(game_, roster_, display_, events, clock), commands_(flags_, display_, ignores_, game_),
      autoCommands_(config, flags_, display_, commands_, outgoing_, ignores_),
      away_(flags_, roster_, game_, clock) {
    // Attach comes here because game_ is constructed before connection_ exists.
    game_.Attach(connection_);
    // Read at every Connect: a reconnect goes where the settings say now.
    connection_.SetAddressSource([this] { return cZoneAddress{config_.ZoneIP(), config_.ZonePort()}; });
    // Messages that display_ shows while away go on to the away replies, which pick out the
    // private and remote ones.
    display_.SetShownHook(
        [this](uint16_t kind, uint16_t sender, const String& remoteName) { away_.OnShown(kind, sender, remoteName); });
}

cChatCore::~cChatCore() {
    // The link says goodbye while the roster and the view still exist.
    connection_.Disconnect(DisconnectNotice::Quiet, ThenReconnect::No);
    display_.Log().Close();
}

void cChatCore::Connect() {
    connection_.Connect();
    NoteStatus();
}

void cChatCore::Disconnect() {
    // Lines the user queued are not carried over to a link made later.
    outgoing_.Flush();
    connection_.Disconnect(DisconnectNotice::Shown, ThenReconnect::No);
    NoteStatus();
}

void cChatCore::OnReadable() {
    connection_.Poll();
    NoteStatus();
}

void cChatCore::Update() {
    connection_.Update();
    outgoing_.Pump();
    NoteStatus();
}

uint32_t cChatCore::MsUntilDue() const {
    // A signed difference keeps a due time just past a wrap of the clock right; a time already
    // passed gives 0.
    const int32_t wait = int32_t(NextDueMs() - clock_.NowMs());
    return wait < 0 ? 0u : uint32_t(wait);
}

uint32_t cChatCore::NextDueMs() const {
    uint32_t next = connection_.NextDueMs();
    const uint32_t now = clock_.NowMs();
    const int64_t wait = outgoing_.MsUntilDue();
    // Outgoing pacing wins when it is due sooner, compared modulo 2^32. With next 1000, now 900
    // and a wait of 50, 950 minus 1000 is negative, so next becomes 950. A negative wait leaves
    // the connection's time.
    if (wait >= 0 && int32_t(now + uint32_t(wait) - next) < 0) next = now + uint32_t(wait);
    return next;
}

void cChatCore::SubmitLine(const String& line, const String& selectedName) {
    if (line.Empty()) return;
    // A line that is not a client command is queued as chat, with its echo.
    if (!RunClientCommand(line, selectedName)) QueueChatLine(line, selectedName, true);
}

bool cChatCore::RunClientCommand(const String& line, const String&) {
    bool ran = commands_.Run(line);
    if (ran) NoteStatus();
    return ran;
}

void cChatCore::QueueChatLine(const String& line, const String& selectedName, bool echo) {
    outgoing_.Queue(line, selectedName, echo);
    NoteStatus();
}

size_t cChatCore::FlushOutgoing() {
    size_t n = outgoing_.Flush();
    NoteStatus();
    return n;
}

cSessionStatus cChatCore::Status() const {
    cSessionStatus s;
    const cSSConnection& link = connection_;
    if (!link.LinkOpen()) s.link = cSessionStatus::Link::Offline;
    else if (link.InArena() && roster_.OwnId() != kNoPlayer) s.link = cSessionStatus::Link::InArena;
    else if (game_.LoggedIn()) s.link = cSessionStatus::Link::LoggedIn;
    else s.link = cSessionStatus::Link::Connecting;
    s.zone = !config_.ZoneName().Empty()
                 ? config_.ZoneName()
                 : String::Format("%s:%u", config_.ZoneIP().c_str(), unsigned(config_.ZonePort()));
    s.arena = ArenaLabel(game_.ArenaAsked());
    const USERDATA* own = roster_.Own();
    s.name = own ? own->name : config_.Name();
    s.players = roster_.Count();
    const cPingStats& ping = link.Ping();
    // Without a measured ping lagMs is -1; otherwise it is the ping's current value times ten, so
    // 12 gives 120.
    s.lagMs = ping.measured ? int(ping.current) * 10 : -1;
    s.waiting = outgoing_.Waiting();
    s.attempts = link.ConnectAttempts();
    return s;
}

cChatCore::cStatusSources cChatCore::StatusSources() const {
    const cPingStats& ping = connection_.Ping();
    return {connection_.LinkOpen(), connection_.InArena(), game_.LoggedIn(), ping.measured, ping.current,
            roster_.Revision(), config_.Revision(), game_.ArenaAsked(), outgoing_.Waiting(),
            connection_.ConnectAttempts()};
}

void cChatCore::NoteStatus() {
    // Called after every datagram: most of them change nothing shown.
    cStatusSources sources = StatusSources();
    // Most calls stop here. Status() with its strings is built only when a source moved, and the
    // front end is told only when that result differs too.
    if (sources == shownSources_) return;
    shownSources_ = std::move(sources);
    cSessionStatus now = Status();
    if (now == shownStatus_) return;
    shownStatus_ = now;
    events_.StatusChanged();
}

// --- what the game layer reports

void cChatCore::ShowTransfer(const String& text, uint32_t position, uint32_t range) {
    events_.ShowTransfer(text, position, range);
}

void cChatCore::HideTransfer() { events_.HideTransfer(); }

void cChatCore::AddPlayer(uint16_t id, const String& name, const String& squad, uint16_t freq, uint16_t ship,
                          uint32_t points, uint16_t wins, uint16_t losses) {
    roster_.Add(id, name, squad, freq, ship, points, wins, losses);
    if (flags_.notifyEnter) display_.Say(String::Format("Entering: %s", name.c_str()));
}

void cChatCore::RemovePlayer(uint16_t id) {
    const USERDATA* p = roster_.Player(id);
    // An unknown id shows nothing. The name is read before Remove takes the player out of the
    // roster.
    if (!p) return;
    if (flags_.notifyLeave) display_.Say(String::Format("Leaving: %s", p->name.c_str()));
    roster_.Remove(id);
}

void cChatCore::ReportKill(uint16_t killer, uint16_t killed, uint16_t bounty) {
    if (!flags_.notifyDeath) return;
    const USERDATA* a = roster_.Player(killer);
    const USERDATA* b = roster_.Player(killed);
    // An event about a player we do not know shows no line with a missing name.
    if (!a || !b) return;
    display_.Say(String::Format("Player %s Killed by %s (%u)", b->name.c_str(), a->name.c_str(), unsigned(bounty)));
}

// --- the program's session

namespace {

// The machine's clock and facts live as long as the core that reads them.
struct cMachineParts {
    SystemClock clock;
    cMachineInfo machine = cMachineInfo::Local();
};

// cMachineParts comes first among the bases, so its clock and machine are built before cChatCore's
// constructor takes references to them, and are destroyed after it.
class cProgramSession : private cMachineParts, public cChatCore {
public:
    cProgramSession(cConfig& config, cSessionEvents& events, const String& directory)
        : cChatCore(config, events, cMachineParts::clock, std::make_unique<cUDPSocket>(), directory,
                    cMachineParts::machine) {}
};

}  // namespace

std::unique_ptr<cSession> MakeSession(cConfig& config, cSessionEvents& events, const String& directory) {
    return std::make_unique<cProgramSession>(config, events, directory);
}
