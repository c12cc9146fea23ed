#include "chat/AutoCommands.h"

#include <vector>

#include "chat/TimeTexts.h"

void cAutoCommands::OnArenaEntered() {
    String chats = config_.Chats();
    if (!chats.Empty()) outgoing_.Send(String::Format("?chat %s", chats.c_str()), String(), false);
    Run();
    ignores_.LoadPerm();
    ignores_.LoadModerators();
}

static void ReplaceKeyword(String& text, const char* keyword, const String& value) {
    String key(keyword);
    size_t pos = 0;
    // Replacing from where the last replacement ended keeps a value that
    // happened to contain the keyword from looping for ever.
    while ((pos = text.Find(key, pos)) != String::npos) {
        text.Replace(pos, key.Length(), value);
        pos += value.Length();
    }
}

void cAutoCommands::Run() {
    String text = config_.AutoCommands();
    if (text.Empty()) return;
    std::tm now = LocalTime(display_.WallClock());
    ReplaceKeyword(text, "<date>", DateText(now));
    ReplaceKeyword(text, "<time>", TimeText(now));

    std::vector<String> commands;
    size_t start = 0;
    size_t slash = text.Find('/', 1);  // a "/" at index 0 belongs to the first command
    while (true) {
        if (slash == String::npos) {
            commands.push_back(text.Substring(start));
            break;
        }
        commands.push_back(text.Substring(start, slash - start));
        start = slash + 1;
        slash = text.Find('/', start);
    }

    const cChatFlags& f = flags_;
    for (const String& c : commands) {
        // Skip what would switch off something already in the wanted state,
        // so a re-entered arena does not flip toggles back.
        bool skip = (c == "?nopubchat" && f.noPublic) || (c == "?noarenachat" && f.noArena) ||
                    (c == "?noteamchat" && f.noTeam) || (c == "?nowarnings" && f.noServer) ||
                    (c == "?nomodmsg" && f.noModMsg) || (c == "?nenter" && f.notifyEnter) ||
                    (c == "?nleave" && f.notifyLeave) || (c == "?ndeath" && f.notifyDeath) ||
                    (c.StartsWith("?away") && f.away) || (c.StartsWith("?log") && display_.IsLogging());
        if (!skip && c.StartsWith("?nochat") && c.Length() > 8) {
            // Read as "?nochat N" reads it, so "?nochat 3 " before a "/" is
            // skipped too rather than switching channel 3 back on.
            int n = c.Substring(8).ToInt();
            skip = n >= 1 && n <= 10 && f.channelOff[size_t(n)];
        }
        if (skip) continue;
        if (!commands_.Run(c)) outgoing_.Send(c, String(), false);
    }
}
