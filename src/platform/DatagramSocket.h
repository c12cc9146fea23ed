#pragma once
// A connected datagram endpoint. The zone and directory connections talk
// through this interface: the real one is a UDP socket, tests plug in an
// in-memory pipe.
#include <cstddef>
#include <cstdint>

#include "platform/String.h"

class cSSPacket;

class cDatagramSocket {
public:
    static constexpr int kMaxDatagram = 520;

    virtual ~cDatagramSocket() = default;
    // Opens a fresh endpoint connected to host:port (closing any earlier one).
    virtual bool Open(const String& host, uint16_t port) = 0;
    virtual void Close() = 0;
    virtual void Send(const uint8_t* data, size_t n) = 0;
    // One datagram into packet; 0 (packet unchanged) when none is waiting or on error.
    virtual int Receive(cSSPacket& packet) = 0;
    // Descriptor to watch for readability, -1 when there is none.
    virtual int Descriptor() const { return -1; }
    // Dotted address of the peer, for the status line.
    virtual String PeerAddress() const = 0;
};
