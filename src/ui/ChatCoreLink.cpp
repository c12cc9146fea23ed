/*
 * Connects the user interface to the chat core. cChatCoreLink builds a cChatCore from a system
 * clock, this machine's facts and a new UDP socket. It then forwards each cUICore call to the
 * core, either unchanged or with fixed arguments. The interface sees only cUICore, through
 * MakeChatCore.
 */
#include <memory>

#include "chat/ChatCore.h"
#include "platform/Clock.h"
#include "platform/MachineInfo.h"
#include "platform/UDPSocket.h"
#include "ui/UICore.h"

namespace {

class cChatCoreLink : public cUICore {
public:
    // The machine facts are read once, when the link is created.
    cChatCoreLink(cConfig& config, cChatUI& ui, const String& directory)
        : machine_(cMachineInfo::Local()),
          core_(config, ui, clock_, std::make_unique<cUDPSocket>(), directory, machine_) {}

    void Connect() override { core_.Connect(); }
    void Disconnect() override { core_.Disconnect(); }
    void Update() override { core_.Update(); }
    void Poll() override { core_.Poll(); }
    // Returns the descriptor of the core's connection, so the interface can watch it for
    // readiness.
    int SocketDescriptor() override { return core_.Connection().Descriptor(); }
    void AddLine(const String& text, uint16_t kind, bool newLine) override { core_.AddLine(text, kind, newLine); }
    // The line is shown as a client line with no player attached.
    void ShowClientLine(const String& text) override { core_.ShowChat(text, kClient, kNoPlayer); }
    void SubmitLine(const String& line, const String& selectedName) override { core_.SubmitLine(line, selectedName); }
    bool RunClientCommand(const String& line, const String& selectedName) override {
        return core_.RunClientCommand(line, selectedName);
    }
    void SendChatLine(const String& line, const String& selectedName, bool echo) override {
        core_.QueueChatLine(line, selectedName, echo);
    }
    void FlushOutgoing() override { core_.FlushOutgoing(); }
    void GetFile(const String& path) override { core_.GetFile(path); }
    void PutFile(const String& path) override { core_.PutFile(path); }
    void ToggleTempIgnore(const String& name) override { core_.ToggleTempIgnore(name); }
    void TogglePermIgnore(const String& name) override { core_.TogglePermIgnore(name); }
    const USERDATA* PlayerByName(const String& name) const override { return core_.PlayerByName(name); }
    const cLineStore& Lines() const override { return core_.Lines(); }

private:
    // Declared before the core, which keeps references to both.
    SystemClock clock_;
    cMachineInfo machine_;
    cChatCore core_;
};

}  // namespace

// The concrete class stays in the anonymous namespace, and callers own the result through the
// unique_ptr.
std::unique_ptr<cUICore> MakeChatCore(cConfig& config, cChatUI& ui, const String& directory) {
    return std::make_unique<cChatCoreLink>(config, ui, directory);
}
