#pragma once
// The terminal client's session over the chat core.
#include "chat/ChatCore.h"
#include "cli/tui/Session.h"

class cCoreSession : public cCliSession {
public:
    explicit cCoreSession(cChatCore& core) : core_(core) {}

    bool RunClientCommand(const String& line, const String& selectedName) override;
    // Typed and pasted lines leave at the zone's pace.
    void SendChatLine(const String& line, const String& selectedName, bool echo) override {
        core_.QueueChatLine(line, selectedName, echo);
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

    size_t OutgoingWaiting() const override { return core_.OutgoingWaiting(); }
    size_t FlushOutgoing() override { return core_.FlushOutgoing(); }

    int Descriptor() override { return core_.Connection().Descriptor(); }
    void Poll() override { core_.Poll(); }
    void Tick() override { core_.Update(); }

private:
    cChatCore& core_;
    // The arena as the user last asked for it; the core does not say which
    // arena it is in.
    String arena_;
    bool arenaKnown_ = false;
};
