/*
 * Keeps the cursor within 0..Length and the text within kMaxLength across every edit. Each editing
 * method reports whether the text changed, and Draw works out the sideways scroll only when
 * drawing.
 */
#include "cli/tui/InputLine.h"

#include <algorithm>

void cInputLine::SetText(const String& text, size_t cursor) {
    // Text beyond the limit is cut, never rejected.
    text_ = text.Length() > kMaxLength ? text.Substring(0, kMaxLength) : text;
    cursor_ = std::min(cursor, text_.Length());
}

bool cInputLine::Insert(char c) {
    if (text_.Length() >= kMaxLength) return false;
    text_.Replace(cursor_, 0, String(&c, 1));
    ++cursor_;
    return true;
}

bool cInputLine::InsertText(const String& text) {
    // This cannot underflow, because every path keeps the text within kMaxLength.
    size_t room = kMaxLength - text_.Length();
    String part = text.Length() > room ? text.Substring(0, room) : text;
    // Empty when the line is full or text is empty, and then nothing changes.
    if (part.Empty()) return false;
    text_.Replace(cursor_, 0, part);
    cursor_ += part.Length();
    return true;
}

bool cInputLine::Backspace() {
    if (cursor_ == 0) return false;
    text_.Erase(--cursor_, 1);
    return true;
}

bool cInputLine::Delete() {
    if (cursor_ >= text_.Length()) return false;
    text_.Erase(cursor_, 1);
    return true;
}

bool cInputLine::KillToEnd() {
    if (cursor_ >= text_.Length()) return false;
    text_.Erase(cursor_);
    return true;
}

bool cInputLine::KillToStart() {
    if (cursor_ == 0) return false;
    text_.Erase(0, cursor_);
    cursor_ = 0;
    return true;
}

// Example: "say hello  " with the cursor at the end skips the two blanks, then "hello", and leaves
// "say ".
bool cInputLine::KillWordBack() {
    size_t start = cursor_;
    while (start > 0 && text_[start - 1] == ' ') --start;
    while (start > 0 && text_[start - 1] != ' ') --start;
    if (start == cursor_) return false;
    text_.Erase(start, cursor_ - start);
    cursor_ = start;
    return true;
}

void cInputLine::Left() {
    if (cursor_ > 0) --cursor_;
}

void cInputLine::Right() {
    if (cursor_ < text_.Length()) ++cursor_;
}

void cInputLine::Home() { cursor_ = 0; }

void cInputLine::End() { cursor_ = text_.Length(); }

void cInputLine::Draw(cScreen& screen, int row, int width, uint32_t colour) {
    if (width <= 0) return;
    const size_t w = size_t(width);
    // The cursor may stand after the last character, so it needs a column too.
    if (cursor_ < scroll_) scroll_ = cursor_;
    if (cursor_ >= scroll_ + w) scroll_ = cursor_ - w + 1;
    // Covers a scroll left over from longer text that SetText has since shortened.
    if (scroll_ > text_.Length()) scroll_ = text_.Length();
    const cStyle style{colour, 0, 0};
    screen.Fill(row, 0, width, style);
    screen.Put(row, 0, text_.view().substr(scroll_, w), style);
    screen.SetCursor(row, int(cursor_ - scroll_));
}
