#pragma once
// The desktop client's command line. Qt-free.
#include <cstdint>

#include "platform/String.h"

struct cStartOptions {
    enum class Switch { None, MgVerOn, MgVerOff };
    Switch mgver = Switch::None;
    String directory;  // from --dir, empty when not given
    // For this run only (not saved): --zone HOST:PORT, --name NAME, --arena NAME.
    // A zone given here is connected to at start.
    String zoneHost, name, arena;
    uint16_t zonePort = 0;
    bool hasZone = false, hasName = false, hasArena = false;
    bool help = false, version = false;  // --help (-h), --version: print and end
    bool bad = false;  // an option without its value, or a bad --zone
};

// What --help prints.
extern const char* const kDesktopUsage;

// "-mgveron" and "-mgveroff" count only as the one remaining argument, written
// exactly (no other text, not even a trailing blank). "--dir DIR" and
// "--dir=DIR" pick the program directory; --zone, --name and --arena override
// the configuration for this run. Anything else is left to Qt.
cStartOptions ParseStartOptions(int argc, const char* const* argv);
