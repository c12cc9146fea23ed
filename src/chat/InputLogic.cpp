/*
 * Keeps the input box's state and rules apart from any widget: a bounded history of typed lines
 * browsed with Up and Down, a move-to-front list of remote partner prefixes that PreviewFor steps
 * through when the text ends in "::", and the colour slot the text previews in. Pasted text is
 * first cleaned by CleanPaste. When it still spans lines, SubmitInput sends the typed line and
 * then each split pasted line, with the typed line's chat prefix on every one, offering each to
 * cSubmitTarget's client commands before chat.
 */
#include "chat/InputLogic.h"

#include <algorithm>

void cInputHistory::Add(const String& line) {
    // Empty lines are not stored, but browsing still ends, so a submit always returns to position
    // 0.
    if (!line.Empty()) {
        entries_.push_front(line);
        if (entries_.size() > kMax) entries_.pop_back();
    }
    position_ = 0;
}

String cInputHistory::Up(const String& current) {
    if (position_ == 0 && !current.Empty()) Add(current);
    if (entries_.empty()) return current;
    // Clamped at the oldest entry: with 3 entries, Up from position 3 stays at 3 and keeps showing
    // the oldest.
    position_ = std::min({position_ + 1, kMax, entries_.size()});
    return entries_[position_ - 1];
}

String cInputHistory::Down(const String& current) {
    if (position_ == 0 && !current.Empty()) Add(current);
    if (position_ > 0) --position_;
    // Stepping down past the newest entry leaves the box empty.
    return position_ == 0 ? String() : entries_[position_ - 1];
}

void cPartnerList::Add(const String& prefix) {
    // Move to front: adding ":bob:" again removes the older copy, so each prefix is held once.
    auto same = std::find(entries_.begin(), entries_.end(), prefix);
    if (same != entries_.end()) entries_.erase(same);
    entries_.push_front(prefix);
    if (entries_.size() > kMax) entries_.pop_back();
    cycle_ = 0;
}

const String& cPartnerList::Next() {
    // Callers must check Size() first; this guard only wraps the index. With 3 entries, successive
    // calls yield entries 0, 1, 2, 0, ...
    if (cycle_ >= entries_.size()) cycle_ = 0;
    const String& entry = entries_[cycle_];
    cycle_ = cycle_ + 1 >= entries_.size() ? 0 : cycle_ + 1;
    return entry;
}

namespace {

int SlotByFirstCharacters(const String& text) {
    // Slots as cConfig numbers them.
    constexpr int kTeam = 3, kFreq = 4, kPrivate = 5, kPublic = 2, kChannel = 9;
    switch (text.At(0)) {
    case '"': return kFreq;
    case '\'': return kTeam;
    // "//" is the team shorthand, so it colours as team; a single '/' is a private message.
    case '/': return text.At(1) == '/' ? kTeam : kPrivate;
    case ';': return kChannel;
    default: return kPublic;
    }
}

}  // namespace

cPreview PreviewFor(const String& text, cPartnerList& partners) {
    constexpr int kPublic = 2, kRemote = 7;
    cPreview result;
    if (text.At(0) != ':') {
        // Any non-remote text restarts the partner cycle, so the next "::" begins at the newest
        // partner.
        partners.ResetCycle();
        result.slot = SlotByFirstCharacters(text);
        return result;
    }
    size_t colons = std::count(text.str().begin(), text.str().end(), ':');
    // Example: ":bob:" has 2 colons and ":bob::" has 3, and both are remote; ":bob" (1 colon)
    // previews as public.
    if (colons != 2 && colons != 3) {
        partners.ResetCycle();
        result.slot = kPublic;
        return result;
    }
    // Once "::" has become ":bob:", typing one more ':' gives ":bob::", which ends in "::" again
    // and steps to the next partner.
    if (text.EndsWith("::") && partners.Size() > 0) {
        result.replaced = true;
        result.text = partners.Next();
    }
    result.slot = kRemote;
    return result;
}

bool CleanPaste(String& text) {
    if (text.FindFirstOf("\r\n") == String::npos) return false;
    // "\r\nhi\r\n" becomes "hi" and returns false, so it is inserted at the caret; "a\nb" keeps
    // its break and returns true.
    if (text.At(0) == '\r') text.Erase(0, 1);
    if (text.At(0) == '\n') text.Erase(0, 1);
    if (text.EndsWith("\n")) text.Erase(text.Length() - 1);
    if (text.EndsWith("\r")) text.Erase(text.Length() - 1);
    return text.FindFirstOf("\r\n") != String::npos;
}

std::vector<String> SplitPastedLines(const String& text) {
    std::vector<String> lines;
    size_t pos = 0;
    while (pos < text.Length()) {
        size_t brk = text.FindFirstOf("\r\n", pos);
        size_t end = brk == String::npos ? text.Length() : brk;
        if (end > pos) lines.push_back(text.Substring(pos, end - pos));
        if (brk == String::npos) break;
        pos = brk + 1;
        // A CR LF pair is taken as one break; an LF CR pair yields an empty piece, which is
        // skipped.
        if (text[brk] == '\r' && text.At(pos) == '\n') ++pos;
    }
    return lines;
}

namespace {

bool IsPrefixCharacter(char c) { return c == '\'' || c == '/' || c == '"' || c == ';' || c == ':'; }

bool IsSendable(const String& line) {
    if (line.Empty()) return false;
    // A prefix character alone, such as "'", would send empty chat and is refused.
    return IsPrefixCharacter(line[0]) ? line.Length() >= 2 : true;
}

// The head every pasted line gets from the typed first line.
String PrefixFrom(const String& firstLine) {
    char c = firstLine.At(0);
    if (c == '\'' || c == '/' || c == '"' || c == ';') return firstLine.Substring(0, 1);
    if (c == ':') {
        // ":bob:hi" gives ":bob:"; a ':' with no second colon gives no prefix.
        size_t second = firstLine.Find(':', 1);
        if (second != String::npos) return firstLine.Substring(0, second + 1);
    }
    return String();
}

void Offer(const String& line, const String& selectedName, cSubmitTarget& target) {
    if (!target.RunClientCommand(line, selectedName)) target.QueueChatLine(line, selectedName, true);
}

}  // namespace

void SubmitInput(const String& pasted, const String& firstLine, const String& selectedName,
                 cInputHistory& history, cSubmitTarget& target) {
    if (IsSendable(firstLine)) {
        Offer(firstLine, selectedName, target);
        // Only the typed line enters the history; pasted lines do not.
        history.Add(firstLine);
    }
    // The prefix is taken even when the first line was not sent: a box holding just "'" makes
    // every pasted line team chat.
    const String prefix = PrefixFrom(firstLine);
    for (const String& piece : SplitPastedLines(pasted)) Offer(prefix + piece, selectedName, target);
}
