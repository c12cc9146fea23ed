#include "TestMap.h"

#include <zlib.h>


namespace {

void PutTile(std::vector<uint8_t>& file, uint32_t x, uint32_t y, uint8_t tile) {
    uint32_t v = (x & 0xFFF) | ((y & 0xFFF) << 12) | (uint32_t(tile) << 24);
    for (int k = 0; k < 4; ++k) file.push_back(uint8_t(v >> (8 * k)));
}

bool Counted(uint8_t t) { return (t >= 1 && t <= 160) || t == 171; }

}  // namespace

std::vector<uint8_t> TilesFromMapFile(const std::vector<uint8_t>& file) {
    std::vector<uint8_t> tiles(size_t(cTestMap::kSize) * cTestMap::kSize, 0);
    for (size_t off = 0; off + 4 <= file.size(); off += 4) {
        uint32_t v = uint32_t(file[off]) | uint32_t(file[off + 1]) << 8 | uint32_t(file[off + 2]) << 16 |
                     uint32_t(file[off + 3]) << 24;
        uint32_t x = v & 0xFFF, y = (v >> 12) & 0xFFF;
        if (x < uint32_t(cTestMap::kSize) && y < uint32_t(cTestMap::kSize)) tiles[y * cTestMap::kSize + x] = uint8_t(v >> 24);
    }
    return tiles;
}

cTestMap BuildTestMap() {
    cTestMap map;
    // A block of 31 x 32 tiles in the far corner: every key's checksum grid
    // (every 31st column, every 32nd row) crosses it, and a negative key's
    // first row and column wrap onto it. Its tile numbers run through 1..255,
    // so counted (1..160, 171) and uncounted numbers both lie on the grid.
    unsigned n = 0;
    for (uint32_t y = 992; y < 1024; ++y)
        for (uint32_t x = 993; x < 1024; ++x) PutTile(map.file, x, y, uint8_t(1 + (n++ * 37) % 255));
    // A few walls elsewhere, with the edge cases of the counted range.
    const uint8_t edge[] = {1, 160, 161, 170, 171, 172, 255};
    for (uint32_t i = 0; i < 200; ++i) {
        uint32_t x = (i * 97 + 13) % 1024, y = (i * 61 + 7) % 1024;
        PutTile(map.file, x, y, edge[i % sizeof edge]);
    }
    for (uint32_t x = 500; x < 560; ++x) PutTile(map.file, x, 512, uint8_t(x % 2 ? 171 : 12));

    map.tiles = TilesFromMapFile(map.file);
    map.crc = uint32_t(crc32(0L, map.file.data(), uInt(map.file.size())));
    uLongf len = compressBound(uLong(map.file.size()));
    map.compressed.resize(len);
    // Only a failed allocation makes compress fail here; the map is then
    // served empty and the client reports it cannot decompress it.
    if (compress(map.compressed.data(), &len, map.file.data(), uLong(map.file.size())) != Z_OK) len = 0;
    map.compressed.resize(len);
    return map;
}

uint32_t cTestMap::Checksum(uint32_t key) const {
    uint32_t sum = key;
    int32_t s = static_cast<int32_t>(key);
    int32_t ystart = s % 32, xstart = s % 31;  // remainders take the sign of s
    for (int32_t y = ystart; y < kSize; y += 32) {
        for (int32_t x = xstart; x < kSize; x += 31) {
            uint8_t t = tiles[size_t(((y % kSize) + kSize) % kSize) * kSize + size_t(((x % kSize) + kSize) % kSize)];
            if (Counted(t)) sum += uint32_t(t) ^ key;
        }
    }
    return sum;
}

ArenaSettings BuildArenaSettings(uint16_t positionPeriod) {
    ArenaSettings block{};
    // Non-zero filler so a settings checksum that skips words shows.
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t((i * 13 + 5) & 0xFF);
    block[0] = game::toclient::kArenaSettings;
    block[game::kSettingsPositionDelay] = uint8_t(positionPeriod);
    block[game::kSettingsPositionDelay + 1] = uint8_t(positionPeriod >> 8);
    block[game::kSettingsReliableChat] = 1;
    return block;
}

uint32_t SettingsChecksum(uint32_t key, const ArenaSettings& block) {
    uint32_t sum = 0;
    for (size_t i = 0; i < 357; ++i) {
        size_t o = 4 * i;
        uint32_t w = uint32_t(block[o]) | uint32_t(block[o + 1]) << 8 | uint32_t(block[o + 2]) << 16 |
                     uint32_t(block[o + 3]) << 24;
        sum += w ^ key;
    }
    return sum;
}
