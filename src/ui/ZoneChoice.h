#pragma once
// The configuration dialog's "Zone List" button: runs the zone list dialog
// and reports the chosen zone.
#include <cstdint>
#include <functional>

#include "platform/String.h"

class QWidget;

struct cZonePick {
    String name;
    String address;
    uint16_t port = 0;
};

// true when the user chose a zone and pressed OK.
using ZoneChooser = std::function<bool(QWidget* parent, cZonePick& pick)>;

// The zone list dialog of the program; an empty function when this build
// has none.
ZoneChooser DefaultZoneChooser();
