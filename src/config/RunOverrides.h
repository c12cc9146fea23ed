#pragma once
// The zone, name and arena given on the command line hold for one run. They
// go over the loaded configuration, and before the configuration is saved
// each goes back to what was loaded, unless the user changed that setting
// during the run (a dialog): the user's choice is kept.
#include <cstdint>

#include "config/Config.h"
#include "config/RunOptions.h"

class cRunOverrides {
public:
    // Sets what the options give. A value longer than its setting allows
    // leaves the configuration as it was loaded and returns false, with
    // error saying which ("name longer than 32 characters").
    bool Apply(cConfig& config, const cRunOptions& options, String& error);
    // Before a save: the loaded values back where the options' still stand.
    void Restore(cConfig& config) const;

private:
    cRunOptions given_;
    String loadedZoneIP_, loadedName_, loadedArena_;
    uint16_t loadedZonePort_ = 0;
};
