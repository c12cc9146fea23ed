/*
 * Turns a typed line into one of the client's own "?" commands through a fixed table: Run walks
 * Table in order and calls the first row whose word and match kind fit, passing it the text after
 * the word. Handlers flip flags in the shared cChatFlags, read the connection's ping and bandwidth
 * figures, start or stop logging on the display, change arena, or ask the ignore lists for a line,
 * and most report back through Say. Help prints the table's help column in the same order, so row
 * order sets both which handler wins a line and how the help looks.
 */
#include "chat/ClientCommands.h"

#include "platform/ProgramDir.h"

namespace {

using C = cClientCommands;
using M = cClientCommands::Match;

// Every "no ..." flag reads "Disabled" while set; positive flags such as alarms, notifies and
// logging are passed in negated, so that a set one reads "Enabled".
const char* OnOff(bool disabled) { return disabled ? "Disabled" : "Enabled"; }

// A typed log name is a file inside "Logs/": ".." or a separator gives the
// empty name, which StartLogging refuses, so the log stays closed.
String LogFileName(const String& typed) { return IsPlainFileName(typed) ? typed + String(".htm") : String(); }

}  // namespace

// Built once, on the first call, and shared by Run and Help. Run takes the first row that fits, so
// for a word with several rows the order decides which handler gets a line that more than one row
// could match.
const std::vector<cClientCommands::Row>& cClientCommands::Table() {
    // Help-only rows carry no word and no handler; the row whose help is "" prints a blank line
    // between the two groups.
    static const std::vector<Row> rows = {
        {nullptr, M::None, "HELP: Murmur v2 Brisk Edition Help Information", nullptr},
        {nullptr, M::None, " = Toggle Recieving of Message Type On/Off =", nullptr},
        {"?help", M::Exact, nullptr, &C::Help},
        {"?nopubchat", M::Exact, "-  ?nopubchat\t-   Public Chat.", &C::NoPublic},
        {"?noteamchat", M::Exact, "-  ?noteamchat\t-   Team Chat.", &C::NoTeam},
        {"?nowarnings", M::Exact, "-  ?nowarnings\t-   Sysop Warning Messages.", &C::NoWarnings},
        {"?nochat", M::Exact, nullptr, &C::ListChannelsOff},
        {"?nochat", M::Argument, "-  ?nochat {#}\t-   Chat Channel. (ex: '?nochat 1')", &C::ToggleChannel},
        {"?chanalarm", M::Exact, nullptr, &C::ListChannelAlarms},
        {"?chanalarm", M::Argument, nullptr, &C::ToggleChannelAlarm},
        {"?nomodmsg", M::Exact, "-  ?nomodmsg\t-    Mod Messages (ex: ?host or ?help)", &C::NoModMsg},
        {"?noarenachat", M::Exact, "-  ?noarenachat\t-   Arena Chat (?lag, ?chat and many others use Arena Messages).",
         &C::NoArena},
        {"?msgstats", M::Exact, "-  ?msgstats\t-    Show Toggle Status of Message Recieving.", &C::MsgStats},
        {nullptr, M::None, "", nullptr},
        {"?clag", M::Exact, "-  ?clag\t-    Display Client Lag Info.", &C::Lag},
        {"?bwinfo", M::Exact, "-  ?bwinfo\t-    Display Bandwidth Info.", &C::Bandwidth},
        {nullptr, M::None, "-  ?arena\t-    Display Arenas. {} = Your Arena.", nullptr},  // the zone's
        {"?nleave", M::Exact, "-  ?nleave\t-    Toggle Notify when players Leave.", &C::NotifyLeave},
        {"?nenter", M::Exact, "-  ?nenter\t-    Toggle Notify when players Enter.", &C::NotifyEnter},
        {"?ndeath", M::Exact, "-  ?ndeath\t-    Toggle Notify when Players Die.", &C::NotifyDeath},
        {"?go", M::Exact, nullptr, &C::GoPublic},
        {"?go", M::Argument, "-  ?go {#/arena}\t-    Jump to Public or Private Arena.", &C::Go},
        {"?away", M::Exact, nullptr, &C::AwayOff},
        {"?away", M::Argument, "-  ?away {message}\t-    Toggle Away Message.", &C::Away},
        {"?log", M::Exact, nullptr, &C::LogStatus},
        {"?log", M::Argument, "-  ?log       [file]\t-    Start Logging.", &C::Log},
        {"?logbuffer", M::Tail, "-  ?logbuffer [file]\t-    Log Buffer and Start Logging.", &C::LogBuffer},
        {"?logbuffer", M::Exact, nullptr, &C::LogBufferHelp},
        {"?ignore", M::Exact, nullptr, &C::ListTempIgnores},
        {"?ignore", M::Argument, "-  ?ignore {name}\t-    Temporary Ignore {name}. (Blank = Display List)", &C::TempIgnore},
        {"?pignore", M::Exact, nullptr, &C::ListPermIgnores},
        {"?pignore", M::Argument, "-  ?pignore {name}\t-    Perminent Ignore {name}. (Blank = Display List)",
         &C::PermIgnore},
        {"?viewmods", M::Prefix, nullptr, &C::ListModerators},
    };
    return rows;
}

