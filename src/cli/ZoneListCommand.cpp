/*
 * Fetches a directory server's zone list over UDP and prints it in aligned columns.
 * RunZoneListCommand resolves the host to a dotted IPv4 address and hands it, with the port and
 * minimum population, to a cSSDirConnection through cCliZoneOwner. It then runs its own poll loop,
 * calling Poll on incoming data and Update on every 10 ms tick, until the owner sees the end of
 * the list, the link drops or time runs out. The zones collect in a cZoneList and are printed in
 * its name-index order.
 */
#include "cli/ZoneListCommand.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

#include "net/SSDirConnection.h"
#include "platform/Clock.h"
#include "platform/UDPSocket.h"
#include "zonelist/ZoneList.h"

namespace {

// Interval between link.Update calls in the wait loop.
constexpr uint32_t kTickMs = 10;

// Answers the connection's questions about the server and the population filter, and gathers its
// callbacks: each zone entry goes into zones, and the end of the list sets done, which ends the
// wait loop.
class cCliZoneOwner : public cSSDirConnectionOwner {
public:
    cCliZoneOwner(String address, uint16_t port, int minPop) : address_(std::move(address)), port_(port), minPop_(minPop) {}

    String DirectoryHost() const override { return address_; }
    uint16_t DirectoryPort() const override { return port_; }
    int32_t MinPopulation() const override { return minPop_; }
    void OnZoneEntry(const ZoneDat& zone) override { zones.Add(zone); }
    void OnZoneListEnd() override { done = true; }

    cZoneList zones;
    bool done = false;

private:
    String address_;
    uint16_t port_;
    int32_t minPop_;
};

// Dotted IPv4 address of host, or an empty text with the reason in error.
String Resolve(const String& host, String& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* res = nullptr;
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &res);
    if (rc != 0 || !res) {
        error = gai_strerror(rc);
        return String();
    }
    char text[INET_ADDRSTRLEN] = {};
    // Only the first address returned is used; AF_INET in the hints makes ai_addr a sockaddr_in.
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(res);
    return String(text);
}

// Names and comments come from the network: control characters (terminal
// escapes, line breaks) are shown as blanks so every zone stays on its line.
String Printable(const String& text) {
    String out(text);
    for (size_t i = 0; i < out.Length(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        // Characters are replaced in place, so the text keeps its length and the column widths
        // measured from it still hold.
        if (c < 0x20 || c == 0x7F) out[i] = ' ';
    }
    return out;
}

void PrintZones(const cZoneList& list, FILE* out) {
    struct Line {
        String name, where, comment;
        unsigned population;
    };
    std::vector<Line> lines;
    // Widths are measured over all lines before printing and then used as printf field widths; a
    // 12-byte name beside a 20-byte one gets 8 spaces of padding.
    int nameWidth = 0, whereWidth = 0;
    for (const auto& [name, at] : list.NameIndex()) {
        const ZoneDat& zone = list.Zones()[at];
        Line line{Printable(zone.name), FormatZoneAddress(zone.address) + String::Format(":%u", unsigned(zone.port)),
                  Printable(zone.comment), zone.population};
        nameWidth = std::max(nameWidth, int(line.name.Length()));
        whereWidth = std::max(whereWidth, int(line.where.Length()));
        lines.push_back(std::move(line));
    }
    for (const Line& line : lines) {
        std::fprintf(out, "%-*s  %-*s  %5u", nameWidth, line.name.c_str(), whereWidth, line.where.c_str(),
                     line.population);
        if (!line.comment.Empty()) std::fprintf(out, "  %s", line.comment.c_str());
        std::fputc('\n', out);
    }
}

}  // namespace

int RunZoneListCommand(const String& host, uint16_t port, int minPop, uint32_t timeoutMs, FILE* out, FILE* err) {
    String error;
    // The host is resolved once here, so the connection gets a numeric address.
    String address = Resolve(host, error);
    if (address.Empty()) {
        std::fprintf(err, "Cannot resolve directory server %s: %s\n", host.c_str(), error.c_str());
        return 1;
    }
    SystemClock clock;
    cCliZoneOwner owner(address, port, minPop);
    cSSDirConnection link(owner, clock, std::make_unique<cUDPSocket>());
    if (!link.Connect()) {
        std::fprintf(err, "Cannot open a UDP link to directory server %s:%u\n", host.c_str(), unsigned(port));
        return 1;
    }
    // Times are unsigned milliseconds; differences are taken by subtraction, which gives the right
    // elapsed time even across a wrap of the counter.
    uint32_t start = clock.NowMs();
    uint32_t nextTick = start + kTickMs;
    while (!owner.done) {
        // A negative descriptor is taken as a link that closed before the list ended.
        if (link.Descriptor() < 0) {
            std::fprintf(err, "Directory server %s:%u ended the link before sending the zone list\n", host.c_str(),
                         unsigned(port));
            return 1;
        }
        uint32_t now = clock.NowMs();
        uint32_t elapsed = now - start;
        if (elapsed >= timeoutMs) {
            std::fprintf(err, "No zone list from directory server %s:%u within %u ms\n", host.c_str(), unsigned(port),
                         unsigned(timeoutMs));
            return 1;
        }
        // Read as signed, so a tick already past due gives a negative distance and no wait instead
        // of a huge unsigned one.
        int32_t untilTick = int32_t(nextTick - now);
        uint32_t wait = untilTick > 0 ? uint32_t(untilTick) : 0;
        // poll never sleeps past the overall deadline; with 3 ms to the tick and 1 ms of the
        // timeout left, it waits 1 ms.
        wait = std::min(wait, timeoutMs - elapsed);
        pollfd pfd{link.Descriptor(), POLLIN, 0};
        // An error on the socket is passed to Poll as well as data.
        if (::poll(&pfd, 1, int(wait)) > 0 && (pfd.revents & (POLLIN | POLLERR))) link.Poll();
        now = clock.NowMs();
        // The signed comparison counts the tick as due once now has reached nextTick, even across
        // a wrap of the counter.
        if (int32_t(now - nextTick) >= 0) {
            link.Update();
            nextTick += kTickMs;
            // After a stall, tick on from now instead of catching up in a burst.
            if (int32_t(now - nextTick) >= 0) nextTick = now + kTickMs;
        }
    }
    PrintZones(owner.zones, out);
    // The count goes to err, so out holds only the zone lines.
    std::fprintf(err, "Zones listed by %s:%u: %zu\n", host.c_str(), unsigned(port), owner.zones.NameIndex().size());
    return 0;
}
