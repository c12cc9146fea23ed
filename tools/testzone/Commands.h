#pragma once
// Small parsers for the command lines read on standard input.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/SSPacket.h"

// Blank-separated words.
std::vector<std::string> SplitWords(std::string_view line);
// The text after the first n words and the blanks that follow them.
std::string TextAfterWords(std::string_view line, size_t n);
// Hex digits in pairs; blanks between them are ignored.
std::optional<cSSPacket> ParseHex(std::string_view text);
// A whole decimal number (or 0x-prefixed hex) within [0, max].
std::optional<uint64_t> ParseNumber(std::string_view text, uint64_t max);
// The packet "bigrel N" sends: type 0x32 (no game packet has it), then
// byte i = i % 251, so the receiver can check every byte.
inline constexpr uint8_t kPatternPacketType = 0x32;
cSSPacket PatternPacket(size_t size);
bool IsPatternPacket(const cSSPacket& packet);
// A file name with no directory part: not empty, no separator, not "." or "..".
bool IsPlainFileName(std::string_view name);
