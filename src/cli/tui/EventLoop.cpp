#include "cli/tui/EventLoop.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cli/tui/NcursesKeys.h"
#include "cli/tui/Signals.h"
#include "cli/tui/Terminal.h"
#include "platform/Clock.h"

namespace {

constexpr uint32_t kStatusCheckMs = 100;
// The longest sleep, so the status line's lag and the like stay fresh.
constexpr uint32_t kMaxWaitMs = 1000;

int32_t Until(uint32_t when, uint32_t now) { return std::max<int32_t>(0, int32_t(when - now)); }

}  // namespace

void RunEventLoop(cLoopParts p) {
    uint32_t lastFrame = p.clock.NowMs() - kFrameMs;
    uint32_t lastStatus = p.clock.NowMs();
    bool terminalGone = false;
    while (!p.app.QuitRequested() && !p.signals.StopRequested() && !terminalGone) {
        uint32_t now = p.clock.NowMs();
        // Asleep until the session has something due, a key, a datagram or a
        // signal; the status line is looked at now and then while it changes.
        int32_t wait = int32_t(std::min<uint32_t>(p.session.MsUntilDue(), kMaxWaitMs));
        if (p.app.NeedsDraw()) wait = std::min(wait, Until(lastFrame + kFrameMs, now));

        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {p.session.Descriptor(), POLLIN, 0}};
        const nfds_t n = fds[1].fd >= 0 ? 2 : 1;
        int rc = p.signals.Wait(fds, n, wait);
        if (rc < 0 && errno != EINTR) break;

        if (p.signals.TakeResize()) {
            p.terminal.Resized();
            p.app.Redraw();
        }
        bool happened = false;
        if (rc > 0 && n == 2 && (fds[1].revents & (POLLIN | POLLERR))) {
            p.session.Poll();
            happened = true;
        }
        if (rc > 0 && (fds[0].revents & POLLIN)) {
            cKey key;
            while (!p.app.QuitRequested() && p.keys.Next(key)) p.app.OnKey(key);
            happened = true;
        }
        // A hung-up terminal also reports itself readable: what is left to
        // read has been read above, and nobody is there to type or to look.
        if (rc > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) terminalGone = true;

        p.session.Update();
        now = p.clock.NowMs();
        // The jobs change the status (a reconnect, a drop) only now and then:
        // looking ten times a second is soon enough.
        if (happened || int32_t(now - lastStatus) >= int32_t(kStatusCheckMs)) {
            p.app.CheckStatus();
            lastStatus = now;
        }

        if (!terminalGone && p.app.NeedsDraw() && int32_t(now - lastFrame) >= int32_t(kFrameMs)) {
            p.app.Draw();
            p.screen.Present();
            lastFrame = now;
        }
    }
}

bool cBlockingKeys::NextKey(cKey& key) {
    for (;;) {
        if (p_.signals.StopRequested()) return false;
        if (p_.signals.TakeResize()) {
            p_.terminal.Resized();
            key = cKey::Of(cKey::kResize);
            return true;
        }
        if (p_.keys.Next(key)) return true;
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        int rc = p_.signals.Wait(&fd, 1, -1);
        if (rc < 0 && errno != EINTR) return false;
        if (rc > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;  // the terminal has gone
    }
}
