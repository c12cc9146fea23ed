#pragma once
// The chat pane: the newest lines of the line store at the bottom, each in
// its colour behind its time stamp, wrapped with an indent. Scrolled up, it
// holds its place while lines arrive and counts them.
#include <cstdint>
#include <optional>

#include "chat/LineStore.h"
#include "cli/tui/Screen.h"

class cChatPane {
public:
    // Columns left blank before the rest of a wrapped line.
    static constexpr int kWrapIndent = 4;

    explicit cChatPane(const cLineStore& lines) : lines_(lines) {}

    void SetSize(int height, int width);
    int Height() const { return height_; }
    int Width() const { return width_; }

    // A page is the pane's height less one row, so one row stays in view.
    void PageUp();
    void PageDown();
    void ToNewest();
    bool Following() const { return !bottom_.has_value(); }
    // Lines that arrived below the view since it was scrolled up.
    uint64_t NewBelow() const;

    // Draw it all again (something else was drawn over it).
    void MarkChanged() { changed_ = true; }
    // Something to draw since the last Draw.
    bool Changed() const { return changed_ || drawnRevision_ != lines_.Revision(); }
    void Draw(cScreen& screen, int top, int left);

private:
    // A row of the wrapped store: line serial and row within that line.
    struct cPos {
        uint64_t serial = 0;
        size_t row = 0;
    };

    size_t RowsOf(const cChatLine& line) const;
    cPos Newest() const;
    cPos Oldest() const { return cPos{lines_.FirstSerial(), 0}; }
    // n rows up or down, stopping at the ends; moved tells how far it got.
    cPos Up(cPos from, size_t n, size_t* moved = nullptr) const;
    cPos Down(cPos from, size_t n, size_t* moved = nullptr) const;
    // Keeps a scrolled view on lines that still exist and a full page.
    void Settle();
    void DrawLine(cScreen& screen, const cChatLine& line, size_t firstRow, size_t lastRow, int screenRow, int left);

    const cLineStore& lines_;
    int height_ = 0, width_ = 0;
    std::optional<cPos> bottom_;  // the bottom row shown; none: following the newest
    uint64_t nextAtScroll_ = 0;   // the store's next serial when scrolling began
    bool changed_ = true;
    uint64_t drawnRevision_ = 0;
};
