#pragma once
// `murmur-cli --zones`: downloads a directory server's zone list and prints it.
#include <cstdint>
#include <cstdio>

#include "platform/String.h"

// Prints one zone per line to out (name, address:port, population, comment),
// sorted by name, and returns 0; returns 1 with a message on err when the host
// cannot be resolved, the link fails, or no list arrives within timeoutMs.
int RunZoneListCommand(const String& host, uint16_t port, int minPop, uint32_t timeoutMs, FILE* out, FILE* err);
