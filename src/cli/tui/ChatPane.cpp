/*
 * Lays chat lines out as wrapped rows in a pane and keeps its scroll position. A position is a
 * line serial plus a row within that line's wrapped rows; bottom_ holds the row shown at the
 * pane's foot, and while it is empty the pane follows the newest row. Up and Down walk positions
 * row by row across lines, and Settle clamps bottom_ after a resize or once old lines are dropped.
 * Draw paints from the bottom row upwards, giving each row's stamp part the stamp's colour and the
 * rest the text's colour.
 */
#include "cli/tui/ChatPane.h"

#include <algorithm>

#include "cli/tui/Wrap.h"

namespace {

// The line as its cells: the stamp, then the text with its tabs laid out.
std::string CellsOf(const cChatLine& line) {
    return line.stamp.str() + ExpandTabs(line.text.view(), line.stamp.Length());
}

}  // namespace

// A new size changes every line's row count, so the scroll position is settled again.
void cChatPane::SetSize(int height, int width) {
    if (height == height_ && width == width_) return;
    height_ = height > 0 ? height : 0;
    width_ = width > 0 ? width : 0;
    changed_ = true;
    Settle();
}

// Rows are counted from the cells, so the stamp and expanded tabs take their place in the wrap.
size_t cChatPane::RowsOf(const cChatLine& line) const {
    return CountWrapRows(CellsOf(line), width_, kWrapIndent);
}

cChatPane::cPos cChatPane::Newest() const {
    // With no lines, the position points at row 0 of the serial the next line will get.
    if (lines_.Empty()) return cPos{lines_.NextSerial(), 0};
    const cChatLine& newest = lines_.Newest();
    return cPos{newest.serial, RowsOf(newest) - 1};
}

// moved reports the rows actually stepped, fewer than n at the oldest row; from row 2 of a line,
// Up by 5 takes 2 rows within it and then moves to the last row of the line above.
cChatPane::cPos cChatPane::Up(cPos from, size_t n, size_t* moved) const {
    size_t done = 0;
    while (done < n) {
        if (from.row > 0) {
            size_t step = std::min(from.row, n - done);
            from.row -= step;
            done += step;
            continue;
        }
        // The walk stops at FirstSerial instead of searching below the oldest line.
        const cChatLine* above = from.serial > lines_.FirstSerial() ? lines_.Find(from.serial - 1) : nullptr;
        if (!above) break;
        from = cPos{above->serial, RowsOf(*above) - 1};
        ++done;
    }
    if (moved) *moved = done;
    return from;
}

cChatPane::cPos cChatPane::Down(cPos from, size_t n, size_t* moved) const {
    size_t done = 0;
    while (done < n) {
        const cChatLine* line = lines_.Find(from.serial);
        if (!line) break;
        size_t rows = RowsOf(*line);
        // The rows left in this line are taken in one step; only then does the walk cross to row 0
        // of the next serial.
        if (from.row + 1 < rows) {
            size_t step = std::min(rows - 1 - from.row, n - done);
            from.row += step;
            done += step;
            continue;
        }
        if (!lines_.Find(from.serial + 1)) break;
        from = cPos{from.serial + 1, 0};
        ++done;
    }
    if (moved) *moved = done;
    return from;
}

void cChatPane::Settle() {
    if (!bottom_) return;
    if (lines_.Empty() || height_ <= 0) {
        bottom_.reset();
        return;
    }
    cPos& b = *bottom_;
    // A position older than FirstSerial moves to row 0 of the oldest line.
    if (b.serial < lines_.FirstSerial()) b = cPos{lines_.FirstSerial(), 0};
    // A wider pane can leave the line with fewer rows, so the row is clamped to its last one.
    if (const cChatLine* line = lines_.Find(b.serial)) b.row = std::min(b.row, RowsOf(*line) - 1);
    // The top of the page must not run past the oldest row.
    size_t above = 0;
    // With a height of 10 the top row lies 9 rows above; if only 4 rows exist up there, bottom_ is
    // put 9 rows below the oldest row instead.
    Up(b, size_t(height_ - 1), &above);
    if (above < size_t(height_ - 1)) b = Down(Oldest(), size_t(height_ - 1));
    // A page that reaches the newest row is simply following again.
    size_t below = 0;
    // A position with no row below it is the newest row, so the pane goes back to following.
    Down(b, 1, &below);
    if (below == 0) bottom_.reset();
}

