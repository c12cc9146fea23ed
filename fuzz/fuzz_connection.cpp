// The zone connection under a script of operations: datagrams from the zone
// (raw, or encrypted the way the zone would), reliable packets near the
// expected id, time steps with ticks, clock jumps, connects, disconnects,
// sends of any size, key responses and job switches. Every byte of input is a
// possible operation or payload; fuzz/make_corpus.py writes seeds in the same
// language, so keep the two in step.
//
// Rules checked after every operation: memory stays bounded (the reliable
// store and the reassembly accumulators have fixed limits), the reliable
// store never holds more than its window, the client never sends a datagram
// above 508 bytes, and the owner sees only what it should (FuzzOwner.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "FuzzScript.h"
#include "FuzzOwner.h"
#include "support/ConnectionFixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define MURMUR_FUZZ_HEAP_BOUND 1
#endif
#endif

namespace {

// Operation codes: the first byte of each step, modulo kOpCount.
enum Op : uint8_t {
    kInject,          // flags, length (u16 % 521), bytes: one datagram, then Poll
    kInjectReliable,  // delta, length (u8), bytes: reliable id = expected + delta - 8
    kTick,            // n: 1 + 8n ticks of 10 ms, the idle ones jumped over
    kJump,            // u16: the clock moves by 100 ms steps without a tick
    kSetClock,        // u32: the clock is set (wraps, goes backwards)
    kConnect,
    kDisconnect,      // flags: bit 0 quiet, bit 1 reconnect
    kSendReliable,    // type, u16 size % 503
    kSendPacket,      // type, u16 size % 4097
    kKeyResponse,     // u32 key, sent plain; the zone's cipher follows the client's
    kSwitch,          // b: job (b & 7) % 6, on when bit 3; bit 4 toggles in-arena
    kPositionValue,   // the position delay of the arena settings
    kPollNothing,     // a readiness with no datagram
    kFailOpen,        // b: the next Opens fail while bit 0
    kOpCount
};

// Time an input may pass in ticks, and the Updates those ticks may run. A
// minute brings round every job but the hourly reset (the silence check and
// the reconnect at 15 s, the sync at 20 s); more time only repeats resends,
// which took half of every input's work. Idle ticks cost nothing (they are
// jumped over), but a job due at every tick (a position period of 0) makes
// each one an Update; past the bound the ticks pass on the clock alone, as a
// jump does.
constexpr int kMaxTicksPerInput = 6'000;
constexpr uint32_t kMaxUpdatesPerInput = 500;
// Bytes the script's own sends may add up to. Four bytes of input ask for
// up to 4 KiB, and past a few streams more of them only add copies:
// further sends are cut to what is left, down to empty packets.
constexpr size_t kMaxSentBytesPerInput = 16u << 10;
// Datagrams the client may send in one input before the rest of the script
// is dropped: unacknowledged pieces are resent every second for as long as
// the script lets time pass, the same work over and over.
constexpr size_t kMaxDatagramsPerInput = 1000;
// Above the steady use of one input: the 16 MiB an incoming transfer may
// reach, the 4 MiB reliable store, and what the script's own sends queue.
constexpr size_t kHeapBound = 64u << 20;
constexpr size_t kStepsPerHeapCheck = 8;


void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_connection: %s\n", what);
    std::abort();
}

class cFuzzRun {
public:
    explicit cFuzzRun(cFuzzOwner& owner) : owner_(owner), link_(owner) {
        link_.pipe.keepSent = false;  // only their sizes are checked
        owner_.Attach(link_.conn);
    }

