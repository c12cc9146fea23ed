#include <gtest/gtest.h>

#include "cli/tui/Palette.h"

namespace {

TEST(Palette, ColoursMapToTheNearestTheTerminalHas) {
    // Colours are 0x00BBGGRR.
    const struct {
        int colours;
        uint32_t colour;
        int index;
    } cases[] = {
        {0x1000000, 0x00A0B0C0, 0xC0B0A0},  // direct colour: itself, as 0xRRGGBB
        {256, 0x00FFFFFF, 231},             // white: the cube's corner
        {256, 0x00000000, 16},
        {256, 0x0000FFFF, 226},             // yellow
        {256, 0x00FFA0A0, 147},             // the default light blue (160,160,255): (175,175,255)
        {256, 0x00808080, 244},             // a grey takes the grey ramp
        {256, 0x000080FF, 208},             // orange
        {16, 0x0000FF00, 10},               // bright green
        {16, 0x000000FF, 9},                // bright red
        {16, 0x00FFA0A0, 12},
        {8, 0x0000FF00, 2},
        {8, 0x00FFFFFF, 7},
        {8, 0x0000FFFF, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours, 0x" << std::hex << c.colour);
        EXPECT_EQ(cPalette(c.colours).Index(c.colour), c.index);
    }
}

TEST(Palette, EveryCubeColourMapsToItself) {
    const cPalette palette(256);
    for (int i = 16; i < 256; ++i) EXPECT_EQ(palette.Index(cPalette::Rgb(i)), i) << i;
}

}  // namespace
