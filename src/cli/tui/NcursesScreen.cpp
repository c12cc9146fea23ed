/*
 * Draws cScreen calls onto ncurses' standard screen. Text bytes go through the codepage into a
 * reused buffer, and each cStyle becomes ncurses attributes plus a colour pair that is built on
 * first use and then cached. Drawing only changes ncurses' own copy of the screen. Nothing reaches
 * the terminal until Present, which also places or hides the cursor recorded by SetCursor.
 */
#include "cli/tui/NcursesScreen.h"

#include <curses.h>

#include <algorithm>

// With no colour support the palette gets 0 colours and no pairs are ever made, so every style is
// drawn with attributes only.
cNcursesScreen::cNcursesScreen(const cCodepage& codepage)
    : codepage_(codepage), palette_(has_colors() ? COLORS : 0), colour_(has_colors()),
      maxPairs_(has_colors() ? COLOR_PAIRS : 0) {}

int cNcursesScreen::Rows() const { return getmaxy(stdscr); }

int cNcursesScreen::Cols() const { return getmaxx(stdscr); }

int cNcursesScreen::PairFor(const cStyle& style) {
    if (!colour_) return 0;
    // Foreground in the high 32 bits and background in the low ones, so each fg/bg combination has
    // one cache entry; attributes play no part in the key.
    const uint64_t key = uint64_t(style.fg) << 32 | style.bg;
    if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
    // Out of pairs, later styles fall back to the terminal's own colours.
    if (nextPair_ >= maxPairs_) return 0;
    // Pair 0 is the terminal's default colours, so numbering starts at 1.
    const int pair = nextPair_++;
    if (init_extended_pair(pair, palette_.Index(style.fg), palette_.Index(style.bg)) == ERR) return 0;
    pairs_[key] = pair;
    return pair;
}

unsigned cNcursesScreen::Attributes(const cStyle& style) const {
    attr_t a = A_NORMAL;
    if (style.attrs & cStyle::kBold) a |= A_BOLD;
    if (style.attrs & cStyle::kUnderline) a |= A_UNDERLINE;
    if (style.attrs & cStyle::kReverse) a |= A_REVERSE;
    if (style.attrs & cStyle::kDim) a |= A_DIM;
    // Without colours the status line and the form still stand out.
    if (!colour_ && style.bg != 0) a |= A_REVERSE;
    return a;
}

void cNcursesScreen::Apply(const cStyle& style) {
    int pair = PairFor(style);
    wattr_set(stdscr, Attributes(style), 0, &pair);
}

void cNcursesScreen::Put(int row, int col, std::string_view text, const cStyle& style) {
    const int cols = Cols();
    if (row < 0 || row >= Rows() || col < 0 || col >= cols || text.empty()) return;
    // Cut before converting: zone text is one byte per column, so this counts columns even when
    // Glyph gives several bytes for one character.
    text = text.substr(0, size_t(cols - col));
    buffer_.clear();
    for (unsigned char c : text) buffer_ += c == '\t' ? std::string(" ") : codepage_.Glyph(c);
    Apply(style);
    mvwaddnstr(stdscr, row, col, buffer_.c_str(), int(buffer_.size()));
}

void cNcursesScreen::Fill(int row, int col, int width, const cStyle& style) {
    const int cols = Cols();
    if (row < 0 || row >= Rows() || col < 0 || col >= cols || width <= 0) return;
    width = std::min(width, cols - col);
    buffer_.assign(size_t(width), ' ');
    Apply(style);
    mvwaddnstr(stdscr, row, col, buffer_.c_str(), width);
}

void cNcursesScreen::VLine(int row, int col, int height, const cStyle& style) {
    // The line-drawing character as this terminal has it, in the style's colours.
    wchar_t wch[CCHARW_MAX + 1] = {};
    attr_t attrs = 0;
    short ignored = 0;
    // The line character's own attributes, if ncurses needs any to show it, are kept, and the
    // style's attributes are added to them below.
    if (getcchar(WACS_VLINE, wch, &attrs, &ignored, nullptr) == ERR) return;
    int pair = PairFor(style);
    cchar_t cell;
    if (setcchar(&cell, wch, attrs | Attributes(style), 0, &pair) == ERR) return;
    // Rows above the top or below the bottom are skipped; e.g. row -2 with height 5 draws rows 0
    // to 2.
    for (int r = std::max(row, 0); r < row + height && r < Rows(); ++r) mvwadd_wch(stdscr, r, col, &cell);
}

void cNcursesScreen::Present() {
    if (cursorRow_ >= 0 && cursorRow_ < Rows()) {
        // The column is clamped onto the screen; a row off the screen hides the cursor instead.
        wmove(stdscr, cursorRow_, std::clamp(cursorCol_, 0, std::max(0, Cols() - 1)));
        curs_set(1);
    } else {
        curs_set(0);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

void cNcursesScreen::Invalidate() { clearok(curscr, TRUE); }
