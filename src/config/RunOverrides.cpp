/*
 * Lays the command-line zone, name and arena over the loaded configuration and later takes them
 * back. Apply must run first: it records the loaded values and, on success, the options given.
 * Restore puts a loaded value back only where the setting still holds exactly what the option
 * gave.
 */
#include "config/RunOverrides.h"

bool cRunOverrides::Apply(cConfig& config, const cRunOptions& options, String& error) {
    loadedZoneIP_ = config.ZoneIP();
    loadedZonePort_ = config.ZonePort();
    loadedName_ = config.Name();
    loadedArena_ = config.StartArena();
    struct {
        const char* setting = nullptr;
        size_t max = 0;
    } tooLong;
    // The checks stop at the first setting that is too long. The rollback still resets all three
    // strings, because a setting checked before the failing one may already have been changed.
    if (options.zone && !config.SetZoneIP(options.zone->host)) tooLong = {"zone host", cConfig::kZoneIPMax};
    else if (options.name && !config.SetName(*options.name)) tooLong = {"name", cConfig::kNameMax};
    else if (options.arena && !config.SetStartArena(*options.arena)) tooLong = {"arena name", cConfig::kStartArenaMax};
    if (tooLong.setting) {
        error = String::Format("%s longer than %zu characters", tooLong.setting, tooLong.max);
        config.SetZoneIP(loadedZoneIP_);
        config.SetName(loadedName_);
        config.SetStartArena(loadedArena_);
        return false;
    }
    // The options are recorded only on success, so Restore acts only on options that Apply
    // actually put in place.
    given_ = options;
    // The port is written only after every string setter has succeeded, so a failed Apply never
    // has a port to undo.
    if (options.zone) config.SetZonePort(options.zone->port);
    return true;
}

void cRunOverrides::Restore(cConfig& config) const {
    if (given_.zone && config.ZoneIP() == given_.zone->host && config.ZonePort() == given_.zone->port) {
        config.SetZoneIP(loadedZoneIP_);
        config.SetZonePort(loadedZonePort_);
    }
    if (given_.name && config.Name() == *given_.name) config.SetName(loadedName_);
    if (given_.arena && config.StartArena() == *given_.arena) config.SetStartArena(loadedArena_);
}
