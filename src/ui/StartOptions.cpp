/*
 * Parses the desktop command line in two stages. TakeRunOption claims the shared run options
 * (directory, zone, name, arena, help, version) into options.run. Whatever it does not claim is
 * collected, and only after the loop are the maintenance switches recognised. kDesktopUsage is the
 * help text that main prints.
 */
#include "ui/StartOptions.h"

#include <cstring>
#include <vector>

const char* const kDesktopUsage =
    "Usage: murmur [OPTIONS]\n"
    "\n"
    "The desktop chat client for SubSpace zones.\n"
    "\n"
    "Options:\n"
    "  --dir DIR          keep the configuration, lists, maps and logs in DIR\n"
    "                     (also $MURMUR_DIR; default: beside the program when it may\n"
    "                     write there, else ~/.local/share/murmur/)\n"
    "  --zone HOST:PORT   connect to this zone at start (this run only, not saved)\n"
    "  --name NAME        log in with this name (this run only)\n"
    "  --arena NAME       start in this arena (this run only)\n"
    "  -mgveron           set the MgVer flag in the configuration and exit\n"
    "  -mgveroff          clear it and exit\n"
    "  --help, --version\n"
    "\n"
    "The password comes from the configuration (Settings > Settings) or from\n"
    "$MURMUR_PASSWORD for one run; it is never taken from the command line.\n"
    "With no zone configured and none given, \"Connect to a zone\" opens at start.\n"
    "Qt's own options (-platform, -display, ...) are passed on.\n";

cStartOptions ParseStartOptions(int argc, const char* const* argv) {
    cStartOptions options;
    std::vector<const char*> rest;
    for (int i = 1; i < argc; ++i) {
        // Read before the call, so a value the call takes along with the option does not replace
        // it.
        const char* arg = argv[i];
        // Every mistake gets the one usage line, so the error text is not kept.
        String error;
        const RunOptionResult shared = TakeRunOption(argc, argv, i, options.run, error);
        // A bad option ends the loop at once; main reports it only through options.bad.
        if (shared == RunOptionResult::Bad) {
            options.bad = true;
            break;
        }
        if (shared == RunOptionResult::Taken) continue;
        // Unclaimed arguments, Qt's own options among them, end up here.
        rest.push_back(arg);
    }
    // A switch counts only as the sole leftover, compared byte for byte: "-mgveron -platform xcb"
    // leaves three arguments and sets nothing.
    if (rest.size() == 1) {
        if (std::strcmp(rest[0], "-mgveron") == 0) options.mgver = cStartOptions::Switch::MgVerOn;
        if (std::strcmp(rest[0], "-mgveroff") == 0) options.mgver = cStartOptions::Switch::MgVerOff;
    }
    return options;
}
