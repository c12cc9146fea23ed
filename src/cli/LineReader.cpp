/*
 * Splits bytes from a descriptor into lines: ReadAvailable appends one read to a buffer, and
 * NextLine takes whole lines off its front until it returns false.
 */
#include "cli/LineReader.h"

#include <unistd.h>

#include <cerrno>

void cLineReader::ReadAvailable() {
    char buf[4096];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n == 0) {
        closed_ = true;
        return;
    }
    if (n < 0) {
        if (errno != EINTR && errno != EAGAIN) closed_ = true;
        return;
    }
    for (ssize_t i = 0; i < n; ++i) {
        char c = buf[i];
        if (skipping_) {
            if (c == '\n') skipping_ = false;
            continue;
        }
        buffer_.Append(c);
        // With no line feed in the buffer, rfind's npos plus one wraps to 0, so the whole buffer
        // counts as the unfinished line.
        if (c != '\n' && buffer_.Length() - (buffer_.str().rfind('\n') + 1) > kMaxLine) {
            buffer_.Append('\n');
            skipping_ = true;
        }
    }
}

bool cLineReader::NextLine(String& line) {
    size_t nl = buffer_.Find('\n');
    if (nl == String::npos) {
        if (!closed_ || buffer_.Empty()) return false;
        nl = buffer_.Length();  // a last line without its line feed
    }
    line = buffer_.Substring(0, nl);
    buffer_.Erase(0, nl + 1);
    while (!line.Empty() && line[line.Length() - 1] == '\r') line.Resize(line.Length() - 1);
    return true;
}
