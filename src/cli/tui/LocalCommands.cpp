/*
 * Runs the backslash commands from a single table. RunLocalCommand tries each entry in order, and
 * the first match runs with the rest of the line as its argument. A line that matches nothing gets
 * a report listing the usage of every command.
 */
#include "cli/tui/LocalCommands.h"

#include <cstddef>
#include <iterator>

namespace {

// run gets the argument after the name and a space, or the empty String for commands without one.
struct cLocalCommand {
    const char* name;      // "\\name"
    const char* argument;  // shown in help, nullptr when the command takes none
    const char* help;
    void (*run)(const String& argument, cCommandHost& host);
};

// Declared ahead because the table names it as \help's action, while it walks the table itself.
void ListCommands(const String&, cCommandHost& host);

const cLocalCommand kCommands[] = {
    {"\\select", "NAME", "the player that \"/text\" private messages go to",
     [](const String& name, cCommandHost& host) { host.SelectPlayer(name); }},
    {"\\getfile", "PATH", "ask the zone for a server file (*getfile) and save it to PATH",
     [](const String& path, cCommandHost& host) { host.Session().GetFile(path); }},
    {"\\putfile", "PATH", "send the local file PATH to the zone (*putfile)",
     [](const String& path, cCommandHost& host) { host.Session().PutFile(path); }},
    {"\\connect", nullptr, "connect to the zone", [](const String&, cCommandHost& host) { host.Session().Connect(); }},
    {"\\disconnect", nullptr, "leave the zone",
     [](const String&, cCommandHost& host) { host.Session().Disconnect(); }},
    // The session counts lines it holds back once it paces what goes out;
    // until then this finds nothing to drop.
    {"\\flush", nullptr, "drop the lines still waiting to be sent",
     [](const String&, cCommandHost& host) {
         // Example: 1 gives "1 waiting line dropped.", 3 gives "3 waiting lines dropped."
         size_t dropped = host.Session().FlushOutgoing();
         host.Report(dropped == 0 ? String("No lines are waiting to be sent.")
                                  : String::Format("%zu waiting line%s dropped.", dropped, dropped == 1 ? "" : "s"));
     }},
    {"\\quit", nullptr, "leave the zone and end murmur-cli", [](const String&, cCommandHost& host) { host.Quit(); }},
    {"\\help", nullptr, "this list", ListCommands},
};

String Usage(const cLocalCommand& c) {
    return c.argument ? String::Format("%s %s", c.name, c.argument) : String(c.name);
}

void ListCommands(const String&, cCommandHost& host) {
    for (const cLocalCommand& c : kCommands)
        host.Report(String::Format("%-16s %s", Usage(c).c_str(), c.help));
}

}  // namespace

void RunLocalCommand(const String& line, cCommandHost& host) {
    for (const cLocalCommand& c : kCommands) {
        String name(c.name);
        if (c.argument) {
            // Example: for "\select Bob", the name is 7 long, the line is 11 long and character 7
            // is a space, so the argument is "Bob". "\select" alone, "\select " and "\selectx Bob"
            // all fall through to the unknown report.
            if (line.Length() > name.Length() + 1 && line.StartsWith(c.name) && line[name.Length()] == ' ') {
                c.run(line.Substring(name.Length() + 1), host);
                return;
            }
        } else if (line == name) {
            c.run(String(), host);
            return;
        }
    }
    String known;
    for (const cLocalCommand& c : kCommands) {
        if (!known.Empty()) known += String(", ");
        known += Usage(c);
    }
    host.Report(String("Unknown murmur-cli command; known: ") + known + String("."));
}
