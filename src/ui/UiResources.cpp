/*
 * Registers the compiled-in icon resources, at most once per process.
 */
#include "ui/UiResources.h"

#include <QtCore/qglobal.h>

void InitUiResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(murmur);
        return true;
    }();
    (void)done;
}
