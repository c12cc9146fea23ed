#pragma once
// The terminal client's session over the chat core.
#include "chat/ChatCore.h"
#include "cli/tui/Session.h"

class cCoreSession : public cCliSession {
public:
    explicit cCoreSession(cChatCore& core) : core_(core) {}

    bool RunClientCommand(const String& line, const String& selectedName) override;
    void SendChatLine(const String& line, const String& selectedName, bool echo) override {
        core_.SendChatLine(line, selectedName, echo);
    }

    const cLineStore& Lines() const override { return core_.Lines(); }
    void Say(const String& line) override { core_.ShowChat(line, kClient, kNoPlayer); }
    uint32_t SlotColour(int slot) const override { return core_.Config().Color(slot); }

    cStatusFacts Facts() const override;
    std::vector<String> PlayerNames() const override;
    String OwnName() const override;
    String FindPlayer(const String& name) const override;

    void Connect() override;
    void Disconnect() override { core_.Disconnect(); }
    void Leave() override;
    void GetFile(const String& path) override { core_.GetFile(path); }
    void PutFile(const String& path) override { core_.PutFile(path); }

    // Hook: once the core paces what goes out, these two report and drop its
    // queue (core_.OutgoingWaiting(), core_.FlushOutgoing()); until then the
    // session's defaults say nothing waits.

    int Descriptor() override { return core_.Connection().Socket().Descriptor(); }
    void Poll() override { core_.Poll(); }
    void Tick() override { core_.Tick(); }

private:
    cChatCore& core_;
    // The arena as the user last asked for it; the core does not say which
    // arena it is in.
    String arena_;
    bool arenaKnown_ = false;
};
