#pragma once
// "HOST" or "HOST:PORT" as typed on a command line or in a dialog.
#include <cstdint>
#include <optional>

#include "platform/String.h"

// false for an empty host or a port that is not 1..65535; port stays empty
// when none was given.
bool SplitHostPort(const String& text, String& host, std::optional<uint16_t>& port);
