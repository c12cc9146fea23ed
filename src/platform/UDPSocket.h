/*
 * Implements cDatagramSocket over a POSIX descriptor. The object owns fd_ and closes it on
 * destruction and at each new Open. Copying is disabled, since two copies would close the same
 * descriptor. Descriptor returns -1 while the socket is closed.
 */
#pragma once
// POSIX UDP socket: connected, non-blocking, readiness through its descriptor.
#include "platform/DatagramSocket.h"

class cUDPSocket : public cDatagramSocket {
public:
    cUDPSocket() = default;
    ~cUDPSocket() override { Close(); }
    cUDPSocket(const cUDPSocket&) = delete;
    cUDPSocket& operator=(const cUDPSocket&) = delete;

    bool Open(const String& host, uint16_t port) override;
    void Close() override;
    void Send(const uint8_t* data, size_t n) override;
    size_t Receive(uint8_t* buffer) override;
    int Descriptor() const override { return fd_; }
    String PeerAddress() const override { return peer_; }
    String LastError() const override { return error_; }

private:
    int fd_ = -1;
    String peer_;
    String error_;
};
