#pragma once
// The status line above the input: where the client is, who it is, how
// the link does, what is moving, and whether lines arrived below a
// scrolled-up chat pane.
#include <cstddef>
#include <cstdint>

#include "cli/tui/Screen.h"
#include "platform/String.h"

struct cStatusFacts {
    enum class Link { Offline, Connecting, InArena };

    String zone;   // the zone's name or address
    String arena;  // shown while in an arena
    String name;
    Link link = Link::Offline;
    size_t players = 0;
    int lagMs = -1;  // -1 before the first measurement
    String transfer;          // a transfer's own text, empty when none runs
    int transferPercent = -1;
    size_t waiting = 0;    // lines not yet sent to the zone
    uint64_t newBelow = 0;  // lines below a scrolled-up chat pane

    bool operator==(const cStatusFacts&) const = default;
};

String StatusText(const cStatusFacts& facts);

// The status line's colours: white on dark blue, so it parts the chat from
// the input line on any terminal theme.
inline constexpr cStyle kStatusStyle{0x00FFFFFF, 0x00800000, 0};
inline constexpr cStyle kActivityStyle{0x0000FFFF, 0x00800000, cStyle::kBold};

void DrawStatusLine(cScreen& screen, int row, const cStatusFacts& facts);
