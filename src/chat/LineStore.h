#pragma once
// The chat lines shown so far, oldest first, bounded like the chat view: past
// 50000 characters the oldest lines go. Front ends draw from it and
// "?logbuffer" copies it. Every line keeps a serial number that is never
// reused, so a view can hold its place while old lines drop off the top.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/String.h"

struct cChatLine {
    uint64_t serial = 0;
    String stamp;  // "[HH:MM] " when time stamps are on, else empty
    uint32_t stampColour = 0;
    String text;
    uint32_t colour = 0;  // 0x00BBGGRR, from the kind's colour slot
    uint16_t kind = 0;

    // Characters the line counts for against the bound, its line break included.
    size_t Weight() const { return stamp.Length() + text.Length() + 2; }
};

class cLineStore {
public:
    static constexpr size_t kMaxCharacters = 50000;

    explicit cLineStore(size_t maxCharacters = kMaxCharacters) : max_(maxCharacters) {}

    // A new line; stamp may be empty.
    void Add(const String& stamp, uint32_t stampColour, const String& text, uint32_t colour, uint16_t kind);
    // More text for the newest line (a new line when there is none); the line
    // takes the colour and kind of the piece.
    void Continue(const String& text, uint32_t colour, uint16_t kind);

    size_t Size() const { return lines_.size(); }
    bool Empty() const { return lines_.empty(); }
    // 0 is the oldest line still held.
    const cChatLine& operator[](size_t i) const { return lines_[i]; }
    const cChatLine& Newest() const { return lines_.back(); }
    // Serial of the oldest line held, and the serial the next line will get.
    uint64_t FirstSerial() const { return lines_.empty() ? next_ : lines_.front().serial; }
    uint64_t NextSerial() const { return next_; }
    // nullptr once the line has been trimmed (or before it exists).
    const cChatLine* Find(uint64_t serial) const;
    size_t Characters() const { return characters_; }
    // Moves on with every change, so a view can tell whether to redraw.
    uint64_t Revision() const { return revision_; }

private:
    void Trim();

    std::deque<cChatLine> lines_;
    size_t max_;
    size_t characters_ = 0;
    uint64_t next_ = 0;
    uint64_t revision_ = 0;
};
