#pragma once
// A screen in memory for tests: the cells the panes drew, read back as text
// rows and styles. Nothing reaches a terminal.
#include <string>
#include <vector>

#include "cli/tui/Screen.h"

class cFakeScreen : public cScreen {
public:
    cFakeScreen(int rows, int cols) { Resize(rows, cols); }

    // Resizes the grid and blanks it, as a terminal resize does.
    void Resize(int rows, int cols);

    int Rows() const override { return rows_; }
    int Cols() const override { return cols_; }
    void Put(int row, int col, std::string_view text, const cStyle& style) override;
    void Fill(int row, int col, int width, const cStyle& style) override;
    void VLine(int row, int col, int height, const cStyle& style) override;
    void SetCursor(int row, int col) override { cursorRow_ = row, cursorCol_ = col; }
    void Present() override { ++presents_; }
    void Invalidate() override { ++invalidates_; }

    // Row r as drawn, trailing blanks removed; the rule is '|'.
    std::string Row(int r) const;
    // Every row, one per line.
    std::string Text() const;
    const cStyle& StyleAt(int r, int c) const { return cells_[size_t(r * cols_ + c)].style; }
    int CursorRow() const { return cursorRow_; }
    int CursorCol() const { return cursorCol_; }
    int Presents() const { return presents_; }
    int Invalidates() const { return invalidates_; }

private:
    struct cCell {
        char c = ' ';
        cStyle style;
    };
    cCell* At(int r, int c) { return r >= 0 && r < rows_ && c >= 0 && c < cols_ ? &cells_[size_t(r * cols_ + c)] : nullptr; }

    int rows_ = 0, cols_ = 0;
    std::vector<cCell> cells_;
    int cursorRow_ = -1, cursorCol_ = -1;
    int presents_ = 0, invalidates_ = 0;
};
