/*
 * Lets the full-screen tests drive the app from short key scripts and stand in for a live session.
 * Keys turns a script into cKey values: plain characters pass as themselves, "<<" gives a literal
 * '<', and a bracketed name becomes a Ctrl key, a function key or one of the named keys in its
 * table, while an unknown name fails the running test. cFakeSession answers the app's queries from
 * public fields that a test sets. It records each command, chat line and file transfer, and counts
 * each connect and disconnect, so a test can check what the app asked for.
 */
#pragma once
// What the full-screen tests share: keys written as a script, and a session
// that keeps its lines in memory and records what the app sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tui/Key.h"
#include "cli/tui/Session.h"

namespace tuitest {

// "ab<Left><C-k><F2>": characters as themselves, named keys in angle
// brackets. "<<" is a '<'.
inline std::vector<cKey> Keys(const std::string& script) {
    static const struct {
        const char* name;
        cKey key;
    } kNamed[] = {
        {"Enter", cKey::Of(cKey::kEnter)},     {"Tab", cKey::Of(cKey::kTab)},
        {"BTab", cKey::Of(cKey::kBackTab)},    {"BS", cKey::Of(cKey::kBackspace)},
        {"Del", cKey::Of(cKey::kDelete)},      {"Esc", cKey::Of(cKey::kEscape)},
        {"Left", cKey::Of(cKey::kLeft)},       {"Right", cKey::Of(cKey::kRight)},
        {"Home", cKey::Of(cKey::kHome)},       {"End", cKey::Of(cKey::kEnd)},
        {"Up", cKey::Of(cKey::kUp)},           {"Down", cKey::Of(cKey::kDown)},
        {"PgUp", cKey::Of(cKey::kPageUp)},     {"PgDn", cKey::Of(cKey::kPageDown)},
        {"Paste", cKey::Of(cKey::kPasteBegin)}, {"/Paste", cKey::Of(cKey::kPasteEnd)},
        {"Resize", cKey::Of(cKey::kResize)},
    };
    std::vector<cKey> keys;
    for (size_t i = 0; i < script.size(); ++i) {
        // A '<' counts as a character only when another '<' follows it. The increment below then
        // skips that second '<', so "<<" yields one key.
        if (script[i] != '<' || (i + 1 < script.size() && script[i + 1] == '<')) {
            keys.push_back(cKey::Char(script[i]));
            if (script[i] == '<') ++i;
            continue;
        }
        size_t end = script.find('>', i);
        EXPECT_NE(end, std::string::npos) << script;
        std::string name = script.substr(i + 1, end - i - 1);
        i = end;
        // "<C-k>" has exactly three characters after the bracket and starts with "C-", so it
        // becomes Ctrl of its third character.
        if (name.size() == 3 && name.rfind("C-", 0) == 0) {
            keys.push_back(cKey::Ctrl(name[2]));
        } else if (name.size() >= 2 && name[0] == 'F') {
            keys.push_back(cKey::F(std::stoi(name.substr(1))));
        } else {
            bool found = false;
            for (const auto& k : kNamed)
                if (name == k.name) keys.push_back(k.key), found = true;
            EXPECT_TRUE(found) << "no key <" << name << ">";
        }
    }
    return keys;
}

// A session in memory: lines it is told to show go to its store; what the
// app sends is recorded.
class cFakeSession : public cCliSession {
public:
    explicit cFakeSession(size_t maxCharacters = cLineStore::kMaxCharacters) : lines(maxCharacters) {}

    struct cSent {
        std::string line, selected;
        bool operator==(const cSent&) const = default;
    };

    bool RunClientCommand(const String& line, const String&) override {
        commands.push_back(line.str());
        // Every line is recorded. Only lines that start with "?" count as handled, and only while
        // clientCommands is on, so the app treats any other line as chat.
        return line.StartsWith("?") && clientCommands;
    }
    void QueueChatLine(const String& line, const String& selectedName, bool) override {
        sent.push_back({line.str(), selectedName.str()});
    }
    const cLineStore& Lines() const override { return lines; }
    void Say(const String& line) override { lines.Add(String(), 0x00FFFFFF, line, 0x00FFFFFF, 10); }
    // Each slot gets a distinct colour: slot 0 gives 0x00010000, slot 2 gives 0x00030000.
    uint32_t SlotColour(int slot) const override { return 0x00010000u * uint32_t(slot + 1); }
    cStatusFacts Facts() const override { return facts; }
    std::vector<String> PlayerNames() const override { return names; }
    String OwnName() const override { return own; }
    // Names match without regard to case, and the stored spelling is returned. An empty String
    // means no player matched.
    String FindPlayer(const String& name) const override {
        for (const String& n : names)
            if (n.EqualsNoCase(name)) return n;
        return String();
    }
    void Connect() override { ++connects; }
    void Disconnect() override { ++disconnects; }
    void Leave() override {}
    void GetFile(const String& path) override { files.push_back("get " + path.str()); }
    void PutFile(const String& path) override { files.push_back("put " + path.str()); }
    size_t OutgoingWaiting() const override { return waiting; }
    size_t FlushOutgoing() override {
        // FlushOutgoing reports how many lines were waiting and zeroes the count, so a second
        // flush returns 0.
        size_t n = waiting;
        waiting = 0;
        return n;
    }
    int Descriptor() override { return -1; }
    void Poll() override {}
    uint32_t MsUntilDue() override { return 1000; }
    void Update() override {}


    cLineStore lines;
    cStatusFacts facts;
    std::vector<String> names;
    String own;
    bool clientCommands = true;  // "?" lines are client commands
    std::vector<std::string> commands;
    std::vector<cSent> sent;
    std::vector<std::string> files;
    int connects = 0, disconnects = 0;
    size_t waiting = 0;
};

}  // namespace tuitest
