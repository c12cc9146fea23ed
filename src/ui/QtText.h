#pragma once
// Conversions between the program's 8-bit text and colour values and Qt's.
#include <QColor>
#include <QString>

#include "platform/String.h"

// Zones speak Windows-1252: bytes 0x80-0x9F are the euro sign, curly quotes,
// dashes and the like, not control codes. Every byte maps to one character
// and back, so text read from a zone and sent again comes out unchanged.
QString ToQt(const String& text);

// Characters that Windows-1252 has no byte for cannot travel in the
// protocol; each becomes '?'.
String FromQt(const QString& text);

// Colour values are 0x00BBGGRR.
inline QColor ToQColor(uint32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline uint32_t FromQColor(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
           (static_cast<uint32_t>(colour.blue()) << 16);
}
