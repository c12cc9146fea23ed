// The client's own "?" commands. Anything not matched here goes to the zone
// as chat, where the zone's own "?" commands are answered.
#include "chat/ChatCore.h"
#include "platform/ProgramDir.h"

namespace {

const char* const kHelp[] = {
    "HELP: Murmur v2 Brisk Edition Help Information",
    " = Toggle Recieving of Message Type On/Off =",
    "-  ?nopubchat\t-   Public Chat.",
    "-  ?noteamchat\t-   Team Chat.",
    "-  ?nowarnings\t-   Sysop Warning Messages.",
    "-  ?nochat {#}\t-   Chat Channel. (ex: '?nochat 1')",
    "-  ?nomodmsg\t-    Mod Messages (ex: ?host or ?help)",
    "-  ?noarenachat\t-   Arena Chat (?lag, ?chat and many others use Arena Messages).",
    "-  ?msgstats\t-    Show Toggle Status of Message Recieving.",
    "",
    "-  ?clag\t-    Display Client Lag Info.",
    "-  ?bwinfo\t-    Display Bandwidth Info.",
    "-  ?arena\t-    Display Arenas. {} = Your Arena.",
    "-  ?nleave\t-    Toggle Notify when players Leave.",
    "-  ?nenter\t-    Toggle Notify when players Enter.",
    "-  ?ndeath\t-    Toggle Notify when Players Die.",
    "-  ?go {#/arena}\t-    Jump to Public or Private Arena.",
    "-  ?away {message}\t-    Toggle Away Message.",
    "-  ?log       [file]\t-    Start Logging.",
    "-  ?logbuffer [file]\t-    Log Buffer and Start Logging.",
    "-  ?ignore {name}\t-    Temporary Ignore {name}. (Blank = Display List)",
    "-  ?pignore {name}\t-    Perminent Ignore {name}. (Blank = Display List)",
};

const char* OnOff(bool disabled) { return disabled ? "Disabled" : "Enabled"; }

// The command word followed by one blank and an argument: "line is longer
// than the word plus one, and the character after the word is a blank".
bool WithArgument(const String& line, const char* word) {
    size_t n = std::char_traits<char>::length(word);
    return line.StartsWith(word) && line.Length() > n + 1 && line[n] == ' ';
}

// A typed log name is a file inside "Logs/": ".." or a separator gives the
// empty name, which StartLogging refuses, so the log stays closed.
String LogFileName(const String& typed) { return IsPlainFileName(typed) ? typed + String(".htm") : String(); }

}  // namespace

