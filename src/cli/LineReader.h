#pragma once
// Reads lines from a descriptor without blocking the event loop.
#include "platform/String.h"

class cLineReader {
public:
    // A line longer than this is cut; the rest of it is dropped.
    static constexpr size_t kMaxLine = 4096;

    explicit cLineReader(int fd) : fd_(fd) {}
    // Reads what is waiting; sets Closed at end of input.
    void ReadAvailable();
    // The next complete line without its CR LF; false when none.
    bool NextLine(String& line);
    bool Closed() const { return closed_ && buffer_.Empty(); }

private:
    int fd_;
    String buffer_;
    bool closed_ = false;
    bool skipping_ = false;  // inside the dropped tail of an over-long line
};
