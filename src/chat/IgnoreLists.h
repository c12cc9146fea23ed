#pragma once
// Temporary and permanent ignores and the zone's moderator list. Names are
// kept in lowercase when the program adds them; the files are read as they
// stand.
#include <map>

#include "platform/FileStore.h"
#include "platform/ProgramDir.h"
#include "platform/String.h"

class cIgnoreLists {
public:
    using NameSet = std::map<String, bool>;

    explicit cIgnoreLists(const String& directory, cFileStore& files = DiskFiles())
        : directory_(directory), files_(files) {}

    bool IsIgnored(const String& name) const;
    // Each returns the line to show.
    String ToggleTemp(const String& name);
    String TogglePerm(const String& name);
    String ListTemp() const { return Listing("Temp Ignores:  ", temp_); }
    String ListPerm() const { return Listing("Perm Ignores:  ", perm_); }
    String ListModerators() const { return Listing("Zone Moderators:  ", moderators_); }
    void LoadPerm() { Load(kIgnoreFileName, perm_); }
    void LoadModerators() { Load(kModeratorFileName, moderators_); }
    // Rewrites "ignore.txt" whole; false when it could not be written.
    bool SavePerm() const;

    const NameSet& Temp() const { return temp_; }
    const NameSet& Perm() const { return perm_; }
    const NameSet& Moderators() const { return moderators_; }

private:
    static String Listing(const char* heading, const NameSet& names);
    void Load(const char* fileName, NameSet& into);

    String directory_;
    cFileStore& files_;
    NameSet temp_, perm_, moderators_;
};
