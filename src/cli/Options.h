#pragma once
// murmur-cli's command line.
#include <cstdint>
#include <optional>

#include "config/RunOptions.h"
#include "game/Registration.h"
#include "platform/String.h"

struct cCliOptions {
    cRunOptions run;  // --dir, --zone, --name, --arena, --help, --version
    enum class Colour { Auto, Always, Never } colour = Colour::Auto;
    // Full screen when standard input and output are both terminals.
    enum class Mode { Auto, Plain, FullScreen } mode = Mode::Auto;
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
