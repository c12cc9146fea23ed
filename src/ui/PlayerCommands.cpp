/*
 * Maps the staff ids of the player context menu to their labels and to the chat lines they send,
 * using one constant table searched by id. Ban and the unlocked spectate are shaped in code rather
 * than in the table, and StaffMenuLayout gives the submenu order using the same ids.
 */
#include "ui/PlayerCommands.h"

#include "ui/UiIds.h"

namespace {

struct cStaffItem {
    int id;
    const char* label;
    const char* line;  // sent privately to the player; nullptr: see below
};

constexpr cStaffItem kStaffItems[] = {
    {ui::kPlInfo, "Info", "/*info"},
    {ui::kPlTInfo, "TInfo", "/*tinfo"},
    {ui::kPlLag, "Lag", "/*lag"},
    {ui::kPlSpecLock, "Spec (Lock)", "/*spec"},
    {ui::kPlSpecNoLock, "Spec (No Lock)", "/*spec"},
    {ui::kPlSilence, "Silence", "/*shutup"},
    {ui::kPlKick, "Kick", "/*kill"},
    {ui::kPlBan, "Ban", nullptr},
    {700, "Warbird", "/*setship 1"},
    {710, "Javelin", "/*setship 2"},
    {720, "Spider", "/*setship 3"},
    {730, "Leviathan", "/*setship 4"},
    {740, "Terrier", "/*setship 5"},
    {750, "Weasel", "/*setship 6"},
    {760, "Lancaster", "/*setship 7"},
    {770, "Shark", "/*setship 8"},
};

// Linear scan; an unknown id gives nullptr, which PlayerCommandLines turns into no lines and
// PlayerCommandLabel into "".
const cStaffItem* Find(int id) {
    for (const cStaffItem& item : kStaffItems)
        if (item.id == id) return &item;
    return nullptr;
}

}  // namespace

std::vector<cPlayerCommandLine> PlayerCommandLines(int id, const String& name) {
    const cStaffItem* item = Find(id);
    if (!item) return {};
    // The ban goes to the server as a plain command, not to the player.
    if (id == ui::kPlBan) return {{String::Format("?ban %s", name.c_str()), String()}};
    // Every other item sends its table line once, privately, with the clicked player's name as the
    // target.
    std::vector<cPlayerCommandLine> lines{{item->line, name}};
    // Spectating twice releases the lock the first one sets.
    if (id == ui::kPlSpecNoLock) lines.push_back({item->line, name});
    return lines;
}

const char* PlayerCommandLabel(int id) {
    const cStaffItem* item = Find(id);
    return item ? item->label : "";
}

const std::vector<int>& StaffMenuLayout() {
    // Built once on first call; the ids 700 to 770 must match the ship rows of kStaffItems or
    // their labels come back as "".
    static const std::vector<int> layout{
        ui::kPlInfo, ui::kPlTInfo, ui::kPlLag, 0, ui::kPlSpecLock, ui::kPlSpecNoLock, 0, ui::kPlSilence, 0,
        ui::kPlKick, ui::kPlBan, 0, -1, 0, 700, 710, 720, 730, 740, 750, 760, 770};
    return layout;
}
