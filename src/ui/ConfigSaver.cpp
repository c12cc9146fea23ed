/*
 * Keeps a run-only password in memory while the saved file keeps the password it held before.
 */
#include "ui/ConfigSaver.h"

bool cConfigSaver::UseRunPassword(const String& password) {
    const String stored = config_.Password();
    if (!config_.SetPassword(password)) return false;
    runOnly_ = true;
    runPassword_ = password;
    storedPassword_ = stored;
    return true;
}

bool cConfigSaver::Save() {
    // A password changed since then ends run-only mode and is saved as it stands.
    if (!runOnly_ || config_.Password() != runPassword_) {
        runOnly_ = false;
        return config_.Save();
    }
    config_.SetPassword(storedPassword_);
    const bool saved = config_.Save();
    config_.SetPassword(runPassword_);
    return saved;
}
