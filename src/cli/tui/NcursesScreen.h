#pragma once
// The screen on a real terminal through ncurses (wide-character build):
// zone text converted by the codepage, colours mapped by the palette, pairs
// made as they are first needed.
#include <cstdint>
#include <unordered_map>

#include "cli/tui/Codepage.h"
#include "cli/tui/Palette.h"
#include "cli/tui/Screen.h"

class cNcursesScreen : public cScreen {
public:
    // ncurses must be running (cTerminal).
    explicit cNcursesScreen(const cCodepage& codepage);

    int Rows() const override;
    int Cols() const override;
    void Put(int row, int col, std::string_view text, const cStyle& style) override;
    void Fill(int row, int col, int width, const cStyle& style) override;
    void VLine(int row, int col, int height, const cStyle& style) override;
    void SetCursor(int row, int col) override { cursorRow_ = row, cursorCol_ = col; }
    void Present() override;
    void Invalidate() override;

private:
    int PairFor(const cStyle& style);
    unsigned Attributes(const cStyle& style) const;
    void Apply(const cStyle& style);

    const cCodepage& codepage_;
    cPalette palette_;
    bool colour_;
    int maxPairs_;
    int nextPair_ = 1;
    std::unordered_map<uint64_t, int> pairs_;
    std::string buffer_;
    int cursorRow_ = -1, cursorCol_ = -1;
};
