/*
 * Turns the configured font fields into a QFont and falls back to the desktop font when the face
 * is not installed. It also writes a chosen QFont back into the configuration.
 */
#include "ui/ChatFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdlib>

#include "config/Config.h"
#include "ui/QtText.h"

namespace {
constexpr int kFaceChars = 30;
constexpr int kFallbackPoints = 8;
}  // namespace

QFont ConfiguredFont(const cConfig& config) {
    QFont font(ToQt(config.FontFace()).left(kFaceChars));
    // A negative stored size counts by its magnitude, and zero gives 8 points.
    int points = std::abs(config.FontSize());
    font.setPointSize(points > 0 ? points : kFallbackPoints);
    // An unset weight (0 or less) becomes 400, and other weights are held to 1..1000, so 2000
    // reads as 1000.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(config.FontWeight() > 0 ? config.FontWeight() : 400, 1, 1000)));
    font.setItalic(config.FontItalic() != 0);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont FontFromConfig(const cConfig& config) {
    const QFont configured = ConfiguredFont(config);
    if (QFontDatabase::hasFamily(configured.family())) return configured;
    QFont desktop = QApplication::font();
    desktop.setStyleStrategy(QFont::PreferAntialias);
    return desktop;
}

bool SameFont(const QFont& a, const QFont& b) {
    return a.family() == b.family() && a.pointSize() == b.pointSize() && a.weight() == b.weight() &&
           a.italic() == b.italic();
}

void StoreFont(cConfig& config, const QFont& font) {
    String face = FromQt(font.family().left(kFaceChars));
    // A face the configuration rejects is stored again, cut to kFontFaceMax characters.
    if (!config.SetFontFace(face)) config.SetFontFace(face.Substring(0, cConfig::kFontFaceMax));
    int points = font.pointSize();
    if (points <= 0) {
        // A font given in pixels: points from the screen's resolution.
        qreal dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96.0;
        // Worked: 16 pixels at 96 dpi gives 16 * 72 / 96 = 12 points. Without a primary screen, 96
        // dpi is assumed.
        points = dpi > 0 ? static_cast<int>(std::abs(font.pixelSize() * 72.0 / dpi) + 0.5) : kFallbackPoints;
    }
    config.SetFontSize(points);
    config.SetFontWeight(font.weight());
    config.SetFontItalic(font.italic() ? 1 : 0);
}
