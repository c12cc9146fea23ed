#include "cli/tui/Wrap.h"

namespace {

template <typename Emit>
void Wrap(std::string_view text, int width, int indent, Emit&& emit) {
    const size_t first = size_t(width > 0 ? width : 1);
    const size_t rest = size_t(width - indent > 0 ? width - indent : 1);
    size_t pos = 0;
    for (size_t avail = first;; avail = rest) {
        if (text.size() - pos <= avail) {
            emit(pos, text.size() - pos);
            return;
        }
        // text[pos + avail] is the first character that does not fit: a
        // blank there, or the last one before it, is where the row ends.
        size_t brk = text.substr(pos + 1, avail).rfind(' ');
        if (brk != std::string_view::npos) {
            brk += pos + 1;
            emit(pos, brk - pos);
            pos = brk + 1;  // the blank at the break is not drawn
        } else {
            emit(pos, avail);
            pos += avail;
        }
        if (pos >= text.size()) return;
    }
}

}  // namespace

std::vector<cWrapRow> WrapLine(std::string_view text, int width, int indent) {
    std::vector<cWrapRow> rows;
    Wrap(text, width, indent, [&](size_t start, size_t length) { rows.push_back({start, length}); });
    return rows;
}

size_t CountWrapRows(std::string_view text, int width, int indent) {
    size_t n = 0;
    Wrap(text, width, indent, [&](size_t, size_t) { ++n; });
    return n;
}

std::string ExpandTabs(std::string_view text, size_t startColumn) {
    if (text.find('\t') == std::string_view::npos) return std::string(text);
    std::string out;
    for (char c : text) {
        if (c != '\t') {
            out += c;
            continue;
        }
        do out += ' ';
        while ((startColumn + out.size()) % 8 != 0);
    }
    return out;
}
