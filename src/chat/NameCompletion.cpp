/*
 * Completes the name before the cursor against a candidate list and remembers the result, so that
 * a repeated call on its own output steps to the next match. Complete finds the matches and splits
 * off the text around them. Apply writes one match in and records the text and cursor that the
 * next call is compared with.
 */
#include "chat/NameCompletion.h"

namespace {

bool StartsWithNoCase(const String& name, const String& prefix) {
    if (prefix.Length() > name.Length()) return false;
    return String(name.Substring(0, prefix.Length())).EqualsNoCase(prefix);
}

std::vector<String> MatchesOf(const String& prefix, const std::vector<String>& names) {
    std::vector<String> out;
    for (const String& n : names)
        if (!n.Empty() && StartsWithNoCase(n, prefix)) out.push_back(n);
    return out;
}

}  // namespace

cNameCompleter::Result cNameCompleter::Complete(const String& text, size_t cursor, const std::vector<String>& names) {
    if (cursor > text.Length()) cursor = text.Length();
    // Matches wrap: after the last one, the next Tab returns the first.
    if (cycling_ && text == lastText_ && cursor == lastCursor_ && !matches_.empty())
        return Apply((index_ + 1) % matches_.size());
    cycling_ = false;

    const String head = text.Substring(0, cursor);
    after_ = text.Substring(cursor);
    // ":pre" at the start of the line, with no closing ':' yet.
    if (head.At(0) == ':' && head.Find(':', 1) == String::npos) {
        matches_ = MatchesOf(head.Substring(1), names);
        if (matches_.empty()) return Result{false, text, cursor};
        remote_ = true;
        before_ = String();
        return Apply(0);
    }
    // Names may hold blanks: try the longest tail that starts a word first.
    remote_ = false;
    // Starts are tried from the left, so the earliest word start, which is the longest tail, wins:
    // "hi big bo" with "Big Bob" fails at 0 and matches at 3, giving "hi Big Bob".
    for (size_t start = 0; start < head.Length(); ++start) {
        if (start > 0 && head[start - 1] != ' ') continue;
        if (head[start] == ' ') continue;
        std::vector<String> found = MatchesOf(head.Substring(start), names);
        if (found.empty()) continue;
        matches_ = std::move(found);
        before_ = head.Substring(0, start);
        return Apply(0);
    }
    return Result{false, text, cursor};
}

cNameCompleter::Result cNameCompleter::Apply(size_t index) {
    index_ = index;
    String middle = remote_ ? String::Format(":%s:", matches_[index].c_str()) : matches_[index];
    Result r;
    r.changed = true;
    r.text = before_ + middle + after_;
    r.cursor = before_.Length() + middle.Length();
    cycling_ = true;
    lastText_ = r.text;
    lastCursor_ = r.cursor;
    return r;
}
