#pragma once
// The program's text type: 8-bit characters, byte-wise ordering, ASCII case
// rules. A thin value wrapper over std::string so the parsing code reads the
// way the chat syntax is described (Substring, Find, ToInt ...).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class String {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    String() = default;
    String(const char* text) : s_(text ? text : "") {}
    String(const char* data, size_t n) : s_(data, n) {}
    String(std::string text) : s_(std::move(text)) {}
    String(std::string_view text) : s_(text) {}

    size_t Length() const { return s_.size(); }
    bool Empty() const { return s_.empty(); }
    char operator[](size_t i) const { return s_[i]; }
    char& operator[](size_t i) { return s_[i]; }
    // Character at i, or 0 past the end: the chat syntax peeks at fixed positions.
    char At(size_t i) const { return i < s_.size() ? s_[i] : '\0'; }
    const char* c_str() const { return s_.c_str(); }
    const std::string& str() const { return s_; }
    std::string_view view() const { return s_; }

    String Substring(size_t pos, size_t count = npos) const;
    size_t Find(char c, size_t from = 0) const { return s_.find(c, from); }
    size_t Find(const String& text, size_t from = 0) const { return s_.find(text.s_, from); }
    size_t FindFirstOf(const char* set, size_t from = 0) const { return s_.find_first_of(set, from); }
    size_t FindFirstNotOf(const char* set, size_t from = 0) const { return s_.find_first_not_of(set, from); }
    bool StartsWith(std::string_view prefix) const { return s_.starts_with(prefix); }
    bool EndsWith(std::string_view suffix) const { return s_.ends_with(suffix); }

    String& InsertFront(char c) { s_.insert(s_.begin(), c); return *this; }
    String& InsertFront(const String& text) { s_.insert(0, text.s_); return *this; }
    String& Erase(size_t pos, size_t count = npos);
    String& Replace(size_t pos, size_t count, const String& text);
    String& Append(const String& text) { s_ += text.s_; return *this; }
    String& Append(char c) { s_ += c; return *this; }
    String& Append(const char* data, size_t n) { s_.append(data, n); return *this; }
    void Clear() { s_.clear(); }
    void Resize(size_t n) { s_.resize(n); }

    String ToLower() const;
    String ToUpper() const;
    bool EqualsNoCase(const String& other) const;
    int ToInt() const;
    uint32_t ToUInt() const;
    bool IsNumber() const;

    // printf-style formatting. The format must be a literal of the program,
    // never text from the network or the user.
    static String Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    bool operator==(const String& o) const { return s_ == o.s_; }
    bool operator==(const char* o) const { return s_ == (o ? o : ""); }
    // std::string compares through char_traits<char>, which orders bytes as
    // unsigned values: exactly the byte-wise order the maps need.
    auto operator<=>(const String& o) const { return s_.compare(o.s_) <=> 0; }
    String operator+(const String& o) const { return String(s_ + o.s_); }
    String& operator+=(const String& o) { s_ += o.s_; return *this; }

private:
    std::string s_;
};
