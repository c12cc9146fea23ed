#pragma once
// The desktop client's own settings, kept apart from the fixed-size
// configuration file that both clients share: window size and place, the
// chat/player-list split, the chat zoom, the mention highlight colour and
// whether desktop notifications are shown. One small INI file in the
// program directory.
#include <QByteArray>
#include <QColor>
#include <QString>

#include "platform/String.h"

struct cDesktopSettings {
    static constexpr const char* kFileName = "murmur-desktop.ini";
    static constexpr int kMaxZoom = 24, kMinZoom = -8;  // points added to the chat font

    QByteArray geometry;   // QWidget::saveGeometry
    QByteArray split;      // QSplitter::saveState
    int zoom = 0;
    QColor highlight;      // invalid: the view's default
    bool notifications = true;

    // directory: the program directory with its trailing '/'. A missing or
    // unreadable file gives the defaults; values out of range are ignored.
    static cDesktopSettings Load(const String& directory);
    // Written through a temporary file that replaces the old one, so a crash
    // never leaves half a file. false when it could not be written.
    bool Save(const String& directory) const;
};
