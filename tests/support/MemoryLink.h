#pragma once
// In-memory datagram pipes for deterministic protocol tests: a socket whose
// datagrams land in a queue the test (or a peer) reads, and a queue it
// receives from.
#include <cstdint>
#include <deque>
#include <vector>

#include "net/SSPacket.h"
#include "platform/DatagramSocket.h"

using Datagram = std::vector<uint8_t>;

struct cMemoryPipe {
    // An empty datagram, with the storage of one already read when there is one.
    Datagram TakeSpare() {
        if (spare.empty()) return Datagram();
        Datagram d = std::move(spare.back());
        spare.pop_back();
        return d;
    }

    std::deque<Datagram> toPeer;    // what the socket sent
    std::deque<Datagram> fromPeer;  // what the socket will receive
    int opens = 0;                  // how many times Open was called
    int closes = 0;
    bool open = false;
    bool failOpen = false;          // make the next Open fail
    // Off, what the socket sends is only counted and measured, not kept: a
    // fuzz target that never reads it is spared thousands of copies.
    bool keepSent = true;
    size_t sentCount = 0;
    size_t largestSent = 0;
    // Datagrams the socket has read, emptied with their storage kept, for a
    // harness that injects thousands to fill again (TakeSpare).
    std::vector<Datagram> spare;
    String host;
    uint16_t port = 0;
};

class cMemorySocket : public cDatagramSocket {
public:
    explicit cMemorySocket(cMemoryPipe& pipe) : pipe_(pipe) {}
    bool Open(const String& host, uint16_t port) override {
        if (pipe_.failOpen) return false;
        ++pipe_.opens;
        pipe_.open = true;
        pipe_.host = host;
        pipe_.port = port;
        return true;
    }
    void Close() override {
        if (pipe_.open) ++pipe_.closes;
        pipe_.open = false;
    }
    void Send(const uint8_t* data, size_t n) override {
        if (!pipe_.open) return;
        ++pipe_.sentCount;
        if (n > pipe_.largestSent) pipe_.largestSent = n;
        if (pipe_.keepSent) pipe_.toPeer.emplace_back(data, data + n);
    }
    size_t Receive(uint8_t* buffer) override {
        if (pipe_.fromPeer.empty()) return 0;
        Datagram d = std::move(pipe_.fromPeer.front());
        pipe_.fromPeer.pop_front();
        const size_t n = d.size();
        if (n <= kMaxDatagram) std::copy(d.begin(), d.end(), buffer);
        if (pipe_.spare.size() < kMaxSpare) {
            d.clear();
            pipe_.spare.push_back(std::move(d));
        }
        return n <= kMaxDatagram ? n : 0;
    }
    String LastError() const override { return pipe_.failOpen ? String("refused by the test") : String(); }
    String PeerAddress() const override { return pipe_.host; }

private:
    static constexpr size_t kMaxSpare = 4;
    cMemoryPipe& pipe_;
};
