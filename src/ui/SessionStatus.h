#pragma once
// What the window title and the status bar say about the session: the link,
// the zone, the arena, the player count, the lag and the lines waiting to be
// sent. Fields not known yet stay empty (or -1) and are left out.
#include <QString>

#include "platform/String.h"

struct cSessionStatus {
    enum class Link { Offline, Connecting, Connected };
    Link link = Link::Offline;
    String zone, arena, name;
    int players = -1;
    int lagMs = -1;
    int waitingLines = -1;

    bool operator==(const cSessionStatus&) const = default;
};

// "NAME - ARENA - ZONE - Murmur" while connected, the program's own title
// otherwise.
QString WindowTitleFor(const cSessionStatus& status);
// "Connected | ZONE | arena ARENA | 12 players | lag 40 ms | 3 lines waiting"
QString StatusTextFor(const cSessionStatus& status);
