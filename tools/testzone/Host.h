#pragma once
// The clients of one server socket: a link per client address, created by
// a key request, removed when the client disconnects, falls silent, stops
// acknowledging, or is kicked. The host turns link events into event lines
// and hands game packets to its service (the zone or the directory). It
// also runs the commands that script the transport: raw sends, dropped
// datagrams, silence and disconnects.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EventLog.h"
#include "ServerLink.h"

struct cClient {
    uint32_t number = 0;   // 1, 2, ... in order of arrival; never reused
    uint64_t address = 0;  // IPv4 address << 16 | port
    std::unique_ptr<cServerLink> link;
    const char* goneReason = nullptr;  // set once the client is to be removed
};

class cService {
public:
    virtual ~cService() = default;
    // A key exchange started a session (also a new one on the same client).
    virtual void OnSession(cClient&) {}
    virtual void OnPacket(cClient& client, const cSSPacket& packet) = 0;
    // The client is about to be removed.
    virtual void OnGone(cClient&) {}
    // words[0] is the command; true when the service knew it.
    virtual bool RunCommand(const std::vector<std::string>& words, const std::string& line) = 0;
    // Runs what is due; NextDueMs says when that is next.
    virtual void Update() {}
    virtual uint32_t NextDueMs(uint32_t nowMs) const { return nowMs + 1000; }
};

class cHost : public cServerLinkEvents {
public:
    using OutFn = std::function<void(uint64_t address, const uint8_t* data, size_t size)>;
    // Each client may hold two reassembly buffers of up to 16 MiB; this keeps
    // the worst case of a flood of bogus clients within a test machine.
    static constexpr size_t kMaxClients = 64;

    cHost(const Clock& clock, cEventLog& log, OutFn out);
    void SetService(cService* service) { service_ = service; }
    // Clients silent for longer are dropped; 0 = never.
    void SetTimeoutMs(uint32_t ms) { timeoutMs_ = ms; }

    void OnDatagram(uint64_t address, const uint8_t* data, size_t size);
    // Runs what is due on every link and in the service.
    void Update();
    // When Update is next worth a call (clock milliseconds).
    uint32_t NextDueMs() const;
    // Host commands first, then the service's; unknown ones print an error line.
    void RunCommand(const std::string& line);

    cClient* Find(uint32_t number);
    // Live clients in order of arrival.
    std::vector<cClient*> Clients();
    // Sends 0x00 0x07 and removes the client.
    void Kick(cClient& client);
    const Clock& GetClock() const { return clock_; }
    cEventLog& Log() { return log_; }

    // cServerLinkEvents
    void OnKeyExchange(cServerLink& link, uint32_t clientKey, uint32_t key) override;
    void OnGamePacket(cServerLink& link, const cSSPacket& packet) override;
    void OnReliableDelivered(cServerLink& link, uint32_t id, size_t size) override;
    void OnSyncRequest(cServerLink& link) override;
    void OnTransfer(cServerLink& link, const char* via, size_t size) override;
    void OnTransferDropped(cServerLink& link) override;
    void OnPeerDisconnect(cServerLink& link) override;

private:
    bool RunHostCommand(const std::vector<std::string>& words, const std::string& line);
    void Reap();

    const Clock& clock_;
    cEventLog& log_;
    OutFn out_;
    cService* service_ = nullptr;
    uint32_t timeoutMs_ = 120000;
    uint32_t nextNumber_ = 1;
    uint32_t dropNext_ = 0;
    bool silent_ = false;
    bool fullReported_ = false;
    std::map<uint32_t, std::unique_ptr<cClient>> clients_;
    std::map<uint64_t, uint32_t> byAddress_;
};
