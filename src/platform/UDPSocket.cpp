#include "platform/UDPSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "net/SSPacket.h"

bool cUDPSocket::Open(const String& host, uint16_t port) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
    sockaddr_in addr{};
    std::memcpy(&addr, res->ai_addr, sizeof addr);
    freeaddrinfo(res);
    addr.sin_port = htons(port);

    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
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
    if (fd_ >= 0) (void)::send(fd_, data, n, 0);
}

int cUDPSocket::Receive(cSSPacket& packet) {
    if (fd_ < 0) return 0;
    uint8_t buf[kMaxDatagram];
    // MSG_TRUNC reports the real length, so a datagram longer than the
    // buffer counts as an error, as the protocol expects.
    ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_TRUNC);
    if (n <= 0 || n > static_cast<ssize_t>(sizeof buf)) return 0;
    packet.Assign(buf, static_cast<size_t>(n));
    return static_cast<int>(n);
}
