/*
 * Keeps the cells in one row-major vector. Every write goes through At, which drops cells outside
 * the grid, so text or fills past an edge are clipped silently.
 */
#include "cli/tui/FakeScreen.h"

void cFakeScreen::Resize(int rows, int cols) {
    rows_ = rows > 0 ? rows : 0;
    cols_ = cols > 0 ? cols : 0;
    // Negative sizes clamp to zero, and every cell goes back to a blank with the default style.
    cells_.assign(size_t(rows_ * cols_), cCell{});
}

void cFakeScreen::Put(int row, int col, std::string_view text, const cStyle& style) {
    for (size_t i = 0; i < text.size(); ++i)
        if (cCell* cell = At(row, col + int(i))) *cell = cCell{text[i], style};
}

void cFakeScreen::Fill(int row, int col, int width, const cStyle& style) {
    for (int i = 0; i < width; ++i)
        if (cCell* cell = At(row, col + i)) *cell = cCell{' ', style};
}

void cFakeScreen::VLine(int row, int col, int height, const cStyle& style) {
    for (int i = 0; i < height; ++i)
        if (cCell* cell = At(row + i, col)) *cell = cCell{'|', style};
}

// r is not range-checked here, unlike the writes.
std::string cFakeScreen::Row(int r) const {
    std::string out;
    for (int c = 0; c < cols_; ++c) out += cells_[size_t(r * cols_ + c)].c;
    // On an all-blank row, find_last_not_of gives npos, and npos + 1 wraps to 0, so the row comes
    // back empty.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

std::string cFakeScreen::Text() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) out += Row(r) + "\n";
    return out;
}
