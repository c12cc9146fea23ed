#include "ui/StartOptions.h"

#include "platform/HostPort.h"

#include <cstring>
#include <vector>

cStartOptions ParseStartOptions(int argc, const char* const* argv) {
    cStartOptions options;
    std::vector<const char*> rest;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--dir") == 0) {
            if (i + 1 >= argc) {
                options.bad = true;
                break;
            }
            options.directory = argv[++i];
        } else if (std::strncmp(arg, "--dir=", 6) == 0) {
            options.directory = arg + 6;
        } else if (std::strcmp(arg, "--zone") == 0 || std::strcmp(arg, "--name") == 0 ||
                   std::strcmp(arg, "--arena") == 0) {
            if (i + 1 >= argc) {
                options.bad = true;
                break;
            }
            const String value = argv[++i];
            if (arg[2] == 'z') {
                std::optional<uint16_t> port;
                if (!SplitHostPort(value, options.zoneHost, port) || !port) {
                    options.bad = true;
                    break;
                }
                options.zonePort = *port;
                options.hasZone = true;
            } else if (arg[2] == 'n') {
                options.name = value;
                options.hasName = true;
            } else {
                options.arena = value;
                options.hasArena = true;
            }
        } else {
            rest.push_back(arg);
        }
    }
    if (rest.size() == 1) {
        if (std::strcmp(rest[0], "-mgveron") == 0) options.mgver = cStartOptions::Switch::MgVerOn;
        if (std::strcmp(rest[0], "-mgveroff") == 0) options.mgver = cStartOptions::Switch::MgVerOff;
    }
    return options;
}
