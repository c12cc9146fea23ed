/*
 * Reads a tab-separated zone list into cZoneEntry records, encodes the records into a type 0x01
 * list packet, and answers directory clients' list requests with it. ParseZoneList runs on the
 * file text, and its result is moved into cDirectory. Each request then filters the zones by the
 * minimum population it carries and builds a fresh packet. Whether that packet goes as stream
 * pieces or as one reliable datagram depends on its size and on forceStream_, which the "stream"
 * command sets.
 */
#include "Directory.h"

#include <arpa/inet.h>

#include <cstring>

#include "Commands.h"

std::vector<cZoneEntry> ParseZoneList(const std::string& text, std::string& error) {
    std::vector<cZoneEntry> zones;
    size_t pos = 0;
    // lineNo counts every physical line, skipped ones included, so error numbers match the file; a
    // final newline ends the loop because pos then equals the text size.
    for (unsigned lineNo = 1; pos < text.size(); ++lineNo) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Strips a carriage return so files with CRLF endings parse the same way.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;

        std::vector<std::string> f;
        size_t start = 0;
        // Empty fields are kept: "a\t\tb" gives three fields, and a trailing tab gives an empty
        // last field, so the comment may be empty but the count must still be exactly 7.
        for (;;) {
            size_t tab = line.find('\t', start);
            f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        // Returns an empty vector, which also throws away the zones of earlier good lines, so one
        // bad line leaves no zones at all.
        auto fail = [&](const char* why) {
            error = std::to_string(lineNo) + ": " + why;
            return std::vector<cZoneEntry>();
        };
        if (f.size() != 7) return fail("expected 7 tab-separated fields");
        cZoneEntry z;
        // 63 leaves room for the terminating zero in the 64-byte name field that BuildZoneList
        // writes.
        if (f[0].empty() || f[0].size() > 63) return fail("the name must have 1 to 63 characters");
        z.name = f[0];
        in_addr addr{};
        if (inet_pton(AF_INET, f[1].c_str(), &addr) != 1) return fail("bad IPv4 address");
        std::memcpy(z.ip, &addr, 4);  // network order: first byte first, as on the wire
        // Each bound matches the width of its field, so the narrowing casts below lose no bits.
        auto port = ParseNumber(f[2], 0xFFFF);
        auto population = ParseNumber(f[3], 0xFFFF);
        auto scoring = ParseNumber(f[4], 0xFFFF);
        auto subgame = ParseNumber(f[5], 0xFFFFFFFF);
        if (!port || !population || !scoring || !subgame) return fail("port, population, scoring or subgame is not a number in range");
        z.port = uint16_t(*port);
        z.population = uint16_t(*population);
        z.scoring = uint16_t(*scoring);
        z.subgame = uint32_t(*subgame);
        z.comment = f[6];
        zones.push_back(std::move(z));
    }
    error.clear();
    return zones;
}

cSSPacket BuildZoneList(const std::vector<cZoneEntry>& zones, uint16_t minPopulation) {
    cSSPacket list{0x01};
    for (const cZoneEntry& z : zones) {
        if (z.population < minPopulation) continue;
        // A fixed 78-byte entry: IP at 0, port at 4, population at 6, scoring at 8, subgame at 10,
        // and the name in 64 bytes at 14 (14 + 64 = 78).
        cSSPacket e(78);
        for (int i = 0; i < 4; ++i) e.SetU8(z.ip[i], size_t(i));
        e.SetU16(z.port, 4);
        e.SetU16(z.population, 6);
        e.SetU16(z.scoring, 8);
        e.SetU32(z.subgame, 10);
        e.SetString(z.name, 14, 64);
        list.Append(e);
        // The size + 1 includes the comment's terminating zero, so the comment "hi" adds 3 bytes
        // and makes the entry 81 bytes.
        list.Append(reinterpret_cast<const uint8_t*>(z.comment.c_str()), z.comment.size() + 1);
    }
    return list;
}

cDirectory::cDirectory(cHost& host, std::vector<cZoneEntry> zones, bool forceStream)
    : host_(host), zones_(std::move(zones)), forceStream_(forceStream) {}

void cDirectory::OnPacket(cClient& client, const cSSPacket& packet) {
    // Packets of any other type are ignored without a log line.
    if (packet.GetU8(0) != 0x01) return;
    uint16_t minPopulation = packet.GetU16(1);
    cSSPacket list = BuildZoneList(zones_, minPopulation);
    size_t count = 0;
    // Repeats BuildZoneList's filter, only to give the count for the log line.
    for (const cZoneEntry& z : zones_) count += z.population >= minPopulation;
    // The directory client rebuilds stream pieces but not chunks, so a list
    // too long for one datagram always goes as a stream.
    bool stream = forceStream_ || list.Size() > cServerLink::kMaxReliablePayload;
    host_.Log().Line("list %u minpop=%u zones=%zu size=%zu via=%s", client.number, unsigned(minPopulation), count,
                     list.Size(), stream ? "stream" : "datagram");
    if (stream) client.link->SendStream(list);
    else client.link->SendReliable(list);
}

// The command counts as handled even with a bad argument, so only the specific error line appears;
// any other word returns false and the host reports it as unknown.
bool cDirectory::RunCommand(const std::vector<std::string>& words, const std::string&) {
    if (words[0] == "stream") {
        if (words.size() == 2 && (words[1] == "on" || words[1] == "off")) forceStream_ = words[1] == "on";
        else host_.Log().Line("error stream needs on or off");
        return true;
    }
    return false;
}
