#pragma once
// Tab completion of player names in the input line, shared by both front
// ends. The text before the cursor is completed from the names of the
// arena, any letter case: the longest tail of it that starts a word and
// begins some name is replaced by that name. Tab again steps to the next
// match, most recently active first. A line that starts with ':' and has no
// second ':' yet becomes ":Name:", the private-message prefix.
#include <cstddef>
#include <vector>

#include "platform/String.h"

class cNameCompleter {
public:
    struct Result {
        bool changed = false;
        String text;
        size_t cursor = 0;
    };

    // names: the candidates, most recently active first. cursor: a byte
    // offset into text. A call right after the previous one's result (same
    // text, same cursor) cycles; any other starts afresh.
    Result Complete(const String& text, size_t cursor, const std::vector<String>& names);
    // Forgets the cycle (the user typed something else).
    void Reset() { cycling_ = false; }

private:
    Result Apply(size_t index);

    bool cycling_ = false;
    String before_, after_;  // the text around the completed part
    bool remote_ = false;    // completing ":pre"
    std::vector<String> matches_;
    size_t index_ = 0;
    String lastText_;
    size_t lastCursor_ = 0;
};