void cChatPane::PageUp() {
    if (height_ <= 0 || lines_.Empty()) return;
    const bool wasFollowing = Following();
    cPos from = bottom_.value_or(Newest());
    // A page moves height minus one rows, keeping one row of the old page in view; a one-row pane
    // moves by 1.
    bottom_ = Up(from, size_t(height_ > 1 ? height_ - 1 : 1));
    Settle();
    // On leaving the newest row, the next serial is noted so that NewBelow can count the lines
    // arriving meanwhile.
    if (wasFollowing && !Following()) nextAtScroll_ = lines_.NextSerial();
    changed_ = true;
}

void cChatPane::PageDown() {
    if (!bottom_) return;
    bottom_ = Down(*bottom_, size_t(height_ > 1 ? height_ - 1 : 1));
    Settle();
    changed_ = true;
}

void cChatPane::ToNewest() {
    if (!bottom_) return;
    bottom_.reset();
    changed_ = true;
}

// With nextAtScroll_ at 40 and NextSerial at 43, 3 new lines are waiting below; it is always 0
// while following.
uint64_t cChatPane::NewBelow() const { return bottom_ ? lines_.NextSerial() - nextAtScroll_ : 0; }

void cChatPane::Draw(cScreen& screen, int top, int left) {
    // Lines may have been added or dropped since the last call, so the position is clamped before
    // painting.
    Settle();
    const cStyle blank;
    for (int r = 0; r < height_; ++r) screen.Fill(top + r, left, width_, blank);
    if (!lines_.Empty() && height_ > 0) {
        // Bottom up: the bottom row, then whole lines above it while rows remain.
        cPos b = bottom_.value_or(Newest());
        int screenRow = top + height_ - 1;
        const cChatLine* line = lines_.Find(b.serial);
        size_t lastRow = b.row;
        while (line && screenRow >= top) {
            // If the bottom line's last shown row is 2 and 10 screen rows remain, its rows 0 to 2
            // fill the lowest three; a line taller than the space left shows only its lower rows.
            size_t rowsShown = std::min(lastRow + 1, size_t(screenRow - top + 1));
            size_t firstRow = lastRow + 1 - rowsShown;
            DrawLine(screen, *line, firstRow, lastRow, screenRow - int(rowsShown) + 1, left);
            screenRow -= int(rowsShown);
            line = line->serial > lines_.FirstSerial() ? lines_.Find(line->serial - 1) : nullptr;
            if (line) lastRow = RowsOf(*line) - 1;
        }
    }
    changed_ = false;
    drawnRevision_ = lines_.Revision();
}

void cChatPane::DrawLine(cScreen& screen, const cChatLine& line, size_t firstRow, size_t lastRow, int screenRow,
                         int left) {
    const std::string cells = CellsOf(line);
    const std::vector<cWrapRow> rows = WrapLine(cells, width_, kWrapIndent);
    const size_t stampEnd = line.stamp.Length();
    const cStyle stampStyle{line.stampColour, 0, 0};
    const cStyle textStyle{line.colour, 0, 0};
    for (size_t i = firstRow; i <= lastRow && i < rows.size(); ++i, ++screenRow) {
        const cWrapRow& row = rows[i];
        // Rows after a line's first start kWrapIndent cells in, matching the indent the rows were
        // counted with.
        int col = left + (i > 0 ? kWrapIndent : 0);
        size_t end = row.start + row.length;
        // A row that starts inside the stamp draws that part in the stamp's colour and the rest in
        // the text's colour.
        if (row.start < stampEnd) {
            size_t stampPart = std::min(end, stampEnd) - row.start;
            screen.Put(screenRow, col, std::string_view(cells).substr(row.start, stampPart), stampStyle);
            col += int(stampPart);
        }
        size_t textStart = std::max(row.start, stampEnd);
        if (textStart < end)
            screen.Put(screenRow, col, std::string_view(cells).substr(textStart, end - textStart), textStyle);
    }
}
