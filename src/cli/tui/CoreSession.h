/*
 * cCoreSession adapts a cSession to the cCliSession interface the terminal front end drives.
 * Almost every override forwards to a single cSession call. Facts, OwnName, FindPlayer and Leave
 * are defined in the .cpp instead. The session is held by reference and not owned, so it must
 * outlive this object. Poll maps to OnReadable and belongs after Descriptor has polled readable,
 * while Update and MsUntilDue carry the session's timed work.
 */
#pragma once
// The terminal client's session over the chat session (cSession): the few
// things it shows and asks, in its own terms.
#include "chat/Session.h"
#include "cli/tui/Session.h"

class cCoreSession : public cCliSession {
public:
    explicit cCoreSession(cSession& session) : session_(session) {}

    // The session's answer is returned unchanged.
    bool RunClientCommand(const String& line, const String& selectedName) override {
        return session_.RunClientCommand(line, selectedName);
    }
    // Typed and pasted lines leave at the zone's pace.
    void QueueChatLine(const String& line, const String& selectedName, bool echo) override {
        session_.QueueChatLine(line, selectedName, echo);
    }

    const cLineStore& Lines() const override { return session_.Lines(); }
    void Say(const String& line) override { session_.ShowClientLine(line); }
    uint32_t SlotColour(int slot) const override { return session_.SlotColour(slot); }

    cStatusFacts Facts() const override;
    std::vector<String> PlayerNames() const override { return session_.CompletionNames(); }
    String OwnName() const override;
    String FindPlayer(const String& name) const override;

    void Connect() override { session_.Connect(); }
    void Disconnect() override { session_.Disconnect(); }
    void Leave() override;
    void GetFile(const String& path) override { session_.GetFile(path); }
    void PutFile(const String& path) override { session_.PutFile(path); }
    size_t OutgoingWaiting() const override { return session_.OutgoingWaiting(); }
    size_t FlushOutgoing() override { return session_.FlushOutgoing(); }

    int Descriptor() override { return session_.Descriptor(); }
    void Poll() override { session_.OnReadable(); }
    uint32_t MsUntilDue() override { return session_.MsUntilDue(); }
    void Update() override { session_.Update(); }

private:
    // Not owned: the caller keeps the cSession alive.
    cSession& session_;
};
