/*
 * Finds the author and body of a chat line from its kind and layout. It then decides whether the
 * body names the user's own player as a whole word, or whether the line is a private message from
 * someone else.
 */
#include "ui/ChatMentions.h"

#include <cctype>

namespace {

constexpr uint16_t kPublicMacro = 1, kPrivate = 5, kRemote = 7, kChannel = 9;
constexpr const char* kIndent = "      ";

bool IsWordByte(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

}  // namespace

cLineAuthor AuthorOf(uint16_t kind, const String& text) {
    cLineAuthor author;
    // Kinds 1 through 5 have the form "      NAME> body", so "      Bob> hi" gives name "Bob" and
    // body "hi".
    if (kind >= kPublicMacro && kind <= kPrivate) {
        if (!text.StartsWith(kIndent)) return author;
        const size_t gt = text.Find(String("> "), 6);
        if (gt == String::npos) return author;
        author = {true, text.Substring(6, gt - 6), text.Substring(gt + 2)};
    } else if (kind == kRemote) {
        if (!text.StartsWith("      (")) return author;
        const size_t close = text.Find(String(")>"), 7);
        if (close == String::npos) return author;
        // Remote lines have the form "      (NAME)> body", so the name starts after the
        // parenthesis, at 7.
        author = {true, text.Substring(7, close - 7), text.Substring(close + 2)};
    } else if (kind == kChannel) {
        const size_t colon = text.Find(':');
        const size_t gt = text.Find(String("> "));
        if (colon == String::npos || gt == String::npos || colon > gt) return author;
        // Worked: "1:Bob> hi" has its colon at 1 and "> " at 5, giving name "Bob" and body "hi".
        author = {true, text.Substring(colon + 1, gt - colon - 1), text.Substring(gt + 2)};
    }
    return author;
}

bool HoldsNameAsWord(const String& text, const String& name) {
    if (name.Empty()) return false;
    const String haystack = text.ToLower(), needle = name.ToLower();
    for (size_t at = haystack.Find(needle); at != String::npos; at = haystack.Find(needle, at + 1)) {
        const size_t end = at + needle.Length();
        // A name that starts or ends with a symbol ends its word there.
        const bool startOk = at == 0 || !IsWordByte(haystack[at - 1]) || !IsWordByte(needle[0]);
        const bool endOk = end == haystack.Length() || !IsWordByte(haystack[end]) || !IsWordByte(needle[needle.Length() - 1]);
        if (startOk && endOk) return true;
    }
    return false;
}

bool IsMention(uint16_t kind, const String& text, const String& ownName) {
    const cLineAuthor author = AuthorOf(kind, text);
    // A line whose author is the user's own player, or whose author cannot be found, is never a
    // mention.
    if (!author.known || author.name.EqualsNoCase(ownName)) return false;
    return HoldsNameAsWord(author.body, ownName);
}

bool IsPrivateToUser(uint16_t kind, const String& text, const String& ownName) {
    if (kind != kPrivate && kind != kRemote) return false;
    const cLineAuthor author = AuthorOf(kind, text);
    return author.known && !author.name.EqualsNoCase(ownName);
}
