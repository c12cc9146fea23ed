#pragma once
// Conversions between the program's 8-bit text and colour values and Qt's.
#include <QColor>
#include <QString>

#include "platform/String.h"

// The program's text is 8-bit (Windows-1252 in the zones); Latin-1 keeps
// every byte and round-trips.
inline QString ToQt(const String& text) {
    return QString::fromLatin1(text.c_str(), static_cast<qsizetype>(text.Length()));
}

// Characters outside Latin-1 cannot travel in the protocol; they become '?'.
inline String FromQt(const QString& text) {
    QByteArray bytes = text.toLatin1();
    return String(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Colour values are 0x00BBGGRR.
inline QColor ToQColor(uint32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline uint32_t FromQColor(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
           (static_cast<uint32_t>(colour.blue()) << 16);
}
