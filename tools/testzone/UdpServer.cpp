/*
 * Wraps one non-blocking IPv4 UDP socket bound to the loopback address. Bind must succeed before
 * SendTo or ReadWaiting are used: it creates the socket, binds it and reads back the port actually
 * bound. SendTo and ReadWaiting convert between sockaddr_in and the packed number (address << 16 |
 * port) that the zone passes around. The destructor closes the descriptor only if Bind got as far
 * as creating it.
 */
#include "UdpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

cUdpServer::~cUdpServer() {
    if (fd_ >= 0) ::close(fd_);
}

bool cUdpServer::Bind(uint16_t port, std::string& error) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error = "bind 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    socklen_t len = sizeof addr;
    // Read back after bind because port 0 lets the kernel pick one, and Port() must report the
    // real number.
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        error = std::string("getsockname: ") + std::strerror(errno);
        return false;
    }
    port_ = ntohs(addr.sin_port);
    return true;
}

void cUdpServer::SendTo(uint64_t address, const uint8_t* data, size_t size) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Unpacks the number built in ReadWaiting: the top bits hold the IPv4 address and the low 16
    // bits hold the port.
    addr.sin_addr.s_addr = htonl(uint32_t(address >> 16));
    addr.sin_port = htons(uint16_t(address));
    // A full socket buffer loses the datagram, as the network may; the
    // reliable layer sends it again.
    (void)::sendto(fd_, data, size, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
}

size_t cUdpServer::ReadWaiting(const std::function<void(uint64_t, const uint8_t*, size_t)>& fn, size_t max) {
    size_t count = 0;
    uint8_t buf[1024];
    while (count < max) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        // MSG_TRUNC makes recvfrom report a datagram's full length even beyond the 1024-byte
        // buffer, so the 520-byte test below catches oversized datagrams. Each datagram read,
        // dropped or not, counts toward max.
        ssize_t n = ::recvfrom(fd_, buf, sizeof buf, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) break;
        ++count;
        if (n == 0 || n > 520 || from.sin_family != AF_INET) continue;
        uint64_t address = uint64_t(ntohl(from.sin_addr.s_addr)) << 16 | ntohs(from.sin_port);
        fn(address, buf, size_t(n));
    }
    return count;
}
