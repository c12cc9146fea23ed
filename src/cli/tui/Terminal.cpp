/*
 * Takes over the terminal for ncurses and gives it back on each way out: the destructor, normal
 * exit through an atexit hook, and fatal signals. Open saves the terminal mode and stores the
 * bytes that restore it in gRestore, because a signal handler can only write and reset the mode.
 * The active flag makes only the first of these paths do the restoring. Resized tells ncurses the
 * window's new size.
 */
#include "cli/tui/Terminal.h"

#include <curses.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kPasteOn = "\x1b[?2004h";
constexpr const char* kPasteOff = "\x1b[?2004l";
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A signal handler has no object to reach, so what it needs to give the
// terminal back is kept here, ready to write without allocating.
struct cRestore {
    bool active = false;
    struct termios saved {};
    char bytes[256] = {};
    size_t length = 0;
};
cRestore gRestore;

void AppendRestore(const char* s) {
    if (!s || s == reinterpret_cast<const char*>(-1)) return;
    size_t n = std::strlen(s);
    // A string that would not fit is left out whole rather than cut.
    if (gRestore.length + n >= sizeof gRestore.bytes) return;
    std::memcpy(gRestore.bytes + gRestore.length, s, n);
    gRestore.length += n;
}

void RestoreRaw() {
    if (!gRestore.active) return;
    // Cleared before restoring, so a second fatal signal or the exit hook does not repeat it.
    gRestore.active = false;
    ssize_t ignored = ::write(STDOUT_FILENO, gRestore.bytes, gRestore.length);
    (void)ignored;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &gRestore.saved);
}

void OnFatal(int signal) {
    // Async-signal-safe only: write and tcsetattr, then die as we would have.
    RestoreRaw();
    ::raise(signal);
}

void RestoreAtExit() {
    if (!gRestore.active) return;
    gRestore.active = false;
    std::fputs(kPasteOff, stdout);
    std::fflush(stdout);
    endwin();
}

}  // namespace

std::unique_ptr<cTerminal> cTerminal::Open(std::string& error) {
    // Taken before ncurses changes anything, so a crash puts back the mode the user had; failure
    // here means standard input is not a terminal.
    if (::tcgetattr(STDIN_FILENO, &gRestore.saved) != 0) {
        error = "standard input is not a terminal";
        return nullptr;
    }
    const char* term = std::getenv("TERM");
    const std::string cannot = std::string("cannot drive the terminal type \"") + (term ? term : "") + "\"";
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        error = cannot;
        return nullptr;
    }
    // A terminal that cannot move its cursor (such as "dumb") cannot hold panes.
    const char* cup = tigetstr(const_cast<char*>("cup"));
    if (!cup || cup == reinterpret_cast<const char*>(-1)) {
        // Both calls undo newterm, since no cTerminal will exist to do it later.
        endwin();
        delscreen(screen);
        error = cannot;
        return nullptr;
    }
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    // A lone Escape is reported after 25 ms without a following byte, rather than after ncurses'
    // longer default wait.
    set_escdelay(25);
    if (has_colors()) start_color();
    // Ctrl+S and Ctrl+Q would freeze and thaw the output, not edit the line.
    struct termios mode {};
    if (::tcgetattr(STDIN_FILENO, &mode) == 0) {
        mode.c_iflag &= ~tcflag_t(IXON);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
        // ncurses puts back its saved program mode when it resumes, so the mode is saved again
        // with IXON off.
        def_prog_mode();
    }
    std::fputs(kPasteOn, stdout);
    std::fflush(stdout);

    gRestore.length = 0;
    AppendRestore(kPasteOff);
    AppendRestore("\x1b[0m");
    AppendRestore(tigetstr(const_cast<char*>("cnorm")));
    AppendRestore(tigetstr(const_cast<char*>("rmcup")));
    AppendRestore("\r\n");
    gRestore.active = true;
    // Registered once across repeated opens; RestoreAtExit does nothing while no terminal is
    // active.
    static bool exitHookSet = false;
    if (!exitHookSet) {
        std::atexit(RestoreAtExit);
        exitHookSet = true;
    }
    struct sigaction sa {};
    sa.sa_handler = OnFatal;
    // SA_RESETHAND puts back the default action, so the raise in OnFatal ends the process as the
    // signal would have.
    sa.sa_flags = SA_RESETHAND;
    for (int s : kFatalSignals) ::sigaction(s, &sa, nullptr);
    return std::unique_ptr<cTerminal>(new cTerminal());
}

cTerminal::~cTerminal() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    // Fatal signals go back to their default actions before the terminal is given back.
    for (int s : kFatalSignals) ::sigaction(s, &sa, nullptr);
    RestoreAtExit();
}

void cTerminal::Resized() {
    struct winsize ws {};
    // A zero size from the ioctl, or a failed call, leaves ncurses' size as it was.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resizeterm(ws.ws_row, ws.ws_col);
}
