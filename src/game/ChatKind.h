#pragma once
// The kind of every displayed line: the game protocol's chat types 0 to 9,
// and 10 for the client's own lines. Kinds 0 to 9 take colour slots 0 to 9,
// kind 10 and above slot 10.
#include <cstdint>

enum ChatKind : uint16_t {
    kArena = 0,
    kPublicMacro = 1,
    kPublic = 2,
    kTeam = 3,
    kFreq = 4,
    kPrivate = 5,
    kWarning = 6,
    kRemote = 7,
    kServer = 8,
    kChannel = 9,
    kClient = 10,
};
