/*
 * Turns murmur-cli's arguments into a cCliOptions and holds the usage text. Each argument is first
 * offered to TakeRunOption for the shared cRunOptions settings, and the rest are matched here,
 * with values taken through TakeOptionValue. Parsing stops at the first error, which is left in
 * the error field for the caller to print.
 */
#include "cli/Options.h"

#include <cstdlib>

#include "platform/HostPort.h"

// main prints this to standard output for --help and to standard error after a parse error.
const char* const kCliUsage =
    "Usage: murmur-cli [options]\n"
    "Chat in a SubSpace zone from a terminal. Typed lines go to the zone as chat\n"
    "(client \"?\" commands run locally; \"?help\" lists them). On a terminal it runs\n"
    "full screen: chat, player list, status line and an input line (\"man murmur-cli\"\n"
    "lists the keys). With a pipe on either side it runs in line mode: display lines\n"
    "come out on standard output, transfer progress on standard error. End of input,\n"
    "Ctrl+C, SIGTERM or SIGHUP disconnect cleanly.\n"
    "\n"
    "Options (they override the configuration file for this run, without saving):\n"
    "  --dir DIR             program directory (configuration, lists, Maps/, Logs/);\n"
    "                        default $MURMUR_DIR, else beside the program or\n"
    "                        ~/.local/share/murmur/\n"
    "  --zone HOST:PORT      the zone to connect to\n"
    "  --name NAME           the player name\n"
    "  --arena NAME          the arena to enter\n"
    "  --plain               line mode even on a terminal\n"
    "  --tui                 full screen (standard input and output must be a terminal)\n"
    "  --color=auto|always|never\n"
    "                        line mode: colour the lines with ANSI escapes (auto: on a\n"
    "                        terminal)\n"
    "  --zones [HOST[:PORT]] list the zones of a directory server and exit\n"
    "                        (default sscentral.sscuservers.net:4990)\n"
    "  --min-pop N           with --zones: only zones with at least N players (default 1)\n"
    "  --show-zone           print the zone that would be used (HOST:PORT) and exit\n"
    "  --reg-email, --reg-name, --reg-city, --reg-state, --reg-age, --reg-sex M|F\n"
    "                        answers for a zone's registration form when no terminal is\n"
    "                        there to ask\n"
    "  --help, --version\n"
    "\n"
    "The password comes from the configuration file or $MURMUR_PASSWORD; it is never\n"
    "taken from the command line, where other users of the machine could read it.\n"
    "\n"
    "Lines starting with a backslash are for murmur-cli itself:\n"
    "  \\select NAME   the player that \"/text\" private messages go to\n"
    "  \\getfile PATH  ask the zone for a server file (*getfile) and save it to PATH\n"
    "  \\putfile PATH  send the local file PATH to the zone (*putfile)\n"
    "  \\flush         drop the lines still waiting to be sent\n"
    "  \\connect, \\disconnect, \\quit, \\help\n";

cCliOptions ParseCliOptions(int argc, char** argv) {
    cCliOptions o;
    // need hands TakeOptionValue the index and the error field; each value option acts only when
    // it gets a non-null value back.
    auto need = [&](int& i) { return TakeOptionValue(argc, argv, i, o.error); };
    // The loop ends at the first error, so later arguments are never looked at.
    for (int i = 1; i < argc && o.error.Empty(); ++i) {
        // Any result other than NotOurs means the shared parser has used the argument, and perhaps
        // its value, so parsing moves on.
        if (TakeRunOption(argc, argv, i, o.run, o.error) != RunOptionResult::NotOurs) continue;
        String a(argv[i]);
        const char* v = nullptr;
        // In the chain below, only --reg-email sets haveRegistration; --min-pop and --reg-age go
        // through atoi, so a non-number becomes 0, and --reg-sex takes any answer not starting
        // with M or m as F.
        if (a == "--show-zone") o.showZone = true;
        else if (a == "--plain") o.mode = cCliOptions::Mode::Plain;
        else if (a == "--tui") o.mode = cCliOptions::Mode::FullScreen;
        else if (a.StartsWith("--color=")) {
            // 8 is the length of "--color=", so c is the part after the equals sign.
            String c = a.Substring(8);
            if (c == "auto") o.colour = cCliOptions::Colour::Auto;
            else if (c == "always") o.colour = cCliOptions::Colour::Always;
            else if (c == "never") o.colour = cCliOptions::Colour::Never;
            else o.error = "--color takes auto, always or never";
        }
        else if (a == "--zones") {
            o.zones = true;
            // The host is optional: the next argument is taken as HOST[:PORT] only if it exists
            // and does not start with a dash, so "--zones --min-pop 5" keeps the default host.
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                std::optional<uint16_t> port;
                if (!SplitHostPort(argv[++i], o.zonesHost, port)) o.error = "--zones takes HOST or HOST:PORT";
                // Without a port in the argument, the 4990 default from cCliOptions stays.
                if (port) o.zonesPort = *port;
            }
        }
        else if (a == "--min-pop") { if ((v = need(i))) o.minPop = std::atoi(v); }
        else if (a == "--reg-email") { if ((v = need(i))) { o.registration.email = v; o.haveRegistration = true; } }
        else if (a == "--reg-name") { if ((v = need(i))) o.registration.realName = v; }
        else if (a == "--reg-city") { if ((v = need(i))) o.registration.city = v; }
        else if (a == "--reg-state") { if ((v = need(i))) o.registration.state = v; }
        else if (a == "--reg-age") { if ((v = need(i))) o.registration.age = static_cast<uint8_t>(std::atoi(v)); }
        else if (a == "--reg-sex") { if ((v = need(i))) o.registration.sex = (v[0] == 'M' || v[0] == 'm') ? 'M' : 'F'; }
        else if (a == "--password" || a.StartsWith("--password=")) {
            // Both --password and --password=VALUE are refused with their own message, so no
            // password is stored in the options.
            o.error = "the password is not taken from the command line: set it in the configuration or $MURMUR_PASSWORD";
        }
        else o.error = String::Format("unknown option %s", a.c_str());
    }
    // Applied after the loop, so a bare --zones falls back to the default directory host, while a
    // host given to --zones is kept.
    if (o.zones && o.zonesHost.Empty()) o.zonesHost = "sscentral.sscuservers.net";
    return o;
}
