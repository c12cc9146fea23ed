/*
 * Recognizes, one argument at a time, the command-line options both clients share. The caller
 * walks argv and passes each index to TakeRunOption. It either claims the argument, along with any
 * value, and leaves i on the last argument it read, or it returns NotOurs so the caller can try
 * its own options. A value comes either after '=' or as the next argument, read through
 * TakeOptionValue.
 */
#include "config/RunOptions.h"

#include <cstring>

#include "platform/HostPort.h"

const char* TakeOptionValue(int argc, const char* const* argv, int& i, String& error) {
    if (i + 1 >= argc) {
        error = String::Format("%s needs a value", argv[i]);
        return nullptr;
    }
    return argv[++i];
}

RunOptionResult TakeRunOption(int argc, const char* const* argv, int& i, cRunOptions& options, String& error) {
    String option(argv[i]);
    if (option == "--help" || option == "-h") {
        options.help = true;
        return RunOptionResult::Taken;
    }
    if (option == "--version") {
        options.version = true;
        return RunOptionResult::Taken;
    }
    // "--zone HOST:PORT" or "--zone=HOST:PORT", as getopt reads long options.
    const char* value = nullptr;
    // Splitting at the first '=' makes "--zone=a:1" compare as "--zone". An unknown option that
    // contains '=' is still NotOurs, and i does not move.
    if (const char* equals = std::strchr(argv[i], '=')) {
        option = String(argv[i], size_t(equals - argv[i]));
        value = equals + 1;
    }
    if (option != "--dir" && option != "--zone" && option != "--name" && option != "--arena")
        return RunOptionResult::NotOurs;

    if (!value) value = TakeOptionValue(argc, argv, i, error);
    // The value is null here only when TakeOptionValue failed, and that call has already set
    // error. "--name=" yields an empty but non-null value, so it is taken.
    if (!value) return RunOptionResult::Bad;
    if (option == "--dir") {
        options.dir = value;
    } else if (option == "--zone") {
        // A zone is only ever reached at a port: a bare host is a mistake.
        cRunOptions::Zone zone;
        std::optional<uint16_t> port;
        // A host with no port fails here even when SplitHostPort accepts it. On either failure
        // options.zone is left unset.
        if (!SplitHostPort(value, zone.host, port) || !port) {
            error = "--zone needs HOST:PORT";
            return RunOptionResult::Bad;
        }
        zone.port = *port;
        options.zone = zone;
    } else if (option == "--name") {
        options.name = String(value);
    } else {
        options.arena = String(value);
    }
    return RunOptionResult::Taken;
}
