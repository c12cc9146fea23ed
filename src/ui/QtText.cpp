#include "ui/QtText.h"

#include <QHash>
#include <QStringDecoder>
#include <array>

namespace {

// The 256 characters of the zones' code page, as Qt's decoder reads them
// (Latin-1 where the decoder is missing), and the way back. Asked once: a
// converter per line would cost more than the line.
struct cCodePage {
    std::array<char16_t, 256> chars{};
    QHash<char16_t, char> bytes;

    cCodePage() {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i) all[i] = char(i);
        QStringDecoder decoder("windows-1252");
        QString decoded = decoder.isValid() ? decoder.decode(all) : QString();
        if (decoded.size() != 256) decoded = QString::fromLatin1(all);
        for (int i = 0; i < 256; ++i) {
            chars[size_t(i)] = decoded[i].unicode();
            bytes.insert(decoded[i].unicode(), char(i));
        }
    }
};

const cCodePage& CodePage() {
    static const cCodePage page;
    return page;
}

}  // namespace

QString ToQt(const String& text) {
    const cCodePage& page = CodePage();
    QString out(static_cast<qsizetype>(text.Length()), Qt::Uninitialized);
    QChar* to = out.data();
    for (size_t i = 0; i < text.Length(); ++i) to[i] = QChar(page.chars[static_cast<unsigned char>(text[i])]);
    return out;
}

String FromQt(const QString& text) {
    const cCodePage& page = CodePage();
    std::string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A character outside the basic plane is two units and one '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) ++i;
        const auto found = page.bytes.constFind(c);
        out += found == page.bytes.cend() ? '?' : *found;
    }
    return String(out);
}
