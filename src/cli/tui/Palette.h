#pragma once
// Maps the program's 24-bit colours onto what the terminal has: itself on a
// direct-colour terminal, else the nearest entry of the xterm 256-colour
// cube and grey ramp, else the nearest of the 16 or 8 basic colours.
#include <cstdint>

class cPalette {
public:
    // colours: how many the terminal has (ncurses' COLORS).
    explicit cPalette(int colours) : colours_(colours) {}

    bool Direct() const { return colours_ >= 0x1000000; }
    // The terminal's colour number for c (0x00BBGGRR).
    int Index(uint32_t c) const;
    // The colour the terminal shows for an index (for the basic colours,
    // xterm's defaults).
    static uint32_t Rgb(int index);

private:
    int colours_;
};
