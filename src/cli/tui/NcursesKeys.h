#pragma once
// Keys from the terminal through ncurses, decoded into cKey: typed
// characters become zone text, bracketed paste is told apart from typing.
#include "cli/tui/Codepage.h"
#include "cli/tui/Key.h"

class cNcursesKeys {
public:
    // ncurses must be running (cTerminal), in no-delay mode.
    explicit cNcursesKeys(const cCodepage& codepage);
    // The next key waiting; false when none is.
    bool Next(cKey& key);

private:
    const cCodepage& codepage_;
};
