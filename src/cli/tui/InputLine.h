#pragma once
// The one-line editor at the bottom: zone text (one byte per column), a
// cursor, the 300-character limit and the usual terminal editing keys. It
// knows nothing of history, completion or sending; the app wires those.
#include <cstddef>

#include "cli/tui/Screen.h"
#include "platform/String.h"

class cInputLine {
public:
    static constexpr size_t kMaxLength = 300;

    const String& Text() const { return text_; }
    size_t Cursor() const { return cursor_; }
    // Replaces the text (cut to the limit); the cursor goes to cursor, or
    // to the end when it is past it.
    void SetText(const String& text, size_t cursor = String::npos);
    void Clear() { SetText(String()); }

    // Each returns true when the text changed.
    bool Insert(char c);
    // As much of text as the limit leaves room for.
    bool InsertText(const String& text);
    bool Backspace();
    bool Delete();
    bool KillToEnd();     // Ctrl+K
    bool KillToStart();   // Ctrl+U
    bool KillWordBack();  // Ctrl+W: blanks, then the word before them
    void Left();
    void Right();
    void Home();
    void End();

    // Draws the text in colour along the row, scrolled sideways so the
    // cursor stays in view, and puts the terminal's cursor there.
    void Draw(cScreen& screen, int row, int width, uint32_t colour);

private:
    String text_;
    size_t cursor_ = 0;
    size_t scroll_ = 0;  // first character shown
};
