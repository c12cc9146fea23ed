#pragma once
// Time passing for a harness as the clients let it pass: they sleep until
// the target (a connection, a chat core) says in NextDueMs that Update has
// something to do, so here the clock goes to the tick at or after that time
// and Update runs there; the ticks between are skipped. A script of idle
// minutes then costs only the ticks at which something happens, and the
// wire sees what stepping every tick would show it (test_connection_jumps).
// Free of the test framework so the fuzz targets share it.
#include <cstdint>

#include "platform/Clock.h"

inline constexpr uint32_t kHarnessTickMs = 10;

// The clock lands on the tick at or after each due time, never between two
// ticks, and Update runs at the last tick whatever is due: work that Update
// does besides its jobs (a status check) happens by the end as it would.
// At most maxUpdates Updates run (a fuzz target's bound on the work of one
// input); once they are spent the remaining ticks pass on the clock alone,
// as when the clock jumps. Returns the Updates that ran.
template <typename Target>
uint32_t JumpTicks(ManualClock& clock, Target& target, uint32_t ticks, uint32_t maxUpdates = UINT32_MAX) {
    uint32_t updates = 0;
    while (ticks > 0) {
        if (updates == maxUpdates) {
            clock.Advance(ticks * kHarnessTickMs);
            break;
        }
        const int32_t wait = int32_t(target.NextDueMs() - clock.NowMs());
        uint32_t step = wait <= int32_t(kHarnessTickMs) ? 1u : (uint32_t(wait) + kHarnessTickMs - 1) / kHarnessTickMs;
        if (step > ticks) step = ticks;
        clock.Advance(step * kHarnessTickMs);
        target.Update();
        ++updates;
        ticks -= step;
    }
    return updates;
}
