/*
 * Checks how the zone's single-byte text maps to the terminal's character set and back. Glyph
 * gives each zone byte's terminal text. Under UTF-8, bytes 0x80-0x9F follow Windows-1252; under
 * ISO-8859-1, bytes from 0xA0 up pass unchanged; under ASCII, nothing above 0x7F is kept. In every
 * set, controls other than tab, DEL, and the C1 or unassigned bytes become '?', so no glyph can
 * start a terminal escape. FromTerminal and FromCodePoint turn typed text back into zone bytes,
 * dropping controls and marking characters that cannot be represented, and an unknown set name
 * behaves as ASCII.
 */
#include <gtest/gtest.h>

#include "cli/tui/Codepage.h"

namespace {

TEST(Codepage, ZoneBytesAsATerminalShowsThem) {
    const cCodepage utf8("UTF-8"), latin1("ISO-8859-1"), ascii("ANSI_X3.4-1968");
    const struct {
        unsigned char byte;
        const char* utf8;
        const char* latin1;
        const char* ascii;
    } cases[] = {
        {'A', "A", "A", "A"},
        {'\t', "\t", "\t", "\t"},
        {0x00, "?", "?", "?"},
        {0x1B, "?", "?", "?"},           // ESC never starts a sequence
        {0x7F, "?", "?", "?"},
        {0x80, "\xE2\x82\xAC", "?", "?"},  // the euro sign Latin-1 lacks
        {0x9B, "\xE2\x80\xBA", "?", "?"},  // a quotation mark, never the 8-bit CSI
        {0x85, "\xE2\x80\xA6", "?", "?"},
        {0x81, "?", "?", "?"},           // holes of Windows-1252
        {0x8D, "?", "?", "?"},
        {0x9D, "?", "?", "?"},
        {0xA0, "\xC2\xA0", "\xA0", "?"},
        {0xE9, "\xC3\xA9", "\xE9", "?"},
        {0xFF, "\xC3\xBF", "\xFF", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(utf8.Glyph(c.byte), c.utf8);
        EXPECT_EQ(latin1.Glyph(c.byte), c.latin1);
        EXPECT_EQ(ascii.Glyph(c.byte), c.ascii);
    }
    // ESC becomes '?', so "[2J" stays literal text, and 0x9B becomes U+203A. Nothing in the output
    // can start a control sequence.
    EXPECT_EQ(utf8.ToTerminal("caf\xE9 \x1b[2J\x9b" "1m"), "caf\xC3\xA9 ?[2J\xE2\x80\xBA" "1m");
}

TEST(Codepage, NoByteOfAnyGlyphIsAControlOfTheTerminalsSet) {
    const cCodepage utf8("UTF-8");
    const cCodepage latin1("ISO-8859-1");
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        for (unsigned char g : latin1.Glyph(b))
            EXPECT_TRUE(g == '\t' || (g >= 0x20 && g != 0x7F && !(g >= 0x80 && g <= 0x9F)));
        // In UTF-8 the test is on the character: no C0, DEL or C1 code point.
        const std::string& glyph = utf8.Glyph(b);
        ASSERT_FALSE(glyph.empty());
        const unsigned char lead = glyph[0];
        // A UTF-8 character's length is read from its lead byte, and each glyph must be exactly
        // one character.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ASSERT_EQ(glyph.size(), length) << "one character";
        // The lead byte keeps its payload bits only, 0x1F for a two-byte character. For example,
        // "\xC3\xA9" gives 0x03 << 6 | 0x29 = 0xE9.
        char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t i = 1; i < length; ++i) cp = cp << 6 | (glyph[i] & 0x3F);
        EXPECT_TRUE(cp == '\t' || (cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F))) << std::hex << unsigned(cp);
    }
}

TEST(Codepage, TypedTextBackToZoneText) {
    const cCodepage utf8("UTF-8");
    const struct {
        const char* typed;
        const char* zone;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC" "5", "caf\xE9 \x80" "5"},
        {"\xE6\x97\xA5", "?"},          // a character Windows-1252 lacks
        {"a\x1b[31mb", "a[31mb"},      // controls are dropped
        {"tab\there", "tab\there"},
        {"cut \xC3", "cut ?"},          // a sequence cut short
        {"bad \xFF byte", "bad ? byte"},
        {"\xC2\x9B", ""},               // the C1 CSI as a character
    };
    for (const auto& c : cases) EXPECT_EQ(utf8.FromTerminal(c.typed).str(), c.zone) << c.typed;

    // The euro sign and U+203A map back to the Windows-1252 bytes 0x80 and 0x9B that Glyph turns
    // into them.
    EXPECT_EQ(utf8.FromCodePoint(0x20AC), '\x80');
    EXPECT_EQ(utf8.FromCodePoint(U'\u203A'), '\x9B');
    EXPECT_EQ(utf8.FromCodePoint(0xE9), '\xE9');
    // C1 CSI, ESC and a character outside Windows-1252 all give no byte.
    EXPECT_FALSE(utf8.FromCodePoint(0x9B));
    EXPECT_FALSE(utf8.FromCodePoint(0x1B));
    EXPECT_FALSE(utf8.FromCodePoint(0x65E5));
}

TEST(Codepage, AnUnknownCharacterSetFallsBackToAscii) {
    const cCodepage odd("NO-SUCH-CHARSET");
    EXPECT_EQ(odd.Glyph('x'), "x");
    EXPECT_EQ(odd.Glyph(0xE9), "?");
    EXPECT_EQ(odd.Glyph(0x9B), "?");
    // Each byte of the two-byte "\xC3\xA9" becomes its own '?', so one typed character yields two.
    EXPECT_EQ(odd.FromTerminal("ok\xC3\xA9").str(), "ok??");
}

}  // namespace
