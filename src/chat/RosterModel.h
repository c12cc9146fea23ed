#pragma once
// The players of the current arena: by id, by name in any letter case, the
// client's own id, and who spoke last. Every change is told to the front
// end's player list as it happens.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "chat/SessionEvents.h"
#include "game/Roster.h"
#include "platform/String.h"

class cRosterModel {
public:
    using Players = std::map<uint16_t, std::unique_ptr<USERDATA>>;

    explicit cRosterModel(cSessionEvents& events) : events_(events) {}

    // A player record; one already held under the same id is replaced.
    void Add(uint16_t id, const String& name, const String& squad, uint16_t freq, uint16_t ship, uint32_t points,
             uint16_t wins, uint16_t losses);
    // false when no such player is held.
    bool Remove(uint16_t id);
    void SetOwn(uint16_t id);
    void SetFreq(uint16_t id, uint16_t freq);
    void SetShip(uint16_t id, uint16_t ship);
    void SetScore(uint16_t id, uint32_t points, uint16_t wins, uint16_t losses);
    // Empty, and no own id (the arena was left or the link ended).
    void Clear();

    const USERDATA* Player(uint16_t id) const;
    const USERDATA* ByName(const String& name) const;
    // kNoPlayer when absent.
    uint16_t IdByName(const String& name) const;
    uint16_t OwnId() const { return ownId_; }
    const USERDATA* Own() const { return Player(ownId_); }
    const Players& All() const { return byId_; }
    size_t Count() const { return byId_.size(); }
    // Moves on whenever who is here, or who the client is, changes.
    uint64_t Revision() const { return revision_; }

    // The player said something: first in NamesByActivity from now on.
    void NoteActivity(uint16_t id);
    // The players' names, most recently active first, then the others by
    // name; the client's own name last.
    std::vector<String> NamesByActivity() const;

private:
    void ShowCount();

    cSessionEvents& events_;
    Players byId_;
    std::map<String, uint16_t> idByName_;  // lowercase name
    std::map<uint16_t, uint64_t> lastActive_;
    uint64_t activity_ = 0;
    uint16_t ownId_ = kNoPlayer;
    uint64_t revision_ = 0;
};
