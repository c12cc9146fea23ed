/*
 * Reads one wide character at a time with wget_wch and turns it into a cKey. Key codes go through
 * FunctionKey, control characters become named keys or Ctrl letters, and everything else goes
 * through the codepage into zone text. The constructor registers the bracketed-paste markers, so
 * they arrive as key codes.
 */
#include "cli/tui/NcursesKeys.h"

#include <curses.h>

namespace {

// Codes of our own for the markers around pasted text, past ncurses' keys.
constexpr int kPasteBeginCode = KEY_MAX + 1;
// Just past KEY_MAX, so the codes cannot clash with any key code ncurses defines.
constexpr int kPasteEndCode = KEY_MAX + 2;

cKey FunctionKey(wint_t code) {
    switch (code) {
        case KEY_ENTER: return cKey::Of(cKey::kEnter);
        case KEY_BACKSPACE: return cKey::Of(cKey::kBackspace);
        case KEY_DC: return cKey::Of(cKey::kDelete);
        case KEY_LEFT: return cKey::Of(cKey::kLeft);
        case KEY_RIGHT: return cKey::Of(cKey::kRight);
        case KEY_UP: return cKey::Of(cKey::kUp);
        case KEY_DOWN: return cKey::Of(cKey::kDown);
        case KEY_HOME: return cKey::Of(cKey::kHome);
        // KEY_LL is read as End as well.
        case KEY_END: case KEY_LL: return cKey::Of(cKey::kEnd);
        case KEY_PPAGE: return cKey::Of(cKey::kPageUp);
        case KEY_NPAGE: return cKey::Of(cKey::kPageDown);
        case KEY_BTAB: return cKey::Of(cKey::kBackTab);
        case KEY_RESIZE: return cKey::Of(cKey::kResize);
        case kPasteBeginCode: return cKey::Of(cKey::kPasteBegin);
        case kPasteEndCode: return cKey::Of(cKey::kPasteEnd);
        default: break;
    }
    // KEY_F(n) is KEY_F0 + n, so the subtraction gives 1..12.
    if (code >= wint_t(KEY_F(1)) && code <= wint_t(KEY_F(12))) return cKey::F(int(code - KEY_F0));
    return cKey::Of(cKey::kUnknown);
}

}  // namespace

cNcursesKeys::cNcursesKeys(const cCodepage& codepage) : codepage_(codepage) {
    // define_key makes ncurses report these sequences as the two codes above.
    define_key("\x1b[200~", kPasteBeginCode);
    define_key("\x1b[201~", kPasteEndCode);
}

bool cNcursesKeys::Next(cKey& key) {
    wint_t code = 0;
    int rc = wget_wch(stdscr, &code);
    // ERR means nothing was read, and false ends the caller's reading loop.
    if (rc == ERR) return false;
    if (rc == KEY_CODE_YES) {
        key = FunctionKey(code);
        return true;
    }
    // These come before the Ctrl range, because tab, CR, LF and 0x08 all lie within 1..26.
    switch (code) {
        case '\r': case '\n': key = cKey::Of(cKey::kEnter); return true;
        case '\t': key = cKey::Of(cKey::kTab); return true;
        case 0x7F: case 0x08: key = cKey::Of(cKey::kBackspace); return true;
        case 0x1B: key = cKey::Of(cKey::kEscape); return true;
        default: break;
    }
    if (code >= 1 && code <= 26) {
        // Example: code 1 gives Ctrl 'a', and 23 gives Ctrl 'w'.
        key = cKey::Ctrl(char('a' + code - 1));
        return true;
    }
    auto c = codepage_.FromCodePoint(char32_t(code));
    // Characters Windows-1252 lacks, and control characters, come back as kUnknown.
    key = c ? cKey::Char(*c) : cKey::Of(cKey::kUnknown);
    return true;
}
