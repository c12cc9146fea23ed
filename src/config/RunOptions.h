#pragma once
// The command-line options both clients take. They override the
// configuration for one run and are never saved; each client reads its own
// options around them.
#include <cstdint>
#include <optional>

#include "platform/String.h"

struct cRunOptions {
    struct Zone {
        String host;
        uint16_t port = 0;
    };
    String dir;                  // --dir DIR; empty: the usual places
    std::optional<Zone> zone;    // --zone HOST:PORT
    std::optional<String> name;  // --name NAME
    std::optional<String> arena; // --arena NAME
    bool help = false;           // --help, -h
    bool version = false;        // --version
};

enum class RunOptionResult {
    NotOurs,  // argv[i] is none of these options
    Taken,    // read into the options, with its value
    Bad,      // a value missing or not of its form; error says which
};

// Reads the option at argv[i], if it is one of the shared ones, with its
// value (the next argument, or joined by '='); i is left on the last
// argument read.
RunOptionResult TakeRunOption(int argc, const char* const* argv, int& i, cRunOptions& options, String& error);

// The value after the option at argv[i], moving i onto it; nullptr, with
// error "OPTION needs a value", when argv ends first. Any next argument is
// the value, even one starting with '-'.
const char* TakeOptionValue(int argc, const char* const* argv, int& i, String& error);
