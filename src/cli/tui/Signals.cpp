#include "cli/tui/Signals.h"

#include <signal.h>

#include <ctime>

namespace {

// Handlers only set these; the loop reads them.
volatile sig_atomic_t gStop = 0;
volatile sig_atomic_t gResize = 0;

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};

void OnStop(int) { gStop = 1; }
void OnResize(int) { gResize = 1; }

sigset_t gOpenMask;  // the mask while waiting: the one before we came

}  // namespace

cSignals::cSignals() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    for (int s : kHandled) {
        sa.sa_handler = s == SIGWINCH ? OnResize : OnStop;
        sigaction(s, &sa, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
    sigset_t held;
    sigemptyset(&held);
    for (int s : kHandled) sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &gOpenMask);
    for (int s : kHandled) sigdelset(&gOpenMask, s);
}

cSignals::~cSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : kHandled) sigaddset(&held, s);
    sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

bool cSignals::StopRequested() const { return gStop != 0; }

bool cSignals::TakeResize() {
    if (!gResize) return false;
    gResize = 0;
    return true;
}

int cSignals::Wait(pollfd* fds, nfds_t n, int timeoutMs) {
    // ppoll delivers a held signal only when it has to sleep: with a
    // descriptor that is always ready (a terminal that has gone away) the
    // signal would stay pending for ever. Opening the mask for a moment
    // delivers whatever is pending now.
    sigset_t pending;
    if (sigpending(&pending) == 0) {
        for (int s : kHandled) {
            if (!sigismember(&pending, s)) continue;
            sigset_t held;
            sigprocmask(SIG_SETMASK, &gOpenMask, &held);
            sigprocmask(SIG_SETMASK, &held, nullptr);
            break;
        }
    }
    if (gStop || gResize) return 0;
    timespec ts{timeoutMs / 1000, long(timeoutMs % 1000) * 1000000L};
    return ppoll(fds, n, timeoutMs < 0 ? nullptr : &ts, &gOpenMask);
}
