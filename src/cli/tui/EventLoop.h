#pragma once
// The full-screen client's main loop, kept in one place so its waiting can
// change without touching the rest: wait for a key, a datagram, a signal,
// the time the session has something due, or the next frame; handle what
// came; draw at most one frame per kFrameMs and only when something changed.
#include <cstdint>

#include "cli/tui/TuiApp.h"

class Clock;
class cNcursesKeys;
class cSignals;
class cTerminal;

struct cLoopParts {
    cTuiApp& app;
    cCliSession& session;
    cScreen& screen;
    cNcursesKeys& keys;
    cTerminal& terminal;
    cSignals& signals;
    const Clock& clock;
};

inline constexpr uint32_t kFrameMs = 20;

// Until the user quits or a signal asks to stop.
void RunEventLoop(cLoopParts parts);

// Keys for the registration form, read while the main loop is inside the
// packet handling that asked for it.
class cBlockingKeys : public cModalInput {
public:
    explicit cBlockingKeys(cLoopParts parts) : p_(parts) {}
    bool NextKey(cKey& key) override;

private:
    cLoopParts p_;
};
