#pragma once
// Milliseconds, unsigned 32-bit, wrapping. The protocol core reads time only
// through this interface so tests can step it by hand.
#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t NowMs() const = 0;
    // Protocol time: hundredths of a second.
    uint32_t Hundredths() const { return NowMs() / 10; }
};

// The monotonic clock of the machine.
class SystemClock : public Clock {
public:
    uint32_t NowMs() const override;
};

// A clock that moves only when told: every timer, resend and reconnect in a
// test is exact and instant.
class ManualClock : public Clock {
public:
    explicit ManualClock(uint32_t start = 0) : now_(start) {}
    uint32_t NowMs() const override { return now_; }
    void Advance(uint32_t ms) { now_ += ms; }
    void Set(uint32_t ms) { now_ = ms; }

private:
    uint32_t now_;
};
