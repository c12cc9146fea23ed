/*
 * Supplies the default zone chooser, a lambda that runs the zone list dialog and copies the chosen
 * zone into the caller's pick.
 */
#include "ui/ZoneChoice.h"

#include "zonelist/dialog/ZoneListDialog.h"

ZoneChooser DefaultZoneChooser() {
    return [](QWidget* parent, cZonePick& pick) {
        cZoneChoice choice{};
        // Cancelled or unchosen leaves pick untouched.
        if (!RunZoneListDialog(parent, choice) || !choice.chosen) return false;
        pick.name = choice.name;
        pick.address = choice.address;
        pick.port = choice.port;
        return true;
    };
}
