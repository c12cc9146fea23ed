/*
 * Keeps the selection as a player name rather than a row index, so it follows the player when the
 * rows are rebuilt and lapses when they leave. Every change sets the changed flag, and Draw clears
 * it.
 */
#include "cli/tui/PlayerPane.h"

void cPlayerPane::SetTitle(const String& title) {
    if (title == title_) return;
    title_ = title;
    changed_ = true;
}

// selected_ may still hold a name that is no longer in the rows; SelectedIndex then gives -1 and
// an empty string is returned.
String cPlayerPane::Selected() const { return SelectedIndex() >= 0 ? selected_ : String(); }

bool cPlayerPane::Select(const String& name) {
    if (rows_.FindPlayer(name) < 0) return false;
    selected_ = name;
    changed_ = true;
    return true;
}

void cPlayerPane::ClearSelection() {
    selected_.Clear();
    changed_ = true;
}

void cPlayerPane::SelectPrevious() {
    int from = SelectedIndex();
    // With no selection, the search starts from one past the last row.
    int to = from < 0 ? int(rows_.Size()) : from;
    to = rows_.Previous(to);
    // A heading or an out-of-range result leaves the selection as it was.
    if (to >= 0 && to < int(rows_.Size()) && !rows_.Row(size_t(to)).heading) Select(rows_.Row(size_t(to)).text);
}

void cPlayerPane::SelectNext() {
    int from = SelectedIndex();
    int to = rows_.Next(from);
    if (to >= 0 && to < int(rows_.Size()) && !rows_.Row(size_t(to)).heading) Select(rows_.Row(size_t(to)).text);
}

void cPlayerPane::Draw(cScreen& screen, int top, int left, int height) {
    // Cleared first, so the flag is reset even when there is no room to draw.
    changed_ = false;
    if (height <= 0) return;
    const cStyle plain;
    const int textLeft = left + 1, textWidth = kWidth - 1;
    screen.VLine(top, left, height, cStyle{0x00808080, 0, 0});
    for (int r = 0; r < height; ++r) screen.Fill(top + r, textLeft, textWidth, plain);
    screen.Put(top, textLeft, title_.view().substr(0, size_t(textWidth)), cStyle{kHeadingColour, 0, cStyle::kBold});

    // Rows below the title; the selected one kept in view.
    const int room = height - 1;
    const int count = int(rows_.Size());
    const int selected = SelectedIndex();
    // Scrolls only as far as needed; e.g. 10 rows, room 4, offset 0, selected 7: offset becomes 4,
    // showing rows 4 to 7. With fewer rows than room, offset ends at 0.
    if (selected >= 0 && selected < offset_) offset_ = selected;
    if (selected >= 0 && selected >= offset_ + room) offset_ = selected - room + 1;
    if (offset_ > count - room) offset_ = count - room;
    if (offset_ < 0) offset_ = 0;
    for (int i = 0; i < room && offset_ + i < count; ++i) {
        const size_t index = size_t(offset_ + i);
        const cPlayerRow& row = rows_.Row(index);
        cStyle style{row.colour, 0, 0};
        if (row.heading) style.attrs |= cStyle::kUnderline;
        if (!row.heading && row.spectator) style.attrs |= cStyle::kDim;
        if (int(index) == selected) style.attrs |= cStyle::kReverse;
        // Players are indented one column under the headings.
        String text = row.heading ? rows_.DisplayText(index) : String(" ") + row.text;
        screen.Put(top + 1 + i, textLeft, text.view().substr(0, size_t(textWidth)), style);
    }
}
