#pragma once
// Saves the configuration for the desktop client. A password given for one
// run ($MURMUR_PASSWORD) is used for that run and never written to the file:
// the file keeps the password it had, unless the user types a new one in a
// dialog, which is then theirs to keep. Qt-free.
#include "config/Config.h"

class cConfigSaver {
public:
    explicit cConfigSaver(cConfig& config) : config_(config) {}

    // Puts the password into the configuration for this run only; false when
    // it is longer than the setting allows.
    bool UseRunPassword(const String& password);
    bool Save();

private:
    cConfig& config_;
    bool runOnly_ = false;
    String runPassword_, storedPassword_;
};
