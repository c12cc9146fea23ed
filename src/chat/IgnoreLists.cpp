#include "chat/IgnoreLists.h"

bool cIgnoreLists::IsIgnored(const String& name) const {
    String key = name.ToLower();
    return perm_.count(key) != 0 || temp_.count(key) != 0;
}

static String Toggle(cIgnoreLists::NameSet& set, const String& name) {
    String key = name.ToLower();
    if (set.erase(key)) return String::Format("Removed (%s) from Temp Ignore.", key.c_str());
    set[key] = true;
    return String::Format("Added (%s) to Temp Ignore.", key.c_str());
}

String cIgnoreLists::ToggleTemp(const String& name) { return Toggle(temp_, name); }

String cIgnoreLists::TogglePerm(const String& name) {
    // The permanent list answers in the temporary list's words, as users know it.
    String line = Toggle(perm_, name);
    SavePerm();
    return line;
}

bool cIgnoreLists::SavePerm() const {
    // Rewritten through a temporary file, so a failed write never empties it.
    String text;
    for (const auto& entry : perm_) {
        text.Append(entry.first);
        text.Append("\r\n");
    }
    return files_.WriteAtomically(directory_ + String(kIgnoreFileName), text.c_str(), text.Length(), 0644);
}

String cIgnoreLists::Listing(const char* heading, const NameSet& names) {
    String line(heading);
    for (const auto& entry : names) {
        line.Append(entry.first);
        line.Append(", ");
    }
    line.Resize(line.Length() - 2);
    return line;
}

void cIgnoreLists::Load(const char* fileName, NameSet& into) {
    String line;
    // A line ends at LF, CRs anywhere are dropped, and the first empty line
    // ends the list. Names are kept as read.
    files_.Read(directory_ + String(fileName), [&](const uint8_t* data, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const char c = static_cast<char>(data[i]);
            if (c == '\n') {
                if (line.Empty()) return false;
                into[line] = true;
                line.Clear();
                continue;
            }
            if (c == '\r') continue;
            // A name longer than any player name is not a name; keep the line bounded.
            if (line.Length() < 1024) line.Append(c);
        }
        return true;
    });
    // The last line needs no LF.
    if (!line.Empty()) into[line] = true;
}
