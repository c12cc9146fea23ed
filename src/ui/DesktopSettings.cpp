/*
 * Reads and writes the window layout, chat zoom, highlight colour and notification switch as an
 * INI file in the given directory. Missing or invalid values fall back to the struct's defaults.
 */
#include "ui/DesktopSettings.h"

#include <QFile>
#include <QSettings>
#include <algorithm>

namespace {

// No separator is added, so the directory is expected to end with one.
QString PathIn(const String& directory) {
    return QFile::decodeName(QByteArray(directory.c_str(), static_cast<qsizetype>(directory.Length()))) +
           QString::fromLatin1(cDesktopSettings::kFileName);
}

}  // namespace

cDesktopSettings cDesktopSettings::Load(const String& directory) {
    cDesktopSettings s;
    QSettings file(PathIn(directory), QSettings::IniFormat);
    s.geometry = file.value("window/geometry").toByteArray();
    s.split = file.value("window/split").toByteArray();
    bool ok = false;
    const int zoom = file.value("chat/zoom", 0).toInt(&ok);
    // A missing zoom reads as 0 and is clamped too, while a non-numeric one keeps the default.
    if (ok) s.zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const QColor highlight(file.value("chat/highlight").toString());
    if (highlight.isValid()) s.highlight = highlight;
    s.notifications = file.value("chat/notifications", true).toBool();
    return s;
}

bool cDesktopSettings::Save(const String& directory) const {
    // QSettings writes an INI file through QSaveFile: the new file replaces
    // the old one whole.
    QSettings file(PathIn(directory), QSettings::IniFormat);
    file.setValue("window/geometry", geometry);
    file.setValue("window/split", split);
    file.setValue("chat/zoom", zoom);
    // An invalid highlight removes the key, so the next load keeps the default.
    if (highlight.isValid()) file.setValue("chat/highlight", highlight.name());
    else file.remove("chat/highlight");
    file.setValue("chat/notifications", notifications);
    file.sync();
    return file.status() == QSettings::NoError;
}
