#pragma once
// A key as the full-screen client sees it, after the terminal's escape
// sequences were decoded and typed characters turned into zone text.
struct cKey {
    enum Code {
        kChar,       // c: a character of zone text (Windows-1252)
        kCtrl,       // c: the letter held with Ctrl, 'a'..'z'
        kEnter, kTab, kBackTab, kBackspace, kDelete, kEscape,
        kLeft, kRight, kHome, kEnd, kUp, kDown, kPageUp, kPageDown,
        kFunction,   // n: 1..12
        kPasteBegin, kPasteEnd,  // bracketed paste
        kResize,
        kUnknown,    // something the client has no use for
    };

    Code code = kUnknown;
    char c = 0;
    int n = 0;

    static cKey Char(char c) { return cKey{kChar, c, 0}; }
    static cKey Ctrl(char letter) { return cKey{kCtrl, letter, 0}; }
    static cKey Of(Code code) { return cKey{code, 0, 0}; }
    static cKey F(int n) { return cKey{kFunction, 0, n}; }
};
