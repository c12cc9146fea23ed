#include "config/RunOverrides.h"

bool cRunOverrides::Apply(cConfig& config, const cRunOptions& options, String& error) {
    loadedZoneIP_ = config.ZoneIP();
    loadedZonePort_ = config.ZonePort();
    loadedName_ = config.Name();
    loadedArena_ = config.StartArena();
    given_ = options;
    if (options.zone && !config.SetZoneIP(options.zone->host))
        error = String::Format("zone host longer than %zu characters", cConfig::kZoneIPMax);
    else if (options.name && !config.SetName(*options.name))
        error = String::Format("name longer than %zu characters", cConfig::kNameMax);
    else if (options.arena && !config.SetStartArena(*options.arena))
        error = String::Format("arena name longer than %zu characters", cConfig::kStartArenaMax);
    if (!error.Empty()) {
        given_ = cRunOptions();
        config.SetZoneIP(loadedZoneIP_);
        config.SetName(loadedName_);
        config.SetStartArena(loadedArena_);
        return false;
    }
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
