#pragma once
// A chat core wired to a recording front end, a manual clock and an
// in-memory socket, in a fresh program directory: the zone side of every
// test is played by hand through Inject/SentGamePackets.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chat/ChatCore.h"
#include "config/Config.h"
#include "net/SSCipher.h"
#include "net/SSCorePackets.h"
#include "platform/Clock.h"
#include "support/MemoryLink.h"
#include "support/TempDir.h"

struct cAppended {
    String text;
    uint32_t colour;
    uint16_t kind;
    bool newLine;
};

class cRecordingUI : public cSessionEvents {
public:
    void AppendText(const String& text, uint32_t colour, uint16_t kind, bool newLine) override {
        appended.push_back({text, colour, kind, newLine});
        if (newLine || viewLines.empty()) viewLines.push_back({text, colour, kind, newLine});
        else { viewLines.back().text.Append(text); viewLines.back().colour = colour; }
    }
    void AddReplyTarget(const String& t) override { replyTargets.push_back(t); }
    bool IsActive() const override { return active; }
    void Flash() override { ++flashes; }
    void ListAddPlayer(const String& n, uint16_t f, bool s) override {
        listOps.push_back(String::Format("add %s %u %d", n.c_str(), unsigned(f), int(s)));
    }
    void ListRemovePlayer(const String& n) override { listOps.push_back(String::Format("remove %s", n.c_str())); }
    void ListChangeFreq(const String& n, uint16_t f) override {
        listOps.push_back(String::Format("freq %s %u", n.c_str(), unsigned(f)));
    }
    void ListSetIcon(const String& n, bool s) override { listOps.push_back(String::Format("icon %s %d", n.c_str(), int(s))); }
    void ListSetOwnPlayer(const String& n, uint16_t f) override {
        listOps.push_back(String::Format("own %s %u", n.c_str(), unsigned(f)));
    }
    void ListClear() override { listOps.push_back("clear"); }
    void ListSetTitle(const String& t) override { title = t; }
    void ShowTransfer(const String& t, uint32_t p, uint32_t r) override {
        transfers.push_back(String::Format("%s|%u|%u", t.c_str(), p, r));
    }
    void HideTransfer() override { ++hides; }
    void ShowOutgoingWaiting(size_t n) override { waiting.push_back(n); }
    void StatusChanged() override { ++statusChanges; }
    bool AskRegistration(cRegistrationForm& form) override {
        ++registrationAsked;
        if (!registrationSubmit) return false;
        form = registration;
        return true;
    }

    // Texts of every appended piece, in order.
    std::vector<String> Texts() const {
        std::vector<String> out;
        for (const auto& a : appended) out.push_back(a.text);
        return out;
    }
    void Reset() { appended.clear(); replyTargets.clear(); listOps.clear(); transfers.clear(); flashes = 0; }

    std::vector<cAppended> appended;
    std::vector<cAppended> viewLines;
    std::vector<String> replyTargets;
    std::vector<String> listOps;
    std::vector<String> transfers;
    std::vector<size_t> waiting;
    String title;
    bool active = true;
    int flashes = 0;
    int statusChanges = 0;
    int hides = 0;
    int registrationAsked = 0;
    bool registrationSubmit = false;
    cRegistrationForm registration;
};

// A temporary program directory laid out as the clients lay out theirs:
// Maps/ and Logs/ are there from the start.
struct cProgramDir : cTempDir {
    cProgramDir() {
        Subdir("Maps");
        Subdir("Logs");
    }
};

class ChatFixture : public ::testing::Test {
protected:
    ChatFixture() : config(tmp.Dir()) {
        config.SetName("Tester");
        config.SetZoneIP("127.0.0.1");
        config.SetZonePort(5000);
        machine.volumeSerial = 0x12345678;
        machine.timeZoneBias = -60;
        machine.processorType = 8664;
        machine.owner = "Owner Name";
        core = std::make_unique<cChatCore>(config, ui, clock, std::make_unique<cMemorySocket>(pipe), tmp.Dir(),
                                           machine);
        core->SetWallClock([] { return std::time_t(1700000000); });
    }

    cSSConnection& Conn() { return core->Connection(); }

    // Connect and answer the key request with key; the login goes out.
    void Establish(uint32_t key = 0x1234567) {
        core->Connect();
        serverCipher = cSSCipher();
        serverOutId = 0;
        Feed(core::KeyResponse(key));
        serverCipher.InitCipher(key);
    }

