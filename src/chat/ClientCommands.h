#pragma once
// The client's own "?" commands, as one table: each row is a command word,
// how a line must match it, its "?help" line and its handler. "?help"
// prints the table's help lines in order (some rows are help only: the
// headings, and "?arena", which the zone answers). A line that matches no
// row goes to the zone as chat, where the zone's own "?" commands work.
#include <vector>

#include "chat/ChatDisplay.h"
#include "chat/ChatFlags.h"
#include "chat/IgnoreLists.h"
#include "game/GameClient.h"

class cClientCommands {
public:
    enum class Match {
        None,      // a help line only
        Exact,     // the line is the word
        Argument,  // the word, a blank and at least one character
        Tail,      // the word, any one character and at least one more
        Prefix,    // the line starts with the word
    };
    struct Row {
        const char* word;
        Match match;
        const char* help;  // the "?help" line, nullptr for none
        // The text after the word (and its separator); empty for Exact and Prefix.
        void (cClientCommands::*run)(const String& argument);
    };

    cClientCommands(cChatFlags& flags, cChatDisplay& display, cIgnoreLists& ignores, cGameClient& game)
        : flags_(flags), display_(display), ignores_(ignores), game_(game) {}

    // true when the line was one of the client's commands (and it ran).
    bool Run(const String& line);
    static const std::vector<Row>& Table();

    // Also used by the player list's menu.
    void ToggleTempIgnore(const String& name) { Say(ignores_.ToggleTemp(name)); }
    void TogglePermIgnore(const String& name) { Say(ignores_.TogglePerm(name)); }

private:
    void Say(const String& line) { display_.Say(line); }
    void Toggle(bool& flag, const char* format);

    void Help(const String&);
    void NoPublic(const String&);
    void NoTeam(const String&);
    void NoWarnings(const String&);
    void ListChannelsOff(const String&);
    void ToggleChannel(const String& argument);
    void ListChannelAlarms(const String&);
    void ToggleChannelAlarm(const String& argument);
    void NoModMsg(const String&);
    void NoArena(const String&);
    void MsgStats(const String&);
    void Lag(const String&);
    void Bandwidth(const String&);
    void NotifyLeave(const String&);
    void NotifyEnter(const String&);
    void NotifyDeath(const String&);
    void LogBuffer(const String& file);
    void LogBufferHelp(const String&);
    void LogStatus(const String&);
    void Log(const String& file);
    void GoPublic(const String&);
    void Go(const String& arena);
    void AwayOff(const String&);
    void Away(const String& message);
    void ListTempIgnores(const String&);
    void TempIgnore(const String& name) { ToggleTempIgnore(name); }
    void ListPermIgnores(const String&);
    void PermIgnore(const String& name) { TogglePermIgnore(name); }
    void ListModerators(const String&);

    cChatFlags& flags_;
    cChatDisplay& display_;
    cIgnoreLists& ignores_;
    cGameClient& game_;
};
