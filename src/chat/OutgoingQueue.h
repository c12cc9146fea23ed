#pragma once
// Typed and pasted chat lines leave at a pace a zone accepts. Zones shut a
// player up for flooding at about ten lines a second, so a short burst goes
// at once and the rest follows at a steady rate well below that. The queue
// is bounded; the user can see it and empty it.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/String.h"

class cOutgoingQueue {
public:
    // Lines that may leave back to back.
    static constexpr uint32_t kBurst = 4;
    // Then one line per interval: 2.5 lines a second.
    static constexpr uint32_t kIntervalMs = 400;
    // Lines that may wait; more are dropped.
    static constexpr size_t kMaxWaiting = 1000;

    struct Item {
        String line;
        String selectedName;
        bool echo = true;
    };

    // Queues a line; false when kMaxWaiting lines already wait (it is dropped).
    bool Push(Item item);
    // The next line if one waits and the pace allows it now.
    bool TakeDue(uint32_t nowMs, Item& out);
    // Milliseconds until the next waiting line may leave: 0 when one may
    // leave now, -1 when none waits.
    int64_t MsUntilDue(uint32_t nowMs) const;
    size_t Waiting() const { return items_.size(); }
    // Drops every waiting line; returns how many.
    size_t Clear();

private:
    std::deque<Item> items_;
    // The pace as a virtual clock: each line moves it kIntervalMs on from
    // max(it, now); a line may leave while it is at most (kBurst - 1)
    // intervals ahead of now.
    uint32_t paceMs_ = 0;
    bool paced_ = false;  // paceMs_ holds a time
};
