#pragma once
// The signals the full-screen client acts on: SIGINT, SIGTERM and SIGHUP
// (a dropped SSH session) ask it to leave, SIGWINCH to lay out anew. They
// are held back except while the loop waits in Wait(), so one arriving
// between a check and the wait still ends the wait at once.
#include <poll.h>

class cSignals {
public:
    // Install before ncurses starts, so it does not put handlers of its own.
    cSignals();
    ~cSignals();
    cSignals(const cSignals&) = delete;
    cSignals& operator=(const cSignals&) = delete;

    bool StopRequested() const;
    // true once per resize.
    bool TakeResize();

    // poll() that a signal interrupts; timeoutMs < 0 waits without end.
    int Wait(pollfd* fds, nfds_t n, int timeoutMs);
};
