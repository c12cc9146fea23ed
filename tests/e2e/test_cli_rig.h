#pragma once
// What the murmur-cli end-to-end tests share: a murmur-testzone process and
// a murmur-cli process with its own program directory. Every wait polls with
// a deadline; every process ends with its object (politely first, killed if
// it will not go).
#include <gtest/gtest.h>
#include <signal.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "config/Config.h"
#include "e2e/support/Process.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace clitest {

using namespace std::chrono_literals;
using e2e::In;

// A display line matched whole and literally.
inline std::string Literal(const std::string& text) {
    static const std::string kSpecial = "\\^$.|?*+()[]{}";
    std::string out;
    for (char c : text) {
        if (kSpecial.find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

inline std::string Hex8(uint32_t v) {
    char buf[11];
    std::snprintf(buf, sizeof buf, "0x%08x", v);
    return buf;
}

inline uint32_t Crc(const std::string& data) {
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

// Bytes no text handling would leave alone: every value, NULs, CR and LF.
inline std::string Noise(size_t size, uint32_t seed) {
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        out[i] = char(seed >> 16);
    }
    return out;
}

// Writes the configuration file of a program directory as the desktop
// client's dialogs would.
template <typename Fn>
void Configure(const std::string& dir, Fn&& change) {
    cConfig config(String(dir + "/"));
    change(config);
    ASSERT_TRUE(config.Save());
}

// murmur-testzone on a free loopback port.
class cZone {
public:
    explicit cZone(std::vector<std::string> args = {}) : process_(MURMUR_TESTZONE_PATH, WithPort(std::move(args))) {
        if (auto line = process_.WaitForLine("^listening 127\\.0\\.0\\.1:([0-9]+)$", In(10s)))
            port_ = line->substr(line->find(':') + 1);
    }
    ~cZone() {
        if (!process_.Started()) return;
        process_.WriteLine("quit");
        process_.WaitExit(In(3s));  // then the process object kills it
    }

    bool Ready() const { return !port_.empty(); }
    std::string Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + port_; }

    // Runs a command and waits until the zone has carried it out.
    bool Do(const std::string& command) {
        std::string mark = "done " + std::to_string(++barrier_);
        return process_.WriteLine(command) && process_.WriteLine("echo " + mark) &&
               process_.WaitForLine("^echo " + Literal(mark) + "$", In(5s)).has_value();
    }
    // The next unread event line matching re.
    std::optional<std::string> Event(const std::string& re, e2e::Deadline deadline = In(5s)) {
        return process_.WaitForLine(re, deadline);
    }
    // Every event line so far that matches re, read or not.
    std::vector<std::string> Seen(const std::string& re) {
        process_.Pump(0);
        std::regex r(re);
        std::vector<std::string> out;
        for (const std::string& l : process_.AllLines())
            if (std::regex_search(l, r)) out.push_back(l);
        return out;
    }
    std::string Transcript() const { return process_.Transcript(); }

private:
    static std::vector<std::string> WithPort(std::vector<std::string> args) {
        args.insert(args.begin(), {"--port", "0"});
        return args;
    }
    e2e::cProcess process_;
    std::string port_;
    int barrier_ = 0;
};

// murmur-cli logged into a zone under a name, with its own program directory.
class cCli {
public:
    cCli(const cZone& zone, const std::string& dir, const std::string& name, std::vector<std::string> extra = {})
        : process_(MURMUR_CLI_PATH, Args(zone, dir, name, std::move(extra)), {"MURMUR_PASSWORD=secret"}),
          connecting_("Connecting to IP:( 127.0.0.1 ) Port:( " + zone.Port() + " )") {}
    ~cCli() {
        if (!process_.Started()) return;
        process_.CloseStdin();
        process_.WaitExit(In(5s));  // then the process object kills it
    }

    bool Type(const std::string& line) { return process_.WriteLine(line); }
    // The next unread display line that is exactly text. Stamped output
    // (TimeStamps on) carries "[HH:MM] " in front, which the match allows.
    std::optional<std::string> Line(const std::string& text, e2e::Deadline deadline = In(5s)) {
        return process_.WaitForLine(std::string("^") + (stamped_ ? "\\[[0-9]{2}:[0-9]{2}\\] " : "") + Literal(text) + "$",
                                    deadline);
    }
    std::optional<std::string> Match(const std::string& re, e2e::Deadline deadline = In(5s)) {
        return process_.WaitForLine(re, deadline);
    }
    // Connected, logged in and in the arena, the map downloaded or found on
    // disk. Lines typed after this reach the arena.
    bool Enter(bool mapOnDisk, e2e::Deadline deadline = In(10s)) {
        if (!Line(connecting_, deadline) || !Line("Login Successfull.", deadline)) return false;
        if (mapOnDisk) return Line(kMapFromDisk, deadline).has_value();
        return Line(kMapStale, deadline) && Line(kMapDownloaded, deadline);
    }
    void SetStamped(bool on) { stamped_ = on; }

    // Display lines so far, all of them.
    const std::vector<std::string>& Lines() const { return process_.AllLines(); }
    std::string Transcript() const { return process_.Transcript(); }
    const std::string& Connecting() const { return connecting_; }
    e2e::cProcess& Process() { return process_; }

    static constexpr const char* kMapStale =
        "Map File Checksums are Incorrect, attempting to download a new map from the Server.";
    static constexpr const char* kMapDownloaded = "Map File Download Complete. Loading Map File...";
    static constexpr const char* kMapFromDisk = "Local Map File found, Checksums Match, Loading...";

private:
    static std::vector<std::string> Args(const cZone& zone, const std::string& dir, const std::string& name,
                                         std::vector<std::string> extra) {
        std::vector<std::string> args = {"--dir", dir, "--zone", zone.Address(), "--name", name, "--color=never"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    e2e::cProcess process_;
    std::string connecting_;
    bool stamped_ = false;
};

// A colour of its own for every slot, so a line's colour tells its kind.
inline uint32_t SlotColour(int slot) { return 0x00200040u | uint32_t(slot) << 8 | uint32_t(slot); }

// A display line as murmur-cli colours it on a terminal: the colour
// (0x00BBGGRR), the text, the reset.
inline std::string Coloured(const std::string& text, uint32_t c) {
    return "\x1b[38;2;" + std::to_string(c & 0xFF) + ";" + std::to_string((c >> 8) & 0xFF) + ";" +
           std::to_string((c >> 16) & 0xFF) + "m" + text + "\x1b[0m";
}

}  // namespace clitest
