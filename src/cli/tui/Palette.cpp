#include "cli/tui/Palette.h"

namespace {

struct cRgb {
    int r, g, b;
};

cRgb Split(uint32_t c) { return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}; }

// xterm's default basic colours.
constexpr cRgb kBasic[16] = {
    {0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},   {0, 0, 238},     {205, 0, 205},
    {0, 205, 205},   {229, 229, 229}, {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
    {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// Squared distance weighted towards how the eye sees it (the "redmean"
// approximation), good enough to pick the nearest of a few colours.
long Distance(cRgb a, cRgb b) {
    long rm = (a.r + b.r) / 2;
    long dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return ((512 + rm) * dr * dr >> 8) + 4 * dg * dg + ((767 - rm) * db * db >> 8);
}

uint32_t Join(cRgb c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16; }

}  // namespace

uint32_t cPalette::Rgb(int index) {
    if (index < 0) return 0;
    if (index < 16) return Join(kBasic[index]);
    if (index < 232) {
        int i = index - 16;
        return Join({kCubeLevels[i / 36], kCubeLevels[i / 6 % 6], kCubeLevels[i % 6]});
    }
    if (index < 256) {
        int v = 8 + 10 * (index - 232);
        return Join({v, v, v});
    }
    return 0;
}

int cPalette::Index(uint32_t c) const {
    const cRgb want = Split(c);
    if (Direct()) return want.r << 16 | want.g << 8 | want.b;
    // The first 16 entries follow the user's theme, so a 256-colour
    // terminal is matched against the fixed cube and greys only.
    int first = colours_ >= 256 ? 16 : 0;
    int last = colours_ >= 256 ? 255 : colours_ >= 16 ? 15 : 7;
    int best = first;
    long bestDistance = -1;
    for (int i = first; i <= last; ++i) {
        long d = Distance(want, Split(Rgb(i)));
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