    void Step(cFuzzScript& s) {
        cSSConnection& conn = link_.conn;
        switch (s.U8() % kOpCount) {
            case kInject: {
                uint8_t flags = s.U8();
                link_.InjectBytes({}, s.View(s.U16() % (cDatagramSocket::kMaxDatagram + 1)), flags & 1);
                break;
            }
            case kInjectReliable: {
                uint32_t id = conn.Reliable().ExpectedId() + s.U8() - 8u;
                const core::cCorePacket header = core::ReliableHeader(id);
                link_.InjectBytes({header.Data(), header.Size()}, s.View(s.U8()), true);
                break;
            }
            case kTick: {
                int n = std::min(1 + 8 * s.U8(), kMaxTicksPerInput - ticks_);
                ticks_ += n;
                updates_ += link_.Jump(n, kMaxUpdatesPerInput - updates_);
                break;
            }
            case kJump: link_.clock.Advance(100u * s.U16()); break;
            case kSetClock: link_.clock.Set(s.U32()); break;
            case kConnect: conn.Connect(); break;
            case kDisconnect: {
                uint8_t flags = s.U8();
                conn.Disconnect(flags & 1 ? DisconnectNotice::Shown : DisconnectNotice::Quiet,
                                flags & 2 ? ThenReconnect::Yes : ThenReconnect::No);
                link_.ServerForget();
                break;
            }
            // Reliable sends stay within one datagram: a larger one is kept
            // whole and split again on every resend, and a script with no
            // ACKs would spend its time there rather than in the receive path.
            case kSendReliable: {
                uint8_t type = s.U8();
                conn.SendReliable(Patterned(type, SendSize(s.U16() % 503)));
                break;
            }
            case kSendPacket: {
                uint8_t type = s.U8();
                FillPatterned(scratch_, type, SendSize(s.U16() % 4097));
                conn.SendPacket(scratch_);
                break;
            }
            case kKeyResponse: {
                // The zone's cipher follows the client's: a response the
                // client does not take (its link is up already) leaves both
                // as they were. A copy costs less than expanding the key again.
                uint32_t key = s.U32();
                const bool awaiting = !conn.KeyExchanged();
                const core::cCorePacket response = core::KeyResponse(key);
                link_.InjectBytes({}, {response.Data(), response.Size()}, false);
                if (awaiting && conn.KeyExchanged()) link_.server = conn.Link().Cipher();
                break;
            }
            case kSwitch: {
                uint8_t b = s.U8();
                conn.SwitchJob(cSSConnection::JobIndex((b & 7) % cSSConnection::kJobCount), b & 8);
                if (b & 16) conn.SetInArena(!conn.InArena());
                break;
            }
            case kPositionValue: {
                uint16_t v = s.U16();
                conn.SetPositionPeriod(4 * int32_t(int16_t(v)));
                break;
            }
            case kPollNothing: conn.Poll(); break;
            case kFailOpen: link_.pipe.failOpen = s.U8() & 1; break;
        }
        Check();
    }

    bool Spent() const { return link_.pipe.sentCount >= kMaxDatagramsPerInput; }

private:
    size_t SendSize(size_t asked) {
        const size_t n = std::min(asked, sendBudget_);
        sendBudget_ -= n;
        return n;
    }

    void Check() {
        if (link_.pipe.largestSent > 508) Fail("a datagram above 508 bytes was sent");
        if (link_.conn.Reliable().StoredCount() > cSSReliable::kMaxAhead) Fail("reliable store beyond its window");
        owner_.CheckInvariants();
    }

    cFuzzOwner& owner_;
    cLinkHarness link_;
    cSSPacket scratch_;  // what the script sends unreliably, its storage reused
    int ticks_ = 0;
    uint32_t updates_ = 0;
    size_t sendBudget_ = kMaxSentBytesPerInput;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef MURMUR_FUZZ_HEAP_BOUND
    const size_t heapBefore = __sanitizer_get_current_allocated_bytes();
#endif
    {
        std::unique_ptr<cFuzzOwner> owner = MakeFuzzOwner();
        cFuzzRun run(*owner);
        cFuzzScript script(data, size);
        for (size_t steps = 1; !script.Done() && !run.Spent(); ++steps) {
            run.Step(script);
#ifdef MURMUR_FUZZ_HEAP_BOUND
            // Reading the heap's size walks every thread's counters. Growth
            // without end stays, so a look every few steps finds it as well.
            if (steps % kStepsPerHeapCheck == 0 && __sanitizer_get_current_allocated_bytes() > heapBefore + kHeapBound)
                Fail("heap grew past its bound");
#endif
        }
    }
    return 0;
}
