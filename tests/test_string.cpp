// The text type: the edge rules the chat parsers lean on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/String.h"

namespace {

// The largest size_t: what every search returns when nothing is found, and as a Substring count it
// means the rest of the text.
constexpr size_t kNotFound = static_cast<size_t>(-1);

TEST(String, SubstringRules) {
    struct Case {
        const char* text;
        size_t pos, count;
        const char* want;
    } cases[] = {
        {"abcde", 2, kNotFound, "cde"},  // -1 as count takes the rest
        {"abcde", 1, 2, "bc"},
        {"abcde", 3, 100, "de"},         // count past the end takes the rest
        {"abcde", 0, 0, ""},
        {"abcde", 5, 1, ""},             // position at the end
        {"abcde", 9, 1, ""},             // position beyond the end
        {"", 0, kNotFound, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " pos " << c.pos << " count " << c.count);
        // Substring clamps instead of failing: a count past the end is cut to what remains, and a
        // position at or past the end gives empty text.
        EXPECT_EQ(String(c.text).Substring(c.pos, c.count), c.want);
    }
}

TEST(String, SearchesReturnMinusOneWhenAbsent) {
    String s("a,b;;c");
    EXPECT_EQ(s.Find(','), 1u);
    // A search with a start position looks from that index on: the ',' at 1 is missed from 2, and
    // the ";;" at 3 from 4.
    EXPECT_EQ(s.Find(',', 2), kNotFound);
    EXPECT_EQ(s.Find(String(";;")), 3u);
    EXPECT_EQ(s.Find(String(";;"), 4), kNotFound);
    EXPECT_EQ(s.Find('z'), kNotFound);
    EXPECT_EQ(s.FindFirstOf(";,"), 1u);
    EXPECT_EQ(s.FindFirstOf(";,", 2), 3u);
    EXPECT_EQ(s.FindFirstOf("xyz"), kNotFound);
    // Skips 'a', ',' and 'b' and stops at the ';' at index 3.
    EXPECT_EQ(s.FindFirstNotOf("ab,"), 3u);
    EXPECT_EQ(String("   ").FindFirstNotOf(" "), kNotFound);
    EXPECT_EQ(s.FindFirstOf(";", 99), kNotFound);
}

TEST(String, EditingOperations) {
    String s("world");
    s.InsertFront(String("hello "));
    EXPECT_EQ(s, "hello world");
    s.InsertFront('>');
    EXPECT_EQ(s, ">hello world");
    s.Erase(0, 1);
    EXPECT_EQ(s, "hello world");
    // With one argument, Erase removes from that position to the end.
    s.Erase(5);
    EXPECT_EQ(s, "hello");
    s.Erase(10, 2);  // beyond the end: nothing
    EXPECT_EQ(s, "hello");
    // Replace(1, 3, "ipp") swaps "ell" for "ipp"; a count of 0 at the end position appends.
    s.Replace(1, 3, "ipp");
    EXPECT_EQ(s, "hippo");
    s.Replace(5, 0, "s");
    EXPECT_EQ(s, "hippos");
    // Append returns the string itself, so calls chain.
    s.Append(String("!")).Append('?');
    EXPECT_EQ(s, "hippos!?");
}

TEST(String, CopiesAreIndependent) {
    String a("name");
    String b = a;
    // Writing through operator[] on the copy leaves the original untouched.
    b[0] = 'N';
    b.Append("s");
    EXPECT_EQ(a, "name");
    EXPECT_EQ(b, "Names");
    String c;
    c = a;
    a.Clear();
    EXPECT_EQ(c, "name");
}

TEST(String, CaseConversionTouchesOnlyAsciiLetters) {
    // The bytes above 127 and the characters just outside 'A' to 'Z' and 'a' to 'z' ('@', '[',
    // '`', '{') must come through both conversions unchanged.
    const std::string mixed = "Ab_9-Z\xC4\xE4@[`{";
    EXPECT_EQ(String(mixed).ToLower().str(), "ab_9-z\xC4\xE4@[`{");
    EXPECT_EQ(String(mixed).ToUpper().str(), "AB_9-Z\xC4\xE4@[`{");
    EXPECT_EQ(String("Player_01").ToLower(), "player_01");
}

TEST(String, EqualsNoCase) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Bob", "bOB", true},
        {"Bob", "Bobby", false},  // a prefix is not equal
        {"Bobby", "Bob", false},
        {"", "", true},
        {"a_1", "A_1", true},
        {"\xC4", "\xE4", false},  // no case rules outside ASCII
        {"@", "`", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(String(c.a).EqualsNoCase(c.b), c.equal);
    }
}

