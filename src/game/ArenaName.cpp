#include "game/ArenaName.h"

bool IsNumericArenaName(const String& name) {
    if (name.Empty()) return false;
    size_t start = name.FindFirstNotOf(" ");
    if (start == String::npos) return true;
    size_t end = name.Find(' ', start);
    String word = name.Substring(start, end == String::npos ? String::npos : end - start);
    return word.IsNumber();
}

uint32_t ArenaNumber(const String& name) {
    // Wrapping as it goes keeps the low bits of any length of number;
    // strtoul stops at its largest value, which would turn a long number
    // into 0xFFFF, the default arena.
    uint32_t value = 0;
    for (size_t i = name.FindFirstNotOf(" "); i < name.Length() && name[i] >= '0' && name[i] <= '9'; ++i)
        value = value * 10 + uint32_t(name[i] - '0');
    return value;
}

String ArenaLabel(const String& name) {
    if (name.Empty()) return String("Public");
    if (IsNumericArenaName(name)) return String::Format("Public %u", unsigned(ArenaNumber(name)));
    return name;
}
