// Tab completion of player names: prefix in any letter case, the longest
// word tail first (names hold blanks), cycling most recently active first,
// ":pre" becoming ":Name:".
#include <gtest/gtest.h>

#include "chat/NameCompletion.h"

namespace {

const std::vector<String> kNames = {"Brick", "ava", "Ava Max", "bob", "Quill"};

struct Case {
    const char* text;
    size_t cursor;
    const char* expected;  // text after one Tab
    size_t expectedCursor;
};

}  // namespace

TEST(NameCompletion, OneTab) {
    const Case cases[] = {
        {"br", 2, "Brick", 5},
        {"hi QU", 5, "hi Quill", 8},
        {"hi Qxx", 4, "hi Quillxx", 8},        // completes before the cursor, keeps the rest
        {"ava m", 5, "Ava Max", 7},            // a name with a blank
        {"see ava m", 9, "see Ava Max", 11},
        {":b", 2, ":Brick:", 7},               // private-message prefix, first match
        {":qu", 3, ":Quill:", 7},
        {":Bob:hi b", 9, ":Bob:hi Brick", 13}, // after a closed prefix: an ordinary word
        {"zz", 2, "zz", 2},                    // no match: unchanged
        {"", 0, "", 0},
        {"hi ", 3, "hi ", 3},                  // nothing typed to complete
    };
    for (const Case& c : cases) {
        cNameCompleter completer;
        auto r = completer.Complete(c.text, c.cursor, kNames);
        EXPECT_EQ(r.text, c.expected) << c.text;
        EXPECT_EQ(r.cursor, c.expectedCursor) << c.text;
        EXPECT_EQ(r.changed, std::string(c.text) != c.expected) << c.text;
    }
}

TEST(NameCompletion, TabAgainCyclesInActivityOrderAndWraps) {
    cNameCompleter completer;
    auto r = completer.Complete("b", 1, kNames);
    EXPECT_EQ(r.text, "Brick");
    r = completer.Complete(r.text, r.cursor, kNames);
    EXPECT_EQ(r.text, "bob");
    r = completer.Complete(r.text, r.cursor, kNames);
    EXPECT_EQ(r.text, "Brick");
}

TEST(NameCompletion, RemotePrefixCycles) {
    cNameCompleter completer;
    auto r = completer.Complete(":a", 2, kNames);
    EXPECT_EQ(r.text, ":ava:");
    r = completer.Complete(r.text, r.cursor, kNames);
    EXPECT_EQ(r.text, ":Ava Max:");
}

TEST(NameCompletion, AnEditBetweenTabsStartsAfresh) {
    cNameCompleter completer;
    auto r = completer.Complete("b", 1, kNames);
    EXPECT_EQ(r.text, "Brick");
    // The user typed " q": a new completion of "q", not the next "b" name.
    r = completer.Complete("Brick q", 7, kNames);
    EXPECT_EQ(r.text, "Brick Quill");
    completer.Reset();
    r = completer.Complete(r.text, r.cursor, kNames);  // after Reset the same text completes nothing new
    EXPECT_EQ(r.text, "Brick Quill");
}