TEST(String, EqualityWithTextIsExact) {
    EXPECT_TRUE(String("Arena") == "Arena");
    EXPECT_FALSE(String("Arena") == "arena");
    EXPECT_FALSE(String("Arena") == "Arena ");
    EXPECT_TRUE(String("") == "");
}

TEST(String, NumberReading) {
    struct Case {
        const char* text;
        int asInt;
        uint32_t asUInt;
        bool isNumber;
    } cases[] = {
        {"12abc", 12, 12, false},
        {"abc", 0, 0, false},
        {"", 0, 0, false},
        {"007", 7, 7, true},
        {"7a", 7, 7, false},
        {"  -42", -42, uint32_t(-42), false},
        {"+5", 5, 5, false},
        {"0", 0, 0, true},
    };
    // Both number readers take leading spaces and a sign, then digits up to the first other
    // character: "  -42" reads -42 and, as unsigned, its 32-bit wrap. IsNumber is true only when
    // every character is a digit, so spaces and signs fail it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(String(c.text).ToInt(), c.asInt);
        EXPECT_EQ(String(c.text).ToUInt(), c.asUInt);
        EXPECT_EQ(String(c.text).IsNumber(), c.isNumber);
    }
    // The largest 32-bit value reads whole through ToUInt.
    EXPECT_EQ(String("4294967295").ToUInt(), 4294967295u);
}

TEST(String, OrderIsBytewiseUnsignedWithPrefixFirst) {
    std::map<String, int> m;
    // Bytes compare as unsigned: "B" (66) before "a" (97), "a\x7F" after "ab", and text starting
    // with a byte of 0x80 or more after every ASCII letter; a prefix sorts before anything longer,
    // so "" comes first.
    for (const char* k : {"b", "\xE9t\xE9", "a", "ab", "B", "", "a\x7F"}) m[String(k)] = 0;
    std::vector<std::string> order;
    for (const auto& [k, v] : m) order.push_back(k.str());
    EXPECT_EQ(order, (std::vector<std::string>{"", "B", "a", "ab", "a\x7F", "b", "\xE9t\xE9"}));
    EXPECT_LT(String("z"), String("\x80"));
    EXPECT_LT(String("abc"), String("abcd"));
}

TEST(String, FormatPictures) {
    EXPECT_EQ(String::Format("%s-%d-%u-%c", "x", -3, 7u, 'q'), "x--3-7-q");
    EXPECT_EQ(String::Format("%02X", 0xAu), "0A");
    // The bandwidth lines use "% 6u"; the space flag means nothing for an
    // unsigned conversion, which the compiler's format check points out, so
    // the picture is passed as a variable here.
    const char* spaced = "% 6u|";
    EXPECT_EQ(String::Format(spaced, 42u), "    42|");
    // A number wider than the field is printed whole, not cut to six characters.
    EXPECT_EQ(String::Format(spaced, 1234567u), "1234567|");
}

// The buffer grows 1000, 3000, 5000 ... and gives up once it would pass
// 100000 characters: 98999 characters still fit, 99000 do not.
TEST(String, FormatGrowsThenGivesUp) {
    // Lengths at and just beside the first two buffer sizes, and the largest that still fits, all
    // come back whole.
    for (size_t n : {0u, 999u, 1000u, 2999u, 3000u, 50000u, 98999u}) {
        String s = String::Format("%s", std::string(n, 'x').c_str());
        EXPECT_EQ(s.Length(), n) << n;
        EXPECT_EQ(s.str(), std::string(n, 'x')) << n;
    }
    for (size_t n : {99000u, 100000u, 250000u}) {
        // Past the limit Format returns empty text, not a cut-down string.
        EXPECT_TRUE(String::Format("%s", std::string(n, 'x').c_str()).Empty()) << n;
    }
}

}  // namespace
