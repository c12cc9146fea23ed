#include "ui/ZoneChoice.h"

#ifdef MURMUR_HAVE_ZONELIST_DIALOG
#include "zonelist/dialog/ZoneListDialog.h"
#endif

ZoneChooser DefaultZoneChooser() {
#ifdef MURMUR_HAVE_ZONELIST_DIALOG
    return [](QWidget* parent, cZonePick& pick) {
        cZoneChoice choice{};
        if (!RunZoneListDialog(parent, choice) || !choice.chosen) return false;
        pick.name = choice.name;
        pick.address = choice.address;
        pick.port = choice.port;
        return true;
    };
#else
    return {};
#endif
}
