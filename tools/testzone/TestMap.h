#pragma once
// The zone's built-in arena: a deterministic map file, its compressed form,
// its CRC-32, and the arena settings block, with the checksums a zone
// computes to check a client's security answer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/GamePackets.h"

struct cTestMap {
    static constexpr const char* kName = "testzone.lvl";
    static constexpr int kSize = 1024;

    std::vector<uint8_t> file;        // tile records, 4 bytes each
    std::vector<uint8_t> compressed;  // zlib format
    uint32_t crc = 0;                 // CRC-32 of file
    std::vector<uint8_t> tiles;       // kSize * kSize, tile (x, y) at y * kSize + x

    // The map checksum as zone servers compute it, for every key: start and
    // step coordinates take the sign of the key, and a negative coordinate
    // reads the far edge of the map.
    uint32_t Checksum(uint32_t key) const;
};

cTestMap BuildTestMap();
// Tiles from a map file's records; records outside the map are skipped.
std::vector<uint8_t> TilesFromMapFile(const std::vector<uint8_t>& file);

using ArenaSettings = std::array<uint8_t, game::kArenaSettingsSize>;
// The settings block of the arena (type byte included), with the given
// position period; chat goes reliably.
ArenaSettings BuildArenaSettings(uint16_t positionPeriod);
uint32_t SettingsChecksum(uint32_t key, const ArenaSettings& block);
