// Chat display and map handling costs: ShowChat into a view that draws
// nothing, a whole map loaded and checksummed, a 1 MiB map decompressed.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "chat/ChatCore.h"
#include "game/MapTools.h"
#include "platform/Clock.h"
#include "support/TempDir.h"

namespace {

// Stands in for the chat window and only counts the characters it is handed, so ShowChat's own
// work is timed while the count, kept alive with DoNotOptimize, stops that work from being
// optimised away.
class cNullUI : public cSessionEvents {
public:
    void AppendText(const String& text, uint32_t, uint16_t, bool) override { chars += text.Length(); }
    size_t chars = 0;
};

// Opening always succeeds, sends go nowhere and Receive returns 0, so the core never gets a
// datagram during the benchmark.
class cNullSocket : public cDatagramSocket {
public:
    bool Open(const String&, uint16_t) override { return true; }
    void Close() override {}
    void Send(const uint8_t*, size_t) override {}
    size_t Receive(uint8_t*) override { return 0; }
    String PeerAddress() const override { return "127.0.0.1"; }
};

// Every tile of the map named, as a real full map would be.
std::vector<uint8_t> FullMapFile() {
    std::vector<uint8_t> bytes;
    // 1024 x 1024 tiles at 4 bytes each is exactly 4 MiB, so the vector never grows while it is
    // filled.
    bytes.reserve(4u << 20);
    for (uint32_t y = 0; y < 1024; ++y)
        for (uint32_t x = 0; x < 1024; ++x) {
            // The tile number runs from 1 to 200 and is never 0; for example x = 1, y = 0 gives 1
            // + 7 % 200 = 8, and x = 0, y = 1 gives 14.
            uint32_t tile = 1 + (x * 7 + y * 13) % 200;
            // x sits in the low 12 bits, y from bit 12 and the tile from bit 24; for example x =
            // 1, y = 0, tile 8 packs to 0x08000001.
            uint32_t v = x | (y << 12) | (tile << 24);
            // The bytes are written low byte first, so the file is the same whatever the host's
            // byte order.
            for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(v >> (8 * k)));
        }
    return bytes;
}

void BM_ShowChatPublicLine(benchmark::State& state) {
    cTempDir dir("murmur-bench");
    dir.Subdir("Maps");
    cConfig config(dir.Dir());
    cNullUI ui;
    ManualClock clock;
    cChatCore core(config, ui, clock, std::make_unique<cNullSocket>(), dir.Dir(), cMachineInfo{});
    // Player number 7 is the same number passed as the last argument of ShowChat below.
    core.AddPlayer(7, "Somebody", "", 0, 8, 0, 0, 0);
    String text("a public line of ordinary length, about sixty characters long");
    for (auto _ : state) core.ShowChat(text, 2, 7);
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(ui.chars);
}
BENCHMARK(BM_ShowChatPublicLine);

void BM_LoadAndChecksumFullMap(benchmark::State& state) {
    cTempDir dir("murmur-bench");
    // The map is written once before the loop, so each iteration times only reading the file and
    // checksumming it.
    const std::string path = dir.Subdir("Maps") + "/full.lvl";
    WriteBytes(path, FullMapFile());
    cMapTiles tiles;
    uint32_t key = 0x12345678;
    for (auto _ : state) {
        cMapTools::LoadMapFile(path.c_str(), tiles);
        // The key changes on every pass, so no two checksum calls get the same input.
        benchmark::DoNotOptimize(cMapTools::MapChecksum(key++, tiles));
    }
}
BENCHMARK(BM_LoadAndChecksumFullMap)->Unit(benchmark::kMillisecond);

void BM_MapChecksum(benchmark::State& state) {
    std::vector<uint8_t> file = FullMapFile();
    cMapTiles tiles;
    // The map is parsed once from memory, so only MapChecksum is inside the timed loop.
    cMapTools::LoadMapBytes(file.data(), file.size(), tiles);
    uint32_t key = 0x80000001;
    for (auto _ : state) benchmark::DoNotOptimize(cMapTools::MapChecksum(key++, tiles));
}
BENCHMARK(BM_MapChecksum)->Unit(benchmark::kMicrosecond);

void BM_Decompress1MiBMap(benchmark::State& state) {
    std::vector<uint8_t> file = FullMapFile();
    // Keeping the first 1 MiB keeps 262144 tiles, which is the first 256 rows of the map.
    file.resize(1u << 20);
    // compress takes the worst-case size in bound and sets it to the real packed length, and the
    // resize below trims to that length.
    uLongf bound = compressBound(file.size());
    std::vector<uint8_t> packed(bound);
    compress(packed.data(), &bound, file.data(), file.size());
    packed.resize(bound);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        cMapTools::Decompress(packed.data(), packed.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput is counted in uncompressed bytes, 1 MiB per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_Decompress1MiBMap)->Unit(benchmark::kMillisecond);

}  // namespace
