#pragma once
// Zone text is Windows-1252; the terminal speaks its locale's character set
// (UTF-8 in practice). This converts both ways through the system's iconv,
// and makes sure no byte that is a control character in either set reaches
// the terminal: C0, DEL, and the C1 range (0x80-0x9F, where 0x9B can start
// an escape sequence) are shown as a replacement character instead.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/String.h"

class cCodepage {
public:
    static constexpr char kReplacement = '?';

    // terminalCharset: an iconv name such as "UTF-8" (nl_langinfo(CODESET)).
    // A set iconv does not know falls back to plain ASCII.
    explicit cCodepage(const char* terminalCharset);
    // The locale's character set (LC_CTYPE must have been set).
    static cCodepage ForLocale();

    const std::string& Charset() const { return charset_; }

    // One byte of zone text as the terminal shows it; a tab stays a tab.
    const std::string& Glyph(unsigned char c) const { return glyphs_[c]; }
    // Zone text for the terminal.
    std::string ToTerminal(std::string_view text) const;

    // A character typed on the terminal in zone text; nullopt for characters
    // Windows-1252 lacks and for control characters.
    std::optional<char> FromCodePoint(char32_t c) const;
    // Bytes typed on the terminal (its charset) as zone text: what
    // Windows-1252 lacks becomes the replacement character, controls other
    // than the tab are dropped.
    String FromTerminal(std::string_view bytes) const;

private:
    void BuildTables();

    std::string charset_;
    std::array<std::string, 256> glyphs_;
    std::unordered_map<char32_t, char> fromCodePoint_;
};
