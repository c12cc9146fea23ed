#pragma once
// The server socket: UDP bound to 127.0.0.1, non-blocking. Client
// addresses travel as one number, IPv4 address << 16 | port.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class cUdpServer {
public:
    cUdpServer() = default;
    ~cUdpServer();
    cUdpServer(const cUdpServer&) = delete;
    cUdpServer& operator=(const cUdpServer&) = delete;

    // port 0 takes a free one; Port() tells which.
    bool Bind(uint16_t port, std::string& error);
    uint16_t Port() const { return port_; }
    int Descriptor() const { return fd_; }

    void SendTo(uint64_t address, const uint8_t* data, size_t size);
    // Hands up to max waiting datagrams to fn; longer than 520 bytes are dropped.
    size_t ReadWaiting(const std::function<void(uint64_t, const uint8_t*, size_t)>& fn, size_t max);

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};
