#include "EventLoop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// The longest sleep: commands and datagrams wake the loop anyway.
constexpr int32_t kMaxWaitMs = 1000;
// A command line longer than this is garbage, not a command.
constexpr size_t kMaxCommandLine = 1u << 20;
// Datagrams read per wake-up, so a flood cannot starve the tick.
constexpr size_t kMaxDatagramsPerRound = 256;

}  // namespace

int RunEventLoop(cHost& host, cUdpServer& udp, const Clock& clock, int commandFd) {
    std::string pending;
    bool discarding = false;  // inside an over-long line
    for (;;) {
        // Sleeps until the host has something due, a datagram or a command.
        int32_t wait = int32_t(host.NextDueMs() - clock.NowMs());
        if (wait > kMaxWaitMs) wait = kMaxWaitMs;
        pollfd fds[2] = {{udp.Descriptor(), POLLIN, 0}, {commandFd, POLLIN, 0}};
        int rc = ::poll(fds, 2, wait > 0 ? wait : 0);
        if (rc < 0 && errno != EINTR) return 1;

        if (rc > 0 && (fds[0].revents & POLLIN))
            udp.ReadWaiting([&](uint64_t from, const uint8_t* data, size_t n) { host.OnDatagram(from, data, n); },
                            kMaxDatagramsPerRound);

        if (rc > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[4096];
            ssize_t n = ::read(commandFd, buf, sizeof buf);
            if (n <= 0 && !(n < 0 && errno == EINTR)) {
                commandFd = -1;  // end of input: keep serving, stop reading
            } else if (n > 0) {
                pending.append(buf, size_t(n));
                // Every whole line read runs before the next datagram is read
                // or anything is resent, so lines a script writes at once run
                // back to back.
                size_t start = 0;
                for (size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
                    std::string line = pending.substr(start, nl - start);
                    if (discarding) {
                        discarding = false;
                        continue;
                    }
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    if (line == "quit") return 0;
                    host.RunCommand(line);
                }
                pending.erase(0, start);
                if (pending.size() > kMaxCommandLine) {
                    host.Log().Line("error command line longer than %zu bytes ignored", kMaxCommandLine);
                    pending.clear();
                    discarding = true;
                }
            }
        }

        host.Update();
    }
}
