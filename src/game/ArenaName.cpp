#include "game/ArenaName.h"

bool IsNumericArenaName(const String& name) {
    if (name.Empty()) return false;
    size_t start = name.FindFirstNotOf(" ");
    if (start == String::npos) return true;
    size_t end = name.Find(' ', start);
    String word = name.Substring(start, end == String::npos ? String::npos : end - start);
    return word.IsNumber();
}

uint32_t ArenaNumber(const String& name) { return name.ToUInt(); }
