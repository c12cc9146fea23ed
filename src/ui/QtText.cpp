#include "ui/QtText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr const char* kZoneEncoding = "windows-1252";

QString Latin1(const String& text) { return QString::fromLatin1(text.c_str(), static_cast<qsizetype>(text.Length())); }

}  // namespace

QString ToQt(const String& text) {
    // One decoder for the run: opening a converter costs more than a line.
    static QStringDecoder decoder(kZoneEncoding);
    if (!decoder.isValid()) return Latin1(text);
    decoder.resetState();
    return decoder.decode(QByteArrayView(text.c_str(), static_cast<qsizetype>(text.Length())));
}

String FromQt(const QString& text) {
    static QStringEncoder encoder(kZoneEncoding);
    if (!encoder.isValid()) {
        const QByteArray bytes = text.toLatin1();
        return String(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    encoder.resetState();
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        // The encoder drops what it cannot encode; a '?' shows where it was.
        bytes.clear();
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            encoder.resetState();
            const QByteArray one = encoder.encode(QStringView(text).mid(i, width));
            bytes += encoder.hasError() || one.isEmpty() ? QByteArray("?") : one;
            i += width;
        }
    }
    return String(bytes.constData(), static_cast<size_t>(bytes.size()));
}
