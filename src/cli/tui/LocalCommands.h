#pragma once
// The lines starting with a backslash are for murmur-cli itself, in line
// mode and full screen alike: one table of commands, their help and what
// they do.
#include "cli/tui/Session.h"
#include "platform/String.h"

// What a command may do to the front end that runs it.
class cCommandHost {
public:
    virtual ~cCommandHost() = default;
    virtual cCliSession& Session() = 0;
    // The target of "/text" private messages; the host reports the change.
    virtual void SelectPlayer(const String& name) = 0;
    virtual void Quit() = 0;
    // An answer for the user: standard error in line mode, the chat pane in
    // full screen.
    virtual void Report(const String& text) = 0;
};

// line starts with a backslash. Unknown commands are reported with the
// list of known ones.
void RunLocalCommand(const String& line, cCommandHost& host);