bool cClientCommands::Run(const String& line) {
    for (const Row& row : Table()) {
        // Help-only rows are passed over here, so their null word is never measured.
        if (!row.run) continue;
        const size_t n = std::char_traits<char>::length(row.word);
        String argument;
        switch (row.match) {
            case Match::Exact:
                if (line != row.word) continue;
                break;
            case Match::Argument:
                // Example: "?nochat 3" has n = 7, length 9 > 8 and a blank at index 7, so the
                // argument is "3". "?nochat " (length 8) fails here and fails Exact too, so it is
                // not a client command.
                if (!line.StartsWith(row.word) || line.Length() <= n + 1 || line[n] != ' ') continue;
                argument = line.Substring(n + 1);
                break;
            case Match::Tail:
                // Unlike Argument, any character may separate: "?logbuffer x" (length 12 > 11)
                // gives "x", while "?logbuffer" alone fails here and reaches the Exact row that
                // follows.
                if (!line.StartsWith(row.word) || line.Length() <= n + 1) continue;
                argument = line.Substring(n + 1);
                break;
            case Match::Prefix:
                // A line such as "?viewmodsall" still lists the moderators; nothing after the word
                // is passed on.
                if (!line.StartsWith(row.word)) continue;
                break;
            case Match::None: continue;
        }
        (this->*row.run)(argument);
        return true;
    }
    return false;
}

// Rows with a null help are skipped, so "?help" and the second forms of a word print nothing of
// their own; the "" help prints a blank separator line.
void cClientCommands::Help(const String&) {
    for (const Row& row : Table())
        if (row.help) Say(row.help);
}

// Flips a "no ..." flag and says so; format holds one %s, "Disabled" while
// the flag is set.
void cClientCommands::Toggle(bool& flag, const char* format) {
    flag = !flag;
    Say(String::Format(format, OnOff(flag)));
}

void cClientCommands::NoPublic(const String&) { Toggle(flags_.noPublic, "Public Chat %s."); }

void cClientCommands::NoTeam(const String&) { Toggle(flags_.noTeam, "Team Chat %s."); }

void cClientCommands::NoWarnings(const String&) { Toggle(flags_.noServer, "Server Warnings are %s."); }

void cClientCommands::ListChannelsOff(const String&) {
    // Channel numbers index the flag arrays directly, 1 through 10. Only disabled channels are
    // listed, so nothing prints when all are on.
    for (int c = 1; c <= 10; ++c)
        if (flags_.channelOff[size_t(c)]) Say(String::Format("Channel %d is Disabled.", c));
}

void cClientCommands::ToggleChannel(const String& argument) {
    int n = argument.ToInt();
    // An out-of-range number changes nothing and prints nothing, so "?nochat 11" is silently
    // ignored.
    if (n < 1 || n > 10) return;
    bool& off = flags_.channelOff[size_t(n)];
    off = !off;
    Say(String::Format("Channel %d is now %s.", n, OnOff(off)));
}

void cClientCommands::ListChannelAlarms(const String&) {
    for (int c = 1; c <= 10; ++c)
        if (flags_.channelAlarm[size_t(c)]) Say(String::Format("An alarm has been set for Channel %d.", c));
}

void cClientCommands::ToggleChannelAlarm(const String& argument) {
    int n = argument.ToInt();
    if (n < 1 || n > 10) return;
    bool& alarm = flags_.channelAlarm[size_t(n)];
    alarm = !alarm;
    // The alarm is a positive flag, so it is negated before OnOff: a newly set alarm reads
    // "Enabled".
    Say(String::Format("Alarm for Channel %d is now %s.", n, OnOff(!alarm)));
}

void cClientCommands::NoModMsg(const String&) { Toggle(flags_.noModMsg, "Moderator Messages are %s."); }

void cClientCommands::NoArena(const String&) { Toggle(flags_.noArena, "Arena Messages are %s."); }

