#pragma once
// A whole session in memory: the chat core (as the front ends drive it) and
// the test zone's host and zone, joined by in-memory datagram queues and
// stepped on one manual clock. What the zone saw is read from its event
// lines, exactly as the end-to-end tests read them from its output.
#include <deque>
#include <string>
#include <vector>

#include "EventLog.h"
#include "Host.h"
#include "Zone.h"
#include "support/ChatFixture.h"

class cRecordingLog : public cEventLog {
public:
    std::vector<std::string> lines;

    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    // The texts of the zone's "chat CLIENT kind=K target=T text=..." lines, in order.
    std::vector<std::string> ChatTexts() const {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind("chat ", 0) == 0) out.push_back(l.substr(l.find("text=") + 5));
        return out;
    }

protected:
    void Write(const std::string& line) override { lines.push_back(line); }
};

class cZoneSession {
public:
    static constexpr uint64_t kClientAddress = (uint64_t(0x7F000001) << 16) | 40000;

    explicit cZoneSession(cZoneOptions options = {})
        : host(clock, log, [this](uint64_t, const uint8_t* d, size_t n) { toClient.emplace_back(d, d + n); }),
          zone(host, std::move(options)), config(tmp.Dir()) {
        host.SetService(&zone);
        config.SetName("Tester");
        config.SetZoneIP("127.0.0.1");
        config.SetZonePort(5000);
        core = std::make_unique<cChatCore>(config, ui, clock, std::make_unique<cMemorySocket>(pipe), tmp.Dir(),
                                           cMachineInfo{});
        core->SetWallClock([] { return std::time_t(1700000000); });
    }
    ~cZoneSession() {
        core.reset();
        host.SetService(nullptr);
    }

    // Moves every datagram waiting in either direction to its reader, until
    // neither side has anything more to say.
    void Deliver() {
        for (int rounds = 0; rounds < 100 && (!pipe.toPeer.empty() || !toClient.empty()); ++rounds) {
            while (!pipe.toPeer.empty()) {
                Datagram d = std::move(pipe.toPeer.front());
                pipe.toPeer.pop_front();
                host.OnDatagram(kClientAddress, d.data(), d.size());
            }
            while (!toClient.empty()) {
                pipe.fromPeer.push_back(std::move(toClient.front()));
                toClient.pop_front();
                core->Poll();
            }
        }
    }
    // One 10 ms step of both sides.
    void Step() {
        clock.Advance(10);
        core->Update();
        host.Update();
        Deliver();
    }
    void RunFor(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 10) Step();
    }
    // Connects and runs until the client is in the arena (or a few seconds pass).
    bool EnterArena() {
        core->Connect();
        Deliver();
        for (int i = 0; i < 500 && !(core->OwnPlayerId() != kNoPlayer && core->Connection().InArena()); ++i) Step();
        return core->OwnPlayerId() != kNoPlayer && core->Connection().InArena();
    }

    cProgramDir tmp;
    ManualClock clock{1'000'000};
    cRecordingLog log;
    std::deque<Datagram> toClient;
    cHost host;
    cZone zone;
    cMemoryPipe pipe;
    cConfig config;
    cRecordingUI ui;
    std::unique_ptr<cChatCore> core;
};
