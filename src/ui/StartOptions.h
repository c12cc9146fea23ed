#pragma once
// The desktop client's command line. Qt-free.
#include <cstdint>

#include "config/RunOptions.h"

struct cStartOptions {
    enum class Switch { None, MgVerOn, MgVerOff };
    Switch mgver = Switch::None;
    // --dir (also "--dir=DIR"), --zone, --name, --arena, --help, --version.
    // A zone given here is connected to at start.
    cRunOptions run;
    bool bad = false;  // an option without its value, or a bad --zone
};

// What --help prints.
extern const char* const kDesktopUsage;

// "-mgveron" and "-mgveroff" count only as the one remaining argument, written
// exactly (no other text, not even a trailing blank). "--dir DIR" and
// "--dir=DIR" pick the program directory; --zone, --name and --arena override
// the configuration for this run. Anything else is left to Qt.
cStartOptions ParseStartOptions(int argc, const char* const* argv);
