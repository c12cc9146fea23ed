#pragma once
// The input box's rules without the widget: history, remote partners,
// preview colour, clipboard clean-up and the multi-line submit. Qt-free so
// the rules can be tested as plain tables.
#include <cstddef>
#include <deque>
#include <vector>

#include "platform/String.h"

// Typed lines, newest first, at most 20. Position 0 means not browsing.
class cInputHistory {
public:
    static constexpr size_t kMax = 20;

    void Add(const String& line);
    // Up and Down return the text the box shows afterwards. A non-empty text
    // typed while not browsing is kept as the newest entry first.
    String Up(const String& current);
    String Down(const String& current);

    size_t Size() const { return entries_.size(); }
    const String& Entry(size_t i) const { return entries_[i]; }
    size_t Position() const { return position_; }

private:
    std::deque<String> entries_;
    size_t position_ = 0;
};

// Recent remote private-message prefixes (":name:"), newest first, no
// duplicates, at most 20; "::" in the box steps through them.
class cPartnerList {
public:
    static constexpr size_t kMax = 20;

    void Add(const String& prefix);
    size_t Size() const { return entries_.size(); }
    const String& Entry(size_t i) const { return entries_[i]; }
    size_t CycleIndex() const { return cycle_; }
    void ResetCycle() { cycle_ = 0; }
    // The entry at the cycle index; the index moves on, wrapping.
    const String& Next();

private:
    std::deque<String> entries_;
    size_t cycle_ = 0;
};

// What the box looks like after a change of its text.
struct cPreview {
    int slot = 0;          // the colour slot of cConfig for the whole text
    bool replaced = false; // the text was replaced by a remote partner entry
    String text;           // the new text when replaced
};
cPreview PreviewFor(const String& text, cPartnerList& partners);

// Clipboard text for the box: strips one leading CR and LF and one trailing
// LF and CR when the text holds a line break. true when it still spans
// several lines (it goes to the paste buffer), false when it is one line to
// insert at the caret.
bool CleanPaste(String& text);

// The pasted text cut into lines at CR LF, CR or LF (whichever comes
// first), empty lines left out.
std::vector<String> SplitPastedLines(const String& text);

// Where submitted lines go: the chat core's client commands and chat path.
class cSubmitTarget {
public:
    virtual ~cSubmitTarget() = default;
    virtual bool RunClientCommand(const String& line, const String& selectedName) = 0;
    // A chat line of the user's: it leaves at the zone's pace.
    virtual void QueueChatLine(const String& line, const String& selectedName, bool echo) = 0;
};

// Sends what stands in the box (when sendable) and then each pasted line,
// prefixed like the first line. The caller has already emptied the box and
// the paste buffer.
void SubmitInput(const String& pasted, const String& firstLine, const String& selectedName,
                 cInputHistory& history, cSubmitTarget& target);
