#pragma once
// What the window title and the status bar say about the session: the link,
// the zone, the arena, the player count, the lag and the lines waiting to be
// sent.
#include <QString>

#include "chat/Session.h"

// "NAME - ARENA - ZONE - Murmur" while logged in, the program's own title
// otherwise.
QString WindowTitleFor(const cSessionStatus& status);
// "Connected | ZONE | arena ARENA | 12 players | lag 40 ms | 3 waiting to be sent"
QString StatusTextFor(const cSessionStatus& status);
