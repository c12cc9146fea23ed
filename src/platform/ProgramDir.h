#pragma once
// Where the configuration, lists, received files, "Maps/" and "Logs/" live.
#include "platform/String.h"

// Picks the program directory, always with a trailing '/':
// an explicit directory (from --dir) wins, then $MURMUR_DIR, then the
// executable's own folder when the program may write there, else the
// per-user data folder ($XDG_DATA_HOME/murmur/ or ~/.local/share/murmur/),
// which is created when missing.
String ResolveProgramDirectory(const String& explicitDir);

// Creates dir (one level) when missing; true when it exists afterwards.
bool EnsureDirectory(const String& dir);

// True for a plain file name that stays inside its directory: not empty, no
// separator, not "." or "..", no NUL. Names that come from a zone or from a
// typed command pass through this before they touch the disk.
bool IsPlainFileName(const String& name);
