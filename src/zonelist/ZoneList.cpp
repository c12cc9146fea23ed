#include "zonelist/ZoneList.h"

#include "platform/HostPort.h"

#include <algorithm>

void cZoneList::Clear() {
    zones_.clear();
    index_.clear();
}

void cZoneList::Add(const ZoneDat& zone) {
    zones_.push_back(zone);
    index_[zone.name] = zones_.size() - 1;
}

const ZoneDat* cZoneList::Find(const String& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &zones_[it->second];
}

std::vector<const ZoneDat*> cZoneList::SortedByName() const {
    std::vector<const ZoneDat*> rows;
    rows.reserve(zones_.size());
    for (const ZoneDat& zone : zones_) rows.push_back(&zone);
    // "alpha zone" sorts with "Alpha Zone", not after "Zeta Zone"; names that
    // differ only in case keep a fixed order.
    std::stable_sort(rows.begin(), rows.end(), [](const ZoneDat* a, const ZoneDat* b) {
        const String la = a->name.ToLower(), lb = b->name.ToLower();
        return la != lb ? la < lb : a->name < b->name;
    });
    return rows;
}

cZoneChoice cZoneList::Choose(const String& name) const {
    cZoneChoice choice;
    const ZoneDat* zone = Find(name);
    if (!zone) return choice;
    choice.chosen = true;
    choice.name = zone->name;
    choice.address = FormatZoneAddress(zone->address);
    choice.port = zone->port;
    return choice;
}

String FormatZoneAddress(const std::array<uint8_t, 4>& a) {
    return String::Format("%u.%u.%u.%u", unsigned(a[0]), unsigned(a[1]), unsigned(a[2]), unsigned(a[3]));
}

String ZoneDetails(const ZoneDat& zone) {
    // Name and comment are appended rather than formatted: a comment can be
    // longer than formatting allows, and neither must be read as a format.
    String text("Zone Name:\r\n\t");
    text += zone.name;
    const std::array<uint8_t, 4>& a = zone.address;
    text += String::Format("\r\nZone IP:\r\n\t%u.%u.%u.%u\r\nZone Port:\r\n\t%u\r\nPopulation:\r\n\t%u\r\nScoring:\r\n\t%s"
                           "\r\nSubGame:\r\n\t%u\r\nComment:\r\n\t",
                           unsigned(a[0]), unsigned(a[1]), unsigned(a[2]), unsigned(a[3]), unsigned(zone.port),
                           unsigned(zone.population), zone.scoring ? "Yes" : "No", unsigned(zone.subgame));
    text += zone.comment;
    return text;
}

bool SplitHostPort(const String& text, String& host, uint16_t& port) {
    std::optional<uint16_t> given;
    bool ok = ::SplitHostPort(text, host, given);
    port = given.value_or(kDirectoryPort);
    return ok;
}
