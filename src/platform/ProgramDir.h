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

// The client's own files in the program directory.
inline constexpr const char* kConfigFileName = "Murmur2BE.cfg";
inline constexpr const char* kIgnoreFileName = "ignore.txt";
inline constexpr const char* kModeratorFileName = "moderate.txt";
inline constexpr const char* kDesktopSettingsFileName = "murmur-desktop.ini";

// True for a plain file name that stays inside its directory: not empty, no
// separator, not "." or "..", no control character (bytes below 0x20 and
// 0x7F). Names that come from a zone or from a typed command pass through
// this before they touch the disk.
bool IsPlainFileName(const String& name);

// True when name (any letter case) is one of the client's own files, one of
// their temporary files, or one of its folders: a zone may neither read nor
// replace these by naming them.
bool IsClientOwnFile(const String& name);

// True for name + "." + six letters or digits: the temporary file a whole-
// file save writes before it renames it over name.
bool IsTemporaryFileOf(const String& candidate, const String& name);

// Removes temporary files of the client's own saves that a killed process
// left in dir; a save still running (its file locked) is left alone. Returns
// how many were removed.
int RemoveStaleTemporaryFiles(const String& dir);
