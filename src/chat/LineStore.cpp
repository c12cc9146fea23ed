/*
 * Appends chat lines with rising serials and a running character total, then drops the oldest
 * lines until the total is back within the bound. Continue extends the newest line instead of
 * adding one. Every change moves the revision on.
 */
#include "chat/LineStore.h"

void cLineStore::Add(const String& stamp, uint32_t stampColour, const String& text, uint32_t colour, uint16_t kind) {
    cChatLine line;
    line.serial = next_++;
    line.stamp = stamp;
    line.stampColour = stampColour;
    line.text = text;
    line.colour = colour;
    line.kind = kind;
    characters_ += line.Weight();
    lines_.push_back(std::move(line));
    ++revision_;
    Trim();
}

void cLineStore::Continue(const String& text, uint32_t colour, uint16_t kind) {
    if (lines_.empty()) {
        Add(String(), 0, text, colour, kind);
        return;
    }
    cChatLine& line = lines_.back();
    line.text.Append(text);
    line.colour = colour;
    line.kind = kind;
    // The line break was counted when the line was added, so only the new characters are added
    // here.
    characters_ += text.Length();
    ++revision_;
    Trim();
}

const cChatLine* cLineStore::Find(uint64_t serial) const {
    if (lines_.empty() || serial < lines_.front().serial || serial >= next_) return nullptr;
    // The held serials are consecutive, since Add hands them out in order and Trim drops only from
    // the front: with the front at 100, serial 103 is at index 3.
    return &lines_[size_t(serial - lines_.front().serial)];
}

void cLineStore::Trim() {
    // The newest line stays whatever its size: it is what was just said.
    while (characters_ > max_ && lines_.size() > 1) {
        characters_ -= lines_.front().Weight();
        lines_.pop_front();
    }
}
