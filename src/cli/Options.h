#pragma once
// murmur-cli's command line.
#include <cstdint>
#include <optional>

#include "platform/String.h"
#include "game/Registration.h"
#include "platform/HostPort.h"

struct cCliOptions {
    String dir;
    std::optional<String> zoneHost;
    std::optional<uint16_t> zonePort;
    std::optional<String> name;
    std::optional<String> arena;
    enum class Colour { Auto, Always, Never } colour = Colour::Auto;
    // Full screen when standard input and output are both terminals.
    enum class Mode { Auto, Plain, FullScreen } mode = Mode::Auto;
    bool help = false;
    bool version = false;
    bool showZone = false;
    // --zones [HOST[:PORT]]
    bool zones = false;
    String zonesHost;
    uint16_t zonesPort = 4990;
    int minPop = 1;
    // Registration answers for runs without a terminal.
    cRegistrationForm registration;
    bool haveRegistration = false;
    String error;  // set when the command line is wrong
};

cCliOptions ParseCliOptions(int argc, char** argv);
extern const char* const kCliUsage;