// Reports the five "no ..." flags without changing them; channels, alarms and notifies are not
// included.
void cClientCommands::MsgStats(const String&) {
    Say(String::Format("Public Chat is %s", OnOff(flags_.noPublic)));
    Say(String::Format("Team Chat is %s", OnOff(flags_.noTeam)));
    Say(String::Format("Server Warnings are %s", OnOff(flags_.noServer)));
    Say(String::Format("Moderator Messages are %s", OnOff(flags_.noModMsg)));
    Say(String::Format("Arena Messages are %s", OnOff(flags_.noArena)));
}

void cClientCommands::Lag(const String&) {
    const cPingStats& p = game_.Connection().Ping();
    // Each %u is followed by a literal 0, so every figure is shown ten times larger: a stored 12
    // prints as "120 ms".
    Say(String::Format("PING Current:%u0 ms  Average:%u0 ms  Low:%u0 ms  High:%u0 ms", unsigned(p.current),
                       unsigned(p.average), unsigned(p.low), unsigned(p.high)));
}

void cClientCommands::Bandwidth(const String&) {
    const cSSConnection& c = game_.Connection();
    // %6u pads each figure to six columns, so the Current and Highest lines line up.
    Say(String::Format("Current ( Send: %6u   Recv: %6u ) in B/s", c.CurrentSend(), c.CurrentReceive()));
    Say(String::Format("Highest ( Send: %6u   Recv: %6u ) in B/s", c.HighestSend(), c.HighestReceive()));
}

void cClientCommands::NotifyLeave(const String&) {
    flags_.notifyLeave = !flags_.notifyLeave;
    // notifyLeave is a positive flag, hence the negation before OnOff; the Enter and Death toggles
    // below work the same way.
    Say(String::Format("Player Leave Notify %s.", OnOff(!flags_.notifyLeave)));
}

void cClientCommands::NotifyEnter(const String&) {
    flags_.notifyEnter = !flags_.notifyEnter;
    Say(String::Format("Player Enter Notify %s.", OnOff(!flags_.notifyEnter)));
}

void cClientCommands::NotifyDeath(const String&) {
    flags_.notifyDeath = !flags_.notifyDeath;
    Say(String::Format("Player Death Notify %s.", OnOff(!flags_.notifyDeath)));
}

void cClientCommands::LogBuffer(const String& file) {
    Say(String::Format("Logging Buffer to File: %s", file.c_str()));
    // Passes true where Log passes false. The messages show the name as typed, without the ".htm"
    // that LogFileName adds.
    display_.StartLogging(LogFileName(file), "Title", true);
    Say(String::Format("Logging Started on File: %s", file.c_str()));
    Say("Use \"?log off\" to turn it off.");
}

void cClientCommands::LogBufferHelp(const String&) {
    Say("Use \"?log\" to determine status of Logging. Use \"?log off\" to stop Logging.");
}

// Negated because IsLogging is true while a log is open, so an open log reads "Enabled".
void cClientCommands::LogStatus(const String&) { Say(String::Format("Logging is %s.", OnOff(!display_.IsLogging()))); }

void cClientCommands::Log(const String& file) {
    // "off" in any letter case stops logging, so no log file can be named "off" through this
    // command.
    if (file.EqualsNoCase("off")) {
        display_.StopLogging();
        Say("Logging Stopped.");
        return;
    }
    display_.StartLogging(LogFileName(file), "Title", false);
    Say(String::Format("Logging Started on File: %s", file.c_str()));
    Say("Use \"?log off\" to turn it off.");
}

// A bare "?go" passes an empty arena name to ChangeArena; "?go x" passes the text as typed.
void cClientCommands::GoPublic(const String&) { game_.ChangeArena(String()); }

void cClientCommands::Go(const String& arena) { game_.ChangeArena(arena); }

void cClientCommands::AwayOff(const String&) {
    flags_.away = false;
    // The message is reset to the default "away" text, not emptied.
    flags_.awayMessage = "away";
    Say("Away is now Off");
}

void cClientCommands::Away(const String& message) {
    flags_.away = true;
    // The whole argument, blanks included, becomes the message.
    flags_.awayMessage = message;
    Say(String::Format("Away Message is set to %s ", flags_.awayMessage.c_str()));
}

// The same word followed by a name toggles that name instead (TempIgnore), so a second "?ignore
// bob" takes bob off the list.
void cClientCommands::ListTempIgnores(const String&) { Say(ignores_.ListTemp()); }

void cClientCommands::ListPermIgnores(const String&) { Say(ignores_.ListPerm()); }

void cClientCommands::ListModerators(const String&) { Say(ignores_.ListModerators()); }
