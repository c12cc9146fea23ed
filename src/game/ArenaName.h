#pragma once
// Arena names: a numeric name picks a public arena by number.
#include <cstdint>

#include "platform/String.h"

// Not empty, and its first blank-separated word is made of digits only; a
// name of blanks alone counts as numeric (value 0).
bool IsNumericArenaName(const String& name);
// The decimal value of the digits after the leading blanks, modulo 2^32.
uint32_t ArenaNumber(const String& name);
// How an arena asked for by name is shown: "Public" for the default one,
// "Public N" for a number, else the name.
String ArenaLabel(const String& name);
