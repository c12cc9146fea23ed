#pragma once
// The layer above the zone connection while it is fuzzed. Today a checking
// stub; the game layer plugs in by deriving from cFuzzOwner (forwarding to
// its real handlers) and returning it from MakeFuzzOwner, so the same scripts
// then reach every game handler.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>

#include "net/SSConnection.h"

class cFuzzOwner : public cSSConnectionOwner {
public:
    // Called once the connection exists (the connection needs its owner
    // first, the game layer needs the connection to send).
    virtual void Attach(cSSConnection& conn) { conn_ = &conn; }
    // Called after every operation of the script; aborts on a broken rule.
    virtual void CheckInvariants() const {}

protected:
    static void Fail(const char* what) {
        std::fprintf(stderr, "fuzz owner: %s\n", what);
        std::abort();
    }
    cSSConnection* conn_ = nullptr;
};

// Checks what the connection hands up: only game types that have a handler,
// never an empty packet, and only the connection's own status lines.
class cCheckingOwner : public cFuzzOwner {
public:
    void ShowStatus(const String& line) override {
        static const char* const kKnown[] = {
            "Connection Failed, Winsock Error.",
            "Disconnecting...",
            "Disconnected by Server.. ReConnecting...",
            "WARNING: No Data for 15 Seconds.. ReConnecting...",
            "Incoming transfer larger than 16 MiB dropped.",
        };
        static const char* const kKnownStarts[] = {"Connecting to IP:( ", "Could not connect to ", "No answer from "};
        for (const char* known : kKnown)
            if (line == known) return;
        for (const char* start : kKnownStarts)
            if (line.StartsWith(start)) return;
        Fail("unexpected status line");
    }
    void ShowIncomingTransfer(const cSSPacket& soFar, uint32_t total) override {
        if (total > (16u << 20) || soFar.Size() > (16u << 20)) Fail("progress of a transfer past the reassembly bound");
    }
    void OnKeyExchanged() override {}
    void OnLinkEnded() override {}
    void OnGamePacket(const cSSPacket& packet) override {
        uint8_t type = packet.GetU8(0);
        if (packet.Empty() || type == 0 || type > 50) Fail("game packet of a type without a handler");
        for (uint8_t dropped : {17, 21, 23, 26, 38, 45})
            if (type == dropped) Fail("game packet of a dropped type");
    }
    void OnPositionDue() override {}
};

inline std::unique_ptr<cFuzzOwner> MakeFuzzOwner() { return std::make_unique<cCheckingOwner>(); }
