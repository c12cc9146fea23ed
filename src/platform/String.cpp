/*
 * Implements the String members that do more than forward to std::string: editing that tolerates
 * out-of-range positions, ASCII case mapping, number parsing and bounded printf formatting.
 */
#include "platform/String.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

String String::Substring(size_t pos, size_t count) const {
    // A start at or past the end gives an empty String instead of std::string's out_of_range.
    if (pos >= s_.size()) return String();
    return String(s_.substr(pos, count));
}

String& String::Erase(size_t pos, size_t count) {
    if (pos < s_.size()) s_.erase(pos, count);
    return *this;
}

String& String::Replace(size_t pos, size_t count, const String& text) {
    // A pos equal to the length appends, and a pos beyond it does nothing.
    if (pos <= s_.size()) s_.replace(pos, count, text.s_);
    return *this;
}

// Only A-Z and a-z change; bytes 0x80 and above stay as they are.
static char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
static char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

String String::ToLower() const {
    std::string out(s_);
    for (char& c : out) c = AsciiLower(c);
    return String(std::move(out));
}

String String::ToUpper() const {
    std::string out(s_);
    for (char& c : out) c = AsciiUpper(c);
    return String(std::move(out));
}

bool String::EqualsNoCase(const String& other) const {
    if (s_.size() != other.s_.size()) return false;
    for (size_t i = 0; i < s_.size(); ++i)
        if (AsciiLower(s_[i]) != AsciiLower(other.s_[i])) return false;
    return true;
}

int String::ToInt() const {
    // atoi's reading, without its undefined behaviour on overflow: a number
    // out of range reads as the nearest int.
    long long v = std::strtoll(s_.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

uint32_t String::ToUInt() const {
    return static_cast<uint32_t>(std::strtoul(s_.c_str(), nullptr, 10));
}

bool String::IsNumber() const {
    // Digits only: a sign, a space or empty text is not a number.
    if (s_.empty()) return false;
    return s_.find_first_not_of("0123456789") == std::string::npos;
}

String String::Format(const char* format, ...) {
    // The buffer grows in steps of 2000 from 1000 and formatting gives up past
    // 100000 characters rather than allocate without bound.
    char small[1000];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return String();
    size_t need = static_cast<size_t>(n);
    if (need < sizeof small) return String(small, need);
    size_t size = 1000;
    while (size <= need) size += 2000;
    if (size > 100000) return String();
    std::vector<char> buf(size);
    // The first vsnprintf consumed args, so they are started again for the second pass.
    va_start(args, format);
    std::vsnprintf(buf.data(), size, format, args);
    va_end(args);
    return String(buf.data(), need);
}