    // The zone accepts the login (code 0): game packets count from here on.
    // What the answer shows and sends is cleared.
    void LogIn() {
        cSSPacket response(36);
        response.SetU8(0x0A, 0);
        GameReliable(response);
        SentDatagrams();
        ui.Reset();
    }

    // One datagram from the zone, encrypted as the zone would.
    void Feed(const cSSPacket& datagram) {
        cSSPacket d = datagram;
        serverCipher.Encrypt(d);
        pipe.fromPeer.emplace_back(d.Bytes());
        core->Poll();
    }
    // A game packet from the zone, unreliable.
    void Game(const cSSPacket& packet) { Feed(packet); }
    // A game packet from the zone inside the next reliable id.
    void GameReliable(const cSSPacket& packet) { Feed(core::Reliable(serverOutId++, packet)); }

    // Every datagram the client sent since the last call, decrypted.
    std::vector<cSSPacket> SentDatagrams() {
        std::vector<cSSPacket> out;
        while (!pipe.toPeer.empty()) {
            cSSPacket d(pipe.toPeer.front().data(), pipe.toPeer.front().size());
            pipe.toPeer.pop_front();
            serverCipher.Decrypt(d);
            out.push_back(d);
        }
        return out;
    }

    // The game packets among them, with reliable headers, chunks and
    // stream pieces taken apart (ACKs and other core packets skipped).
    std::vector<cSSPacket> SentGame() {
        std::vector<cSSPacket> out;
        for (cSSPacket& d : SentDatagrams()) Unwrap(d, out);
        return out;
    }

    void Unwrap(const cSSPacket& p, std::vector<cSSPacket>& out) {
        if (p.Empty()) return;
        if (p.GetU8(0) != 0x00) {
            out.push_back(p);
            return;
        }
        uint8_t sub = p.GetU8(1);
        cSSPacket whole;
        if (sub == 0x03) Unwrap(p.SubPacket(6, 0), out);
        else if ((sub == 0x08 || sub == 0x09) && chunks.Add(p, whole) == ReassemblyResult::Complete) Unwrap(whole, out);
        else if (sub == 0x0A && streams.Add(p, whole) == ReassemblyResult::Complete) Unwrap(whole, out);
    }

    // Runs the tick n times, 10 ms apart.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(10);
            core->Update();
        }
    }

    // A 64-byte player entering record.
    static cSSPacket PlayerRecord(uint16_t id, const char* name, uint16_t freq = 0, uint8_t ship = 8,
                                  const char* squad = "", uint32_t a = 0, uint32_t b = 0, uint16_t wins = 0,
                                  uint16_t losses = 0) {
        cSSPacket p(64);
        p.SetU8(0x03, 0);
        p.SetU8(ship, 1);
        p.SetString(name, 3, 20);
        p.SetString(squad, 23, 20);
        p.SetU32(a, 43);
        p.SetU32(b, 47);
        p.SetU16(id, 51);
        p.SetU16(freq, 53);
        p.SetU16(wins, 55);
        p.SetU16(losses, 57);
        return p;
    }

    static cSSPacket ChatFromZone(uint8_t kind, uint16_t sender, const char* text) {
        cSSPacket p(5);
        p.SetU8(0x07, 0);
        p.SetU8(kind, 1);
        p.SetU16(sender, 3);
        p.Append(reinterpret_cast<const uint8_t*>(text), std::char_traits<char>::length(text) + 1);
        return p;
    }

    // Logged in, in an arena as player ownId "Tester" on frequency 0, with
    // the given others (id, name) present.
    void InArena(std::vector<std::pair<uint16_t, const char*>> others = {}, uint16_t ownId = 1) {
        Establish();
        LogIn();
        Game(cSSPacket{0x01, uint8_t(ownId), uint8_t(ownId >> 8)});
        cSSPacket entering = PlayerRecord(ownId, "Tester");
        for (auto& [id, name] : others) entering.Append(PlayerRecord(id, name));
        Game(entering);
        SentDatagrams();
        ui.Reset();
    }

    cProgramDir tmp;
    ManualClock clock{100000};
    cMemoryPipe pipe;
    cConfig config;
    cRecordingUI ui;
    cMachineInfo machine;
    std::unique_ptr<cChatCore> core;
    cSSCipher serverCipher;
    uint32_t serverOutId = 0;
    cSSChunkAssembler chunks;
    cSSStreamAssembler streams;
};
