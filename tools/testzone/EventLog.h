#pragma once
// The event lines that tests read from standard output: one line per event,
// flushed at once. Text that came from a client is escaped so that a line
// is always exactly one line of printable characters.
#include <cstdio>
#include <string>
#include <string_view>

class cEventLog {
public:
    explicit cEventLog(std::FILE* out = stdout) : out_(out) {}
    virtual ~cEventLog() = default;

    // format is a literal of this program; client text goes in through %s
    // after Printable.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Bytes below 0x20, 0x7F and above, and the backslash, become \xNN.
    static std::string Printable(std::string_view text);

protected:
    virtual void Write(const std::string& line);

private:
    std::FILE* out_;
};
