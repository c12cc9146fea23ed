#pragma once
// The directory side: answers a list request (type 0x01, minimum
// population at offset 1) with the zones of a list file whose population
// reaches it, in one datagram when the list fits, else as stream pieces.
#include <cstdint>
#include <string>
#include <vector>

#include "Host.h"

struct cZoneEntry {
    uint8_t ip[4] = {};
    uint16_t port = 0;
    uint16_t population = 0;
    uint16_t scoring = 0;
    uint32_t subgame = 0;
    std::string name;  // at most 63 characters
    std::string comment;
};

// One zone per line, seven tab-separated fields:
//   name, IPv4 address, port, population, scoring, subgame, comment
// Empty lines and lines starting with '#' are skipped. On a bad line,
// error holds "LINE: reason" and the result is empty.
std::vector<cZoneEntry> ParseZoneList(const std::string& text, std::string& error);
// Type 0x01 and the entries with at least minPopulation players (0 = all).
cSSPacket BuildZoneList(const std::vector<cZoneEntry>& zones, uint16_t minPopulation);

class cDirectory : public cService {
public:
    cDirectory(cHost& host, std::vector<cZoneEntry> zones, bool forceStream);

    void OnPacket(cClient& client, const cSSPacket& packet) override;
    bool RunCommand(const std::vector<std::string>& words, const std::string& line) override;

private:
    cHost& host_;
    std::vector<cZoneEntry> zones_;
    bool forceStream_;
};
