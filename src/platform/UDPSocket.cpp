/*
 * Opens an IPv4 UDP socket connected to one resolved peer, so Send and Receive exchange datagrams
 * only with that peer and never name an address. On failure, error_ holds a readable message and
 * the socket stays closed.
 */
#include "platform/UDPSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool cUDPSocket::Open(const String& host, uint16_t port) {
    Close();
    error_.Clear();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* res = nullptr;
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &res);
    if (rc != 0 || !res) {
        error_ = rc == EAI_SYSTEM ? String(std::strerror(errno)) : String(gai_strerror(rc));
        return false;
    }
    sockaddr_in addr{};
    // Only the first address that getaddrinfo returns is used.
    std::memcpy(&addr, res->ai_addr, sizeof addr);
    freeaddrinfo(res);
    addr.sin_port = htons(port);

    // The socket is non-blocking, so Receive returns 0 at once when nothing is waiting.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    peer_ = text;
    fd_ = fd;
    return true;
}

void cUDPSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void cUDPSocket::Send(const uint8_t* data, size_t n) {
    // A closed socket sends nothing, and errors from send are ignored.
    if (fd_ >= 0) (void)::send(fd_, data, n, 0);
}

// buffer must hold kMaxDatagram bytes. An empty datagram, an error and no data all return 0.
size_t cUDPSocket::Receive(uint8_t* buffer) {
    if (fd_ < 0) return 0;
    // MSG_TRUNC reports the real length, so a datagram longer than the
    // buffer counts as an error, as the protocol expects.
    ssize_t n = ::recv(fd_, buffer, kMaxDatagram, MSG_TRUNC);
    if (n <= 0 || n > static_cast<ssize_t>(kMaxDatagram)) return 0;
    return static_cast<size_t>(n);
}
