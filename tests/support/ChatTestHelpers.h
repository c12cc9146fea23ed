#pragma once
// What the chat layer's tests share beyond the chat fixture: the chat
// packets the client sent, a cap on file sizes, a fixed time zone and
// distinct colours for every kind.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/ChatFixture.h"
#include "support/FileSizeCap.h"
#include "support/Files.h"
#include "support/ConnectionFixture.h"  // readable String in failure messages

namespace chattest {

// One chat packet (type 0x06) as the client sent it.
struct cSentChat {
    unsigned kind;
    unsigned target;
    String text;

    bool operator==(const cSentChat&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const cSentChat& c) {
    return os << "{kind " << c.kind << ", target " << c.target << ", \"" << c.text.str() << "\"}";
}

using ::cFileSizeCap;

// Local time is UTC while this lives, so the fixture's fixed wall clock
// (1700000000: 2023-11-14 22:13:20 UTC) reads the same on every machine.
class cUtcZone {
public:
    cUtcZone() {
        if (const char* tz = std::getenv("TZ")) old_ = tz;
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
    ~cUtcZone() {
        if (old_) ::setenv("TZ", old_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    cUtcZone(const cUtcZone&) = delete;
    cUtcZone& operator=(const cUtcZone&) = delete;

private:
    std::optional<std::string> old_;
};

// The fixed wall clock's texts under cUtcZone.
inline constexpr const char* kDate = "(11-14-23)";
inline constexpr const char* kTime = "[22-13]";
inline constexpr const char* kStamp = "[22:13] ";

// Colour slot i gets 0x00i0i1i2-like values, so a line in the wrong slot
// shows at once; ChannelColor keeps its default.
inline uint32_t TestColour(int slot) {
    if (slot == ChannelColor) return cConfig::DefaultColor(ChannelColor);
    return 0x00102030u + 0x00010101u * uint32_t(slot);
}

class ChatTest : public ChatFixture {
protected:
    ChatTest() {
        for (int slot = 0; slot < kColorSlotCount; ++slot) config.SetColor(slot, TestColour(slot));
    }

    // In an arena as "Tester" (id 1) with Bob (7) and Carl (8), the view empty.
    void InArenaWithBobAndCarl() {
        InArena({{7, "Bob"}, {8, "Carl"}});
        ui.viewLines.clear();
    }

    // The chat packets the client sent since the last call.
    std::vector<cSentChat> SentChats() {
        std::vector<cSentChat> out;
        for (const cSSPacket& p : SentGame())
            if (p.GetU8(0) == 0x06) out.push_back({p.GetU8(1), p.GetU16(3), p.GetString(5, 0)});
        return out;
    }

    // Texts appended to the view since the last call, then forgotten.
    std::vector<String> TakeShown() {
        std::vector<String> out = ui.Texts();
        ui.appended.clear();
        return out;
    }

    bool Command(const char* line) { return core->RunClientCommand(line, ""); }

    std::string LogFile(const std::string& name) const { return ReadFile(tmp.File("Logs/" + name)); }

    cUtcZone utc_;
};

}  // namespace chattest