bool cChatCore::RunClientCommand(const String& line, const String&) {
    Flags& f = flags_;
    if (line == "?help") {
        for (const char* text : kHelp) Say(text);
        return true;
    }
    if (line == "?nopubchat") {
        f.noPublic = !f.noPublic;
        Say(String::Format("Public Chat %s.", OnOff(f.noPublic)));
        return true;
    }
    if (line == "?noteamchat") {
        f.noTeam = !f.noTeam;
        Say(String::Format("Team Chat %s.", OnOff(f.noTeam)));
        return true;
    }
    if (line == "?nowarnings") {
        f.noServer = !f.noServer;
        Say(String::Format("Server Warnings are %s.", OnOff(f.noServer)));
        return true;
    }
    if (line == "?nochat") {
        for (int c = 1; c <= 10; ++c)
            if (f.channelOff[size_t(c)]) Say(String::Format("Channel %d is Disabled.", c));
        return true;
    }
    if (WithArgument(line, "?nochat")) {
        int n = line.Substring(8).ToInt();
        if (n >= 1 && n <= 10) {
            bool& off = f.channelOff[size_t(n)];
            off = !off;
            Say(String::Format("Channel %d is now %s.", n, OnOff(off)));
        }
        return true;
    }
    if (line == "?chanalarm") {
        for (int c = 1; c <= 10; ++c)
            if (f.channelAlarm[size_t(c)]) Say(String::Format("An alarm has been set for Channel %d.", c));
        return true;
    }
    if (WithArgument(line, "?chanalarm")) {
        int n = line.Substring(11).ToInt();
        if (n >= 1 && n <= 10) {
            bool& alarm = f.channelAlarm[size_t(n)];
            alarm = !alarm;
            Say(String::Format("Alarm for Channel %d is now %s.", n, OnOff(!alarm)));
        }
        return true;
    }
    if (line == "?nomodmsg") {
        f.noModMsg = !f.noModMsg;
        Say(String::Format("Moderator Messages are %s.", OnOff(f.noModMsg)));
        return true;
    }
    if (line == "?noarenachat") {
        f.noArena = !f.noArena;
        Say(String::Format("Arena Messages are %s.", OnOff(f.noArena)));
        return true;
    }
    if (line == "?msgstats") {
        Say(String::Format("Public Chat is %s", OnOff(f.noPublic)));
        Say(String::Format("Team Chat is %s", OnOff(f.noTeam)));
        Say(String::Format("Server Warnings are %s", OnOff(f.noServer)));
        Say(String::Format("Moderator Messages are %s", OnOff(f.noModMsg)));
        Say(String::Format("Arena Messages are %s", OnOff(f.noArena)));
        return true;
    }
    if (line == "?clag") {
        const cPingStats& p = connection_.Ping();
        Say(String::Format("PING Current:%u0 ms  Average:%u0 ms  Low:%u0 ms  High:%u0 ms", unsigned(p.current),
                           unsigned(p.average), unsigned(p.low), unsigned(p.high)));
        return true;
    }
    if (line == "?bwinfo") {
        Say(String::Format("Current ( Send: %6u   Recv: %6u ) in B/s", connection_.CurrentSend(),
                           connection_.CurrentReceive()));
        Say(String::Format("Highest ( Send: %6u   Recv: %6u ) in B/s", connection_.HighestSend(),
                           connection_.HighestReceive()));
        return true;
    }
    if (line == "?nleave") {
        f.notifyLeave = !f.notifyLeave;
        Say(String::Format("Player Leave Notify %s.", OnOff(!f.notifyLeave)));
        return true;
    }
    if (line == "?nenter") {
        f.notifyEnter = !f.notifyEnter;
        Say(String::Format("Player Enter Notify %s.", OnOff(!f.notifyEnter)));
        return true;
    }
    if (line == "?ndeath") {
        f.notifyDeath = !f.notifyDeath;
        Say(String::Format("Player Death Notify %s.", OnOff(!f.notifyDeath)));
        return true;
    }
    if (line.StartsWith("?logbuffer") && line.Length() > 11) {
        String file = line.Substring(11);
        Say(String::Format("Logging Buffer to File: %s", file.c_str()));
        StartLogging(LogFileName(file), "Title", true);
        Say(String::Format("Logging Started on File: %s", file.c_str()));
        Say("Use \"?log off\" to turn it off.");
        return true;
    }
    if (line == "?logbuffer") {
        Say("Use \"?log\" to determine status of Logging. Use \"?log off\" to stop Logging.");
        return true;
    }
    if (line == "?log") {
        Say(String::Format("Logging is %s.", OnOff(!IsLogging())));
        return true;
    }
    if (line.Length() > 5 && line.StartsWith("?log") && line[4] == ' ') {
        String file = line.Substring(5);
        if (file.EqualsNoCase("off")) {
            StopLogging();
            Say("Logging Stopped.");
        } else {
            StartLogging(LogFileName(file), "Title", false);
            Say(String::Format("Logging Started on File: %s", file.c_str()));
            Say("Use \"?log off\" to turn it off.");
        }
        return true;
    }
    if (line == "?go") {
        game_.ChangeArena(String());
        return true;
    }
    if (line.Length() > 4 && line.StartsWith("?go") && line[3] == ' ') {
        game_.ChangeArena(line.Substring(4));
        return true;
    }
    if (line == "?away") {
        f.away = false;
        f.awayMessage = "away";
        Say("Away is now Off");
        return true;
    }
    if (WithArgument(line, "?away")) {
        f.away = true;
        f.awayMessage = line.Substring(6);
        Say(String::Format("Away Message is set to %s ", f.awayMessage.c_str()));
        return true;
    }
    if (line == "?ignore") {
        Say(ignores_.ListTemp());
        return true;
    }
    if (WithArgument(line, "?ignore")) {
        ToggleTempIgnore(line.Substring(8));
        return true;
    }
    if (line == "?pignore") {
        Say(ignores_.ListPerm());
        return true;
    }
    if (WithArgument(line, "?pignore")) {
        TogglePermIgnore(line.Substring(9));
        return true;
    }
    if (line.StartsWith("?viewmods")) {
        Say(ignores_.ListModerators());
        return true;
    }
    return false;
}
