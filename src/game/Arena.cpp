// Arena entry and leave, the arena settings, the position packet, the
// king-of-the-hill answer and the arena list.
#include <algorithm>
#include <cstdlib>

#include "game/Roster.h"
#include "game/ArenaName.h"
#include "game/GameClient.h"

void cGameClient::SendArenaEntry(const String& name) {
    // The name is recorded before the packet goes out, so ArenaAsked reports the request before
    // the zone answers.
    arenaAsked_ = name;
    cSSPacket p(26);
    p.SetU8(game::tozone::kArenaEntry, 0);
    p.SetU8(8, 1);
    p.SetU16(1, 2);
    p.SetU16(640, 4);
    p.SetU16(480, 6);
    // The field at offset 8 holds 0xFFFF for the default public arena, the number for a numeric
    // name, or 0xFFFD with the name in a 16-byte field at offset 10.
    if (name.Empty()) {
        p.SetU16(0xFFFF, 8);
    } else if (IsNumericArenaName(name)) {
        // ArenaNumber wraps modulo 2^32 and this cast keeps the low 16 bits, so "70000" is sent as
        // 4464.
        p.SetU16(static_cast<uint16_t>(ArenaNumber(name)), 8);
    } else {
        p.SetU16(0xFFFD, 8);
        p.SetString(name, 10, 16);
    }
    conn_->SendReliable(std::move(p));
}

void cGameClient::ChangeArena(const String& name) {
    // This check runs before the leave packet, so a name too long for the 16-byte field leaves the
    // client in its current arena.
    if (name.Length() > 16) {
        SayArena("Arena name too long.");
        return;
    }
    if (name.Empty()) SayArena("Moving to Public (Default)");
    else if (IsNumericArenaName(name)) SayArena(String::Format("Moving to Public %s", name.c_str()));
    else SayArena(String::Format("Moving to Arena: %s", name.c_str()));
    // Leaving stops the position, sync and reconnect jobs and clears the in-arena and map flags,
    // so nothing is sent for the old arena. OnArenaJoined turns the position job back on.
    conn_->SendReliable(cSSPacket{game::tozone::kArenaLeave});
    conn_->SwitchJob(cSSConnection::kPositionJob, false);
    conn_->SwitchJob(cSSConnection::kSyncJob, false);
    conn_->SwitchJob(cSSConnection::kReconnectJob, false);
    conn_->SetInArena(false);
    conn_->SetMapRequested(false);
    events_.ClearPlayers();
    SendArenaEntry(name);
}

void cGameClient::OnArenaJoined(const cSSPacket&) {
    conn_->SwitchJob(cSSConnection::kPositionJob, true);
    conn_->SwitchJob(cSSConnection::kReconnectJob, false);
    events_.OnArenaEntered();
}

void cGameClient::OnArenaSettings(const cSSPacket& p) {
    // A short settings packet leaves zeros behind it rather than stale bytes
    // of an earlier arena.
    size_t n = std::min(p.Size(), settings_.size());
    std::copy(p.Data(), p.Data() + n, settings_.begin());
    std::fill(settings_.begin() + n, settings_.end(), 0);
    // The position packet goes every 4 x (the setting) ticks.
    const size_t at = game::kSettingsPositionDelay;
    // The two bytes are read little-endian as a signed 16-bit value: 0x64, 0x00 gives 100, so the
    // period is 400.
    conn_->SetPositionPeriod(4 * int32_t(int16_t(settings_[at] | (settings_[at + 1] << 8))));
}

void cGameClient::SendPosition(uint16_t x, uint16_t y) {
    cSSPacket p(22);
    p.SetU8(game::tozone::kPosition, 0);
    // The timestamp is the clock in hundredths of a second.
    p.SetU32(conn_->GetClock().NowMs() / 10, 2);
    p.SetU16(y, 8);
    p.SetU16(x, 12);
    // The XOR runs over all 22 bytes before byte 10 is written, and the result is then stored in
    // byte 10.
    uint8_t sum = 0;
    for (size_t i = 0; i < p.Size(); ++i) sum ^= p.GetU8(i);
    p.SetU8(sum, 10);
    conn_->SendPacket(p);
}

void cGameClient::OnArenaList(const cSSPacket& p) {
    String line("Arenas: ");
    size_t pos = 1;
    // Each entry is a name followed by a 16-bit count two bytes past the name's length plus one,
    // so pos advances by the length plus 3.
    while (pos < p.Size()) {
        if (pos != 1) line.Append(", ");
        String name = p.GetString(pos, 0);
        uint16_t count = p.GetU16(pos + name.Length() + 1);
        pos += name.Length() + 3;
        if (IsNumericArenaName(name)) name.InsertFront(String("Public "));
        // A count above 65000 is shown in braces as 65536 minus the count: 65533 shows "{3}".
        if (count > 65000) name.Append(String::Format(" {%u}", 65536u - count));
        else name.Append(String::Format(" [%u]", unsigned(count)));
        line.Append(name);
    }
    SayArena(line);
}
