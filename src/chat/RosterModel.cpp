/*
 * Holds the arena's players as owned records keyed by id, with a lowercase-name index for lookups
 * in any letter case and a per-id activity stamp for completion order. Each change to a record is
 * passed to cSessionEvents so the front end's list follows. Add, Remove, SetOwn and Clear bump
 * revision_. SetOwn may come before or after the own record arrives, because Add also checks
 * ownId_.
 */
#include "chat/RosterModel.h"

#include <algorithm>

void cRosterModel::Add(uint16_t id, const String& name, const String& squad, uint16_t freq, uint16_t ship,
                       uint32_t points, uint16_t wins, uint16_t losses) {
    // The revision moves on even when the record replaces one with an equal name.
    ++revision_;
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
    if (auto old = byId_.find(id); old != byId_.end()) {
        // A record replaced under the same id leaves no stale name behind.
        String oldKey = old->second->name.ToLower();
        // The old name entry is erased only if it still maps to this id, since another id may have
        // taken that name since.
        if (auto n = idByName_.find(oldKey); n != idByName_.end() && n->second == id) idByName_.erase(n);
        events_.ListRemovePlayer(old->second->name);
    }
    byId_[id] = std::move(record);
    idByName_[name.ToLower()] = id;
    // Ship 8 is passed as the spectator flag, the same test SetShip uses.
    events_.ListAddPlayer(name, freq, ship == 8);
    if (ownId_ != kNoPlayer && ownId_ == id) {
        r.isSelf = 1;
        events_.ListSetOwnPlayer(name, freq);
    }
    ShowCount();
}

bool cRosterModel::Remove(uint16_t id) {
    // The revision moves on even when the id turns out not to be held.
    ++revision_;
    auto it = byId_.find(id);
    if (it == byId_.end()) return false;
    const String name = it->second->name;
    events_.ListRemovePlayer(name);
    idByName_.erase(name.ToLower());
    byId_.erase(it);
    // The activity stamp goes too, so a reused id starts unranked.
    lastActive_.erase(id);
    ShowCount();
    return true;
}

void cRosterModel::SetOwn(uint16_t id) {
    ++revision_;
    ownId_ = id;
    auto it = byId_.find(id);
    // When the record is not held yet, only ownId_ is stored; Add marks the record when it
    // arrives.
    if (it == byId_.end()) return;
    it->second->isSelf = 1;
    events_.ListSetOwnPlayer(it->second->name, it->second->freq);
}

void cRosterModel::SetFreq(uint16_t id, uint16_t freq) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    it->second->freq = freq;
    // Frequency, ship and score changes leave revision_ unchanged.
    events_.ListChangeFreq(it->second->name, freq);
}

void cRosterModel::SetShip(uint16_t id, uint16_t ship) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    it->second->ship = ship;
    events_.ListSetIcon(it->second->name, ship == 8);
}

void cRosterModel::SetScore(uint16_t id, uint32_t points, uint16_t wins, uint16_t losses) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    it->second->points = points;
    it->second->wins = wins;
    it->second->losses = losses;
}

void cRosterModel::Clear() {
    ++revision_;
    idByName_.clear();
    byId_.clear();
    lastActive_.clear();
    // Without an own id, cOutgoingLines holds queued lines and drops direct ones until SetOwn is
    // called again.
    ownId_ = kNoPlayer;
    events_.ListClear();
    events_.ListSetTitle(String());
}

const USERDATA* cRosterModel::Player(uint16_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second.get();
}

const USERDATA* cRosterModel::ByName(const String& name) const {
    uint16_t id = IdByName(name);
    return id == kNoPlayer ? nullptr : Player(id);
}

uint16_t cRosterModel::IdByName(const String& name) const {
    auto it = idByName_.find(name.ToLower());
    return it == idByName_.end() ? kNoPlayer : it->second;
}

void cRosterModel::NoteActivity(uint16_t id) {
    // The counter only grows, so a later speaker always ranks above an earlier one. Ids not held
    // are ignored.
    if (byId_.count(id)) lastActive_[id] = ++activity_;
}

std::vector<String> cRosterModel::NamesByActivity() const {
    struct Entry {
        uint64_t active;
        const String* name;
    };
    std::vector<Entry> entries;
    for (const auto& [id, p] : byId_) {
        if (id == ownId_) continue;
        auto a = lastActive_.find(id);
        // Players who never spoke get 0, so they sort after every active player, ordered by
        // lowercase name.
        entries.push_back({a == lastActive_.end() ? 0 : a->second, &p->name});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
        if (x.active != y.active) return x.active > y.active;
        return x.name->ToLower() < y.name->ToLower();
    });
    std::vector<String> names;
    for (const Entry& e : entries) names.push_back(*e.name);
    // The own name is appended last, and only when its record is held.
    if (const USERDATA* own = Own()) names.push_back(own->name);
    return names;
}

void cRosterModel::ShowCount() {
    events_.ListSetTitle(String::Format("Total Users: %d", static_cast<int>(byId_.size())));
}
