/*
 * Formats event lines by printf rules and writes each one with a newline, flushing at once so a
 * reader of the stream sees every event as it happens.
 */
#include "EventLog.h"

#include <cstdarg>
#include <vector>

void cEventLog::Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so the copy is needed for the second pass; n leaves out
    // the terminating zero, hence the + 1.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line;
    // On a format error or an empty result, an empty line is still written.
    if (n > 0) {
        std::vector<char> buf(size_t(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, again);
        line.assign(buf.data(), size_t(n));
    }
    va_end(again);
    Write(line);
}

void cEventLog::Write(const std::string& line) {
    // A null stream makes the log silent.
    if (!out_) return;
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

std::string cEventLog::Printable(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}
