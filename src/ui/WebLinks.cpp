/*
 * Holds the fixed table of menu commands that open a web page, with lookup by command id and a
 * check of which URL schemes may be opened. The table is a constexpr array with static storage:
 * WebLinks hands out its start and size, FindWebLink scans it, and the pointers they return stay
 * valid for the life of the program.
 */
#include "ui/WebLinks.h"

#include <strings.h>

#include <initializer_list>

#include "ui/UiIds.h"

namespace {

// Zone sites move and change hands; a search finds a zone's current page and
// can never land on a stale address that someone else has taken over.
#define ZONE_SEARCH(name) "https://duckduckgo.com/?q=SubSpace+zone+" name

// The ids must be unique, because FindWebLink returns the first match. The macro joins string
// literals, so each zone address is a single compile-time string.
constexpr cWebLink kLinks[] = {
    // News Websites
    {40024, "SubSpace on Wikipedia", "https://en.wikipedia.org/wiki/SubSpace_(video_game)"},
    {40027, "SubSpace Community", "https://www.reddit.com/r/subspace/"},
    {40081, "SubSpace in the News", "https://news.google.com/search?q=SubSpace%20game"},
    // Zone Websites, in the order of their ids
    {40030, "Trench Wars", ZONE_SEARCH("Trench+Wars")},
    {40041, "Hyperspace", ZONE_SEARCH("Hyperspace")},
    {40042, "Devastation", ZONE_SEARCH("Devastation")},
    {40043, "Extreme Games", ZONE_SEARCH("Extreme+Games")},
    {40047, "Chaos", ZONE_SEARCH("Chaos")},
    {40048, "Death Star Battle", ZONE_SEARCH("Death+Star+Battle")},
    {40049, "Powerball", ZONE_SEARCH("Powerball")},
    {40055, "Trench Wars League", ZONE_SEARCH("Trench+Wars+League")},
    {40063, "Devastation League", ZONE_SEARCH("Devastation+League")},
    {40064, "Hockey League", ZONE_SEARCH("Hockey+League")},
    {40065, "Soccer League", ZONE_SEARCH("Soccer+League")},
    {40066, "Elim", ZONE_SEARCH("Elim")},
    {40067, "Basing", ZONE_SEARCH("Basing")},
    {40068, "Dueling", ZONE_SEARCH("Dueling")},
    {40069, "Racing", ZONE_SEARCH("Racing")},
    {40070, "Jackpot", ZONE_SEARCH("Jackpot")},
    {40071, "Turf", ZONE_SEARCH("Turf")},
    {40072, "Development Zone", ZONE_SEARCH("Development")},
    // Help
    {ui::kMenuBugList, "Murmur2 Bug List", "https://www.reddit.com/r/subspace/search/?q=Murmur2+bug"},
    {ui::kMenuReportBug, "Report Bug", "https://www.reddit.com/r/subspace/submit"},
    {ui::kMenuServerCommands, "Server Commands", "https://duckduckgo.com/?q=SubSpace+zone+server+commands"},
};

#undef ZONE_SEARCH

}  // namespace

const char* const kQuotesPage = "https://en.wikiquote.org/wiki/Main_Page";

const cWebLink* WebLinks(size_t& count) {
    // Computed from the array, so adding a row needs no other change.
    count = sizeof kLinks / sizeof kLinks[0];
    return kLinks;
}

const cWebLink* FindWebLink(int id) {
    // A linear scan over the table; an id not in the table gives nullptr.
    for (const cWebLink& link : kLinks)
        if (link.id == id) return &link;
    return nullptr;
}

bool IsWebScheme(const char* scheme) {
    // The match ignores letter case and needs the whole word: "HTTPS" passes, "https:" and "httpx"
    // do not. scheme must be a non-null, NUL-terminated string.
    for (const char* ok : {"http", "https", "ftp", "mailto"})
        if (strcasecmp(scheme, ok) == 0) return true;
    return false;
}
