/*
 * Scans a chat line once from left to right. A link starts where a known prefix begins a word and
 * runs to the next space, quote, angle bracket or non-ASCII byte. Each link found records its
 * position, its length and the address to open.
 */
#include "ui/ChatLinks.h"

#include <cctype>
#include <strings.h>

namespace {

struct cStart {
    const char* prefix;
    const char* addScheme;  // put in front of the text for the address
};

// The first matching prefix wins, compared in any letter case.
constexpr cStart kStarts[] = {
    {"http://", ""}, {"https://", ""}, {"ftp://", ""}, {"mailto:", ""}, {"www.", "http://"},
};

bool StartsAt(const String& text, size_t pos, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    return pos + n <= text.Length() && strncasecmp(text.c_str() + pos, prefix, n) == 0;
}

bool EndsLink(unsigned char c) {
    // Bytes 0x7F and above end a link, so non-ASCII text never becomes part of one.
    return c <= ' ' || c == '<' || c == '>' || c == '"' || c == '\'' || c == '`' || c >= 0x7F;
}

bool IsTrailingPunctuation(char c) {
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' || c == ']' || c == '}';
}

}  // namespace

std::vector<cLinkRun> FindLinks(const String& text) {
    std::vector<cLinkRun> links;
    size_t pos = 0;
    while (pos < text.Length()) {
        // A link starts a word: at the beginning or after a non-alphanumeric.
        bool wordStart = pos == 0 || !std::isalnum(static_cast<unsigned char>(text[pos - 1]));
        const cStart* start = nullptr;
        if (wordStart)
            for (const cStart& s : kStarts)
                if (StartsAt(text, pos, s.prefix)) {
                    start = &s;
                    break;
                }
        if (!start) {
            ++pos;
            continue;
        }
        size_t end = pos;
        while (end < text.Length() && !EndsLink(static_cast<unsigned char>(text[end]))) ++end;
        while (end > pos && IsTrailingPunctuation(text[end - 1])) --end;
        size_t prefixLength = std::char_traits<char>::length(start->prefix);
        if (end > pos + prefixLength) {
            links.push_back({pos, end - pos, String(start->addScheme) + text.Substring(pos, end - pos)});
            pos = end;
        } else {
            pos += prefixLength;
        }
    }
    return links;
}
