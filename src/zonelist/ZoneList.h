#pragma once
// The zones of one directory download: the records in arrival order, the
// name index (a later zone of the same name takes the name over), and the
// texts the dialog and the terminal show. Qt-free.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "platform/String.h"
#include "net/SSDirConnection.h"

// What the user took from the zone list: the zone's name, dotted address and port.
struct cZoneChoice {
    bool chosen = false;
    String name;
    String address;
    uint16_t port = 0;
};

class cZoneList {
public:
    void Clear();
    void Add(const ZoneDat& zone);

    // Rows received, duplicates of a name included.
    size_t Count() const { return zones_.size(); }
    const std::deque<ZoneDat>& Zones() const { return zones_; }
    // The record a name stands for (the last one received under it), or nullptr.
    const ZoneDat* Find(const String& name) const;
    // One entry per received zone, ascending by name ignoring letter case
    // (then byte-wise); zones of the same name keep their arrival order.
    std::vector<const ZoneDat*> SortedByName() const;
    // Each name once, ascending, with the record it stands for.
    const std::map<String, size_t>& NameIndex() const { return index_; }

    // The choice for a row's name: not chosen when the name is unknown.
    cZoneChoice Choose(const String& name) const;

private:
    std::deque<ZoneDat> zones_;
    std::map<String, size_t> index_;
};

// "%u.%u.%u.%u", first byte first.
String FormatZoneAddress(const std::array<uint8_t, 4>& address);
// The zone details text, lines separated by CR LF.
String ZoneDetails(const ZoneDat& zone);

// The directory hosts offered for download, the first one preselected.
inline constexpr const char* kDirectoryHosts[] = {"sscentral.sscuservers.net", "ssdir.playsubspace.com",
                                                  "warpath.bluetoast.org"};

// Splits "HOST" or "HOST:PORT"; a missing port means the directory port.
// false for an empty host or a port that is not a number from 1 to 65535.
bool SplitHostPort(const String& text, String& host, uint16_t& port);
