/*
 * Turns zone text into terminal bytes and terminal input back into zone text. BuildTables runs
 * once per terminal character set and passes every Windows-1252 byte through iconv by way of
 * WCHAR_T. It fills a 256-entry table of what the terminal shows for each byte and a reverse map
 * from code point to byte. ToTerminal and FromCodePoint then only look things up. FromTerminal
 * decodes typed bytes with a fresh descriptor and maps each code point through FromCodePoint. When
 * iconv cannot open a set, both directions fall back to printable ASCII and the replacement
 * character.
 */
#include "cli/tui/Codepage.h"

#include <iconv.h>
#include <langinfo.h>

#include <cctype>
#include <cerrno>

namespace {

// An iconv descriptor that closes itself.
class cIconv {
public:
    // iconv_open gives (iconv_t)-1 on failure, so Ok tests for exactly that, and the destructor
    // only closes a descriptor that was opened.
    cIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~cIconv() {
        if (Ok()) iconv_close(cd_);
    }
    // Copies are deleted so that no descriptor is ever closed twice.
    cIconv(const cIconv&) = delete;
    cIconv& operator=(const cIconv&) = delete;
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return cd_; }

    // Converts all of in; false when any of it fails.
    bool Whole(const void* in, size_t inSize, std::string& out) const {
        // Called with no input, iconv resets the shift state, so nothing from an earlier
        // conversion carries into this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(static_cast<const char*>(in));
        // Callers pass one character at a time. Output longer than 64 bytes fails the call and
        // gives false.
        char buf[64];
        char* dst = buf;
        size_t left = inSize, room = sizeof buf;
        if (iconv(cd_, &src, &left, &dst, &room) == size_t(-1) || left != 0) return false;
        // Flushes whatever the target set needs to return to its initial shift state.
        if (iconv(cd_, nullptr, nullptr, &dst, &room) == size_t(-1)) return false;
        out.assign(buf, size_t(dst - buf));
        return true;
    }

private:
    iconv_t cd_;
};

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Ignores case, hyphens and underscores, so "utf-8", "UTF8" and "utf_8" all match.
bool IsUtf8(const std::string& charset) {
    std::string plain;
    for (char c : charset)
        if (c != '-' && c != '_') plain += char(std::toupper(static_cast<unsigned char>(c)));
    return plain == "UTF8";
}

// In an 8-bit set, bytes below 0x20, DEL and 0x80-0x9F are controls.
bool HasControlByte(const std::string& bytes) {
    for (unsigned char b : bytes)
        if (b < 0x20 || (b >= 0x7F && b <= 0x9F)) return true;
    return false;
}

}  // namespace

cCodepage::cCodepage(const char* terminalCharset) : charset_(terminalCharset ? terminalCharset : "") {
    BuildTables();
}

cCodepage cCodepage::ForLocale() { return cCodepage(nl_langinfo(CODESET)); }

void cCodepage::BuildTables() {
    const std::string replacement(1, kReplacement);
    cIconv toWide("WCHAR_T", "CP1252");
    cIconv toTerminal(charset_.c_str(), "WCHAR_T");
    const bool utf8 = IsUtf8(charset_);
    // Example in a UTF-8 locale: byte 0xE9 becomes U+00E9 and is shown as its two UTF-8 bytes. A
    // byte whose code point is a control keeps the replacement and gets no reverse entry.
    for (int b = 0; b < 256; ++b) {
        std::string& glyph = glyphs_[size_t(b)];
        glyph = replacement;
        if (b == '\t') {
            glyph = "\t";
            continue;
        }
        std::string wide;
        const char byte = char(b);
        // The size check rejects any byte that decodes to no character or to more than one.
        if (!toWide.Ok() || !toWide.Whole(&byte, 1, wide) || wide.size() != sizeof(wchar_t)) {
            // Without iconv, plain ASCII is all that is safe to pass.
            if (!toWide.Ok() && b >= 0x20 && b < 0x7F) glyph = std::string(1, byte);
            continue;
        }
        wchar_t w;
        wide.copy(reinterpret_cast<char*>(&w), sizeof w);
        const char32_t cp = char32_t(w);
        if (IsControl(cp)) continue;
        fromCodePoint_[cp] = byte;
        std::string shown;
        if (!toTerminal.Ok()) {
            if (b < 0x7F) glyph = std::string(1, byte);
        } else if (toTerminal.Whole(&w, sizeof w, shown) && !shown.empty() && (utf8 || !HasControlByte(shown))) {
            glyph = shown;
        }
    }
}

std::string cCodepage::ToTerminal(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) out += glyphs_[c];
    return out;
}

std::optional<char> cCodepage::FromCodePoint(char32_t c) const {
    if (IsControl(c)) return std::nullopt;
    auto it = fromCodePoint_.find(c);
    if (it == fromCodePoint_.end()) return std::nullopt;
    return it->second;
}

String cCodepage::FromTerminal(std::string_view bytes) const {
    String out;
    // Opened on each call, so every decode starts from a clean shift state.
    cIconv decode("WCHAR_T", charset_.c_str());
    if (!decode.Ok()) {
        // Without iconv, only the tab and printable ASCII pass. Bytes from 0x80 up become the
        // replacement, and other controls are dropped.
        for (unsigned char b : bytes)
            if (b == '\t' || (b >= 0x20 && b < 0x7F)) out.Append(char(b));
            else if (b >= 0x80) out.Append(kReplacement);
        return out;
    }
    char* src = const_cast<char*>(bytes.data());
    size_t left = bytes.size();
    // Decodes in chunks of up to 256 wide characters. E2BIG only means the chunk filled up, so the
    // loop goes round again with the bytes that are left.
    while (left > 0) {
        wchar_t buf[256];
        char* dst = reinterpret_cast<char*>(buf);
        size_t room = sizeof buf;
        size_t rc = iconv(decode.Get(), &src, &left, &dst, &room);
        // errno is saved before the Append calls below, which could change it.
        const int error = rc == size_t(-1) ? errno : 0;
        for (wchar_t* w = buf; reinterpret_cast<char*>(w) < dst; ++w) {
            const char32_t cp = char32_t(*w);
            if (cp == '\t') out.Append('\t');
            else if (IsControl(cp)) continue;
            else if (auto c = FromCodePoint(cp)) out.Append(*c);
            else out.Append(kReplacement);
        }
        // Example in UTF-8: "a\xFFb" decodes 'a', stops with EILSEQ at 0xFF, adds one '?', skips
        // that byte and then decodes 'b', giving "a?b".
        if (error == EILSEQ || error == EINVAL) {
            // A broken or cut sequence: one replacement, then go on after it.
            out.Append(kReplacement);
            ++src;
            --left;
        } else if (error != 0 && error != E2BIG) {
            break;
        }
    }
    return out;
}
