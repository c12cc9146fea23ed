#pragma once
// A connected datagram endpoint. The zone and directory connections talk
// through this interface: the real one is a UDP socket, tests plug in an
// in-memory pipe.
#include <cstddef>
#include <cstdint>

#include "platform/String.h"

class cDatagramSocket {
public:
    // The largest datagram either side sends.
    static constexpr size_t kMaxDatagram = 520;

    virtual ~cDatagramSocket() = default;
    // Opens a fresh endpoint connected to host:port (closing any earlier
    // one); on failure LastError says why.
    virtual bool Open(const String& host, uint16_t port) = 0;
    virtual void Close() = 0;
    virtual void Send(const uint8_t* data, size_t n) = 0;
    // One waiting datagram into buffer (room for kMaxDatagram bytes): its
    // size, or 0 when none is waiting, on an error, or when it was longer
    // than kMaxDatagram.
    virtual size_t Receive(uint8_t* buffer) = 0;
    // Descriptor to watch for readability, -1 when there is none.
    virtual int Descriptor() const { return -1; }
    // Dotted address of the peer, for the status line.
    virtual String PeerAddress() const = 0;
    // Why the last Open failed, in words (the resolver's or the system's).
    virtual String LastError() const { return String(); }
};
