/*
 * Builds the status line as one string of " | "-separated facts with the new-lines notice always
 * last. Draws it so that the notice keeps its own colours and stays visible when the line is too
 * wide.
 */
#include "cli/tui/StatusLine.h"

#include <algorithm>

namespace {

String ActivityText(uint64_t newBelow) {
    // No notice at all when nothing new arrived below.
    if (newBelow == 0) return String();
    return String::Format(" | %llu new line%s below (End)", static_cast<unsigned long long>(newBelow),
                          newBelow == 1 ? "" : "s");
}

}  // namespace

String StatusText(const cStatusFacts& f) {
    String out = String(" ") + f.zone;
    switch (f.link) {
        case cStatusFacts::Link::Offline: out += String(" | not connected"); break;
        case cStatusFacts::Link::Connecting: out += String(" | connecting"); break;
        case cStatusFacts::Link::InArena: out += String(" | arena ") + f.arena; break;
    }
    if (!f.name.Empty()) out += String(" | ") + f.name;
    if (f.link == cStatusFacts::Link::InArena) {
        // Player count and lag appear only inside an arena, and lag only after its first
        // measurement.
        out += String::Format(" | %zu player%s", f.players, f.players == 1 ? "" : "s");
        if (f.lagMs >= 0) out += String::Format(" | lag %d ms", f.lagMs);
    }
    if (!f.transfer.Empty()) {
        out += String(" | ") + f.transfer;
        if (f.transferPercent >= 0) out += String::Format(" %d%%", f.transferPercent);
    }
    if (f.waiting > 0) out += String::Format(" | %zu waiting", f.waiting);
    return out + ActivityText(f.newBelow);
}

void DrawStatusLine(cScreen& screen, int row, const cStatusFacts& facts) {
    const String all = StatusText(facts);
    const String activity = ActivityText(facts.newBelow);
    size_t plainEnd = all.Length() - activity.Length();
    // On a narrow terminal the activity stays in view; the facts give way.
    const size_t cols = size_t(screen.Cols());
    // e.g. 40 columns, a 60-character line and a 25-character notice: the facts are cut at 15 and
    // the notice fills columns 15 to 39. A notice as wide as the screen leaves the facts whole and
    // is cut by Put instead.
    if (all.Length() > cols && activity.Length() < cols) plainEnd = std::min(plainEnd, cols - activity.Length());
    // Blanks the whole row first, so cells past the text still show the status colour.
    screen.Fill(row, 0, screen.Cols(), kStatusStyle);
    screen.Put(row, 0, all.view().substr(0, plainEnd), kStatusStyle);
    if (!activity.Empty()) screen.Put(row, int(plainEnd), activity.view(), kActivityStyle);
}
