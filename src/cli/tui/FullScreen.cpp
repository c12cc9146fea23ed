/*
 * Builds the full-screen client in the order each part needs the one before, connects, and runs
 * the event loop until it returns.
 */
#include "cli/tui/FullScreen.h"

#include <memory>

#include "chat/Session.h"
#include "cli/tui/Codepage.h"
#include "cli/tui/CoreSession.h"
#include "cli/tui/EventLoop.h"
#include "cli/tui/NcursesKeys.h"
#include "cli/tui/NcursesScreen.h"
#include "cli/tui/Signals.h"
#include "cli/tui/Terminal.h"
#include "cli/tui/TuiApp.h"
#include "config/Config.h"
#include "platform/Clock.h"

bool RunFullScreen(cConfig& config, const String& directory, std::string& error) {
    // Built first, because the screen and the keys are handed it at construction.
    const cCodepage codepage = cCodepage::ForLocale();
    cSignals signals;
    std::unique_ptr<cTerminal> terminal = cTerminal::Open(error);
    // A terminal that cannot be opened ends the run here, before any session exists.
    if (!terminal) return false;

    cNcursesScreen screen(codepage);
    cNcursesKeys keys(codepage);
    cTuiApp app(screen);
    SystemClock clock;
    std::unique_ptr<cSession> chat = MakeSession(config, app, directory);
    cCoreSession session(*chat);
    app.Attach(session);
    cLoopParts parts{app, session, screen, keys, *terminal, signals, clock};
    // The form's keys wait through the same parts, so a resize or a stop signal also reaches the
    // blocking reader.
    cBlockingKeys formKeys(parts);
    app.SetModalInput(&formKeys);

    // The first frame is drawn before connecting, so the screen is up before any traffic.
    app.Draw();
    screen.Present();
    session.Connect();
    RunEventLoop(parts);
    // Leave the arena and end the link as line mode does, then give the
    // terminal back before the core goes.
    session.Leave();
    // Declared before chat, the terminal would otherwise be destroyed after it. The explicit reset
    // hands the terminal back first.
    terminal.reset();
    return true;
}
