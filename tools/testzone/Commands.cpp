/*
 * Text helpers for the test zone's typed commands: splitting a line into words, taking the rest of
 * a line after some words, turning hex text into a packet, reading bounded decimal or 0x-hex
 * numbers, building and recognising a pattern packet, and checking that a name is a bare file
 * name. The functions share no state and need no call order. TextAfterWords skips words with the
 * same blank rule that SplitWords uses to find them, so the two agree on where each word ends.
 */
#include "Commands.h"

#include <charconv>

// Only space and tab count as blanks, and runs of them collapse, so "  say \t hi" gives {"say",
// "hi"}. An empty or all-blank line gives an empty vector.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// Skips n words by the same blank rule as SplitWords, then the blanks after them, and keeps the
// rest verbatim with its inner spacing. For example ("send  7 hello  world", 2) gives "hello
// world". When n is at least the number of words, the result is empty.
std::string TextAfterWords(std::string_view line, size_t n) {
    size_t i = 0;
    for (size_t w = 0; w < n; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return std::string(line.substr(i));
}

// Returns -1 for any character that is not a hex digit, and ParseHex uses that to reject the whole
// text.
static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Blanks may sit anywhere, even between the two digits of one byte: "0 a ff" gives the bytes 0x0A
// and 0xFF. high holds a pending first digit, or -1 when none is pending.
std::optional<cSSPacket> ParseHex(std::string_view text) {
    cSSPacket packet;
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        if (high < 0) {
            high = d;
        } else {
            uint8_t b = uint8_t(high << 4 | d);
            packet.Append(&b, 1);
            high = -1;
        }
    }
    // An odd count of digits leaves a digit pending, and text with no digits leaves the packet
    // empty; both give nullopt.
    if (high >= 0 || packet.Empty()) return std::nullopt;
    return packet;
}

// Accepts decimal, or hex after 0x or 0X, with no sign and no blanks. ("0x1F", 40) gives 31, while
// ("0x1F", 30) gives nullopt. A bare "0x" is not taken as a prefix: from_chars reads "0", stops at
// 'x', the end check fails, and the result is nullopt.
std::optional<uint64_t> ParseNumber(std::string_view text, uint64_t max) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The text.empty() test catches "" and similar input. from_chars reports any value past
    // uint64_t as an error rather than wrapping, so overflow also gives nullopt.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

// Byte i holds i % 251, so byte 300 holds 49, and byte 0 is then overwritten with the type. A size
// of 0 gives an empty packet, which IsPatternPacket rejects.
cSSPacket PatternPacket(size_t size) {
    cSSPacket packet(size);
    for (size_t i = 1; i < size; ++i) packet.SetU8(uint8_t(i % 251), i);
    if (size > 0) packet.SetU8(kPatternPacketType, 0);
    return packet;
}

// Checks every byte, so one changed byte anywhere, or a packet that is not from PatternPacket,
// returns false.
bool IsPatternPacket(const cSSPacket& packet) {
    if (packet.Empty() || packet.GetU8(0) != kPatternPacketType) return false;
    for (size_t i = 1; i < packet.Size(); ++i)
        if (packet.GetU8(i) != uint8_t(i % 251)) return false;
    return true;
}

// Rejects "", ".", "..", any name holding a slash or backslash, and any name with an embedded NUL.
// What passes has no directory part.
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}
