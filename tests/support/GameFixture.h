#pragma once
// The chat fixture with what the game-layer tests add: the program
// directory one level down inside the temporary folder (so a name that
// escapes it is caught), a way to rebuild the core with other machine
// facts, builders for the zone's game packets, and large packets delivered
// as stream pieces.
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/ChatFixture.h"
#include "support/Files.h"

using Bytes = std::vector<uint8_t>;

// --- bytes and files

inline Bytes Compress(const Bytes& in) {
    uLongf n = compressBound(static_cast<uLong>(in.size()));
    Bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, in.data(), static_cast<uLong>(in.size()), 9), Z_OK);
    out.resize(n);
    return out;
}
inline uint32_t Crc(const Bytes& b) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), b.data(), static_cast<uInt>(b.size())));
}
// Map file bytes: four-byte tile records (x, y, tile).
struct MapTile {
    uint32_t x, y;
    uint8_t tile;
};
inline Bytes MapRecords(const std::vector<MapTile>& tiles) {
    Bytes out;
    for (const MapTile& t : tiles) {
        uint32_t v = (t.x & 0xFFF) | (t.y & 0xFFF) << 12 | uint32_t(t.tile) << 24;
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
    }
    return out;
}

class GameFixture : public ChatFixture {
protected:
    GameFixture() {
        std::filesystem::create_directories(tmp.File("prog/Maps"));
        std::filesystem::create_directories(tmp.File("prog/Logs"));
        Rebuild();
    }

    // The program directory, with its trailing '/'.
    String Prog() const { return tmp.Dir() + String("prog/"); }
    std::string ProgFile(const std::string& name) const { return tmp.File("prog/" + name); }

    // A fresh core in Prog() with the fixture's present machine facts.
    void Rebuild() {
        core.reset();
        pipe = cMemoryPipe();
        core = std::make_unique<cChatCore>(config, ui, clock, std::make_unique<cMemorySocket>(pipe), Prog(), machine);
        core->SetWallClock([] { return std::time_t(1700000000); });
        ui = cRecordingUI();
    }

    cGameClient& Client() { return core->Game(); }

    // Lines shown since the last ui.Reset(), in order.
    std::vector<String> Lines() const { return ui.Texts(); }
    bool Showed(const String& line) const {
        auto t = ui.Texts();
        return std::find(t.begin(), t.end(), line) != t.end();
    }

    // The game packets sent since the last call whose type is one of types.
    std::vector<cSSPacket> SentOfType(uint8_t type) {
        std::vector<cSSPacket> out;
        for (cSSPacket& p : SentGame())
            if (p.GetU8(0) == type) out.push_back(p);
        return out;
    }

    // A game packet of any size from the zone: one datagram when it fits,
    // otherwise stream pieces as a zone sends a map or a file.
    void GameAny(const cSSPacket& packet) {
        if (packet.Size() <= 500) {
            Game(packet);
            return;
        }
        for (size_t off = 0; off < packet.Size(); off += 480) {
            size_t n = std::min<size_t>(480, packet.Size() - off);
            cSSPacket piece(6);
            piece.SetU8(0x00, 0);
            piece.SetU8(0x0A, 1);
            piece.SetU32(uint32_t(packet.Size()), 2);
            piece.Append(packet.Data() + off, n);
            Feed(piece);
        }
    }

    // --- the zone's packets

    static cSSPacket LoginResponse(uint8_t code, uint8_t registration = 0, size_t size = 36) {
        cSSPacket p(size);
        p.SetU8(0x0A, 0);
        p.SetU8(code, 1);
        p.SetU8(registration, 19);
        return p;
    }

    static cSSPacket Named(uint8_t type, const String& name, size_t nameWidth, const Bytes& body = {}) {
        cSSPacket p(1 + nameWidth);
        p.SetU8(type, 0);
        p.SetString(name, 1, nameWidth);
        p.Append(body.data(), body.size());
        return p;
    }
    static cSSPacket MapInfo(const String& name, uint32_t crc) {
        cSSPacket p = Named(0x29, name, 16);
        p.Resize(21);
        p.SetU32(crc, 17);
        return p;
    }
    static cSSPacket MapFile(const String& name, const Bytes& compressed) { return Named(0x2A, name, 16, compressed); }
    static cSSPacket FileFromZone(const String& name, const Bytes& body) { return Named(0x10, name, 16, body); }
    static cSSPacket FileRequest(const String& local, const String& server) {
        cSSPacket p(273);
        p.SetU8(0x19, 0);
        p.SetString(local, 1, 256);
        p.SetString(server, 257, 16);
        return p;
    }
    static cSSPacket SecurityRequest(uint32_t key) {
        cSSPacket p(40);
        p.SetU8(0x18, 0);
        p.SetU32(0x11111111, 1);  // seeds the client does not read
        p.SetU32(0x22222222, 5);
        p.SetU32(0x33333333, 9);
        p.SetU32(key, 13);
        return p;
    }

    // Every path under the temporary folder with its size, to prove that a
    // handler touched nothing it should not have.
    std::set<std::string> Tree() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(tmp.Path())) {
            std::string entry = e.path().string();
            if (e.is_regular_file()) entry += " " + std::to_string(e.file_size());
            out.insert(entry);
        }
        return out;
    }
};
