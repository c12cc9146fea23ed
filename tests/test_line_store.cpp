// The chat line store: lines with their stamps, continuation, serials that
// survive trimming, and the character bound that drops the oldest lines.
#include <gtest/gtest.h>

#include "chat/LineStore.h"

// Characters counts the stamp, the text and two more per line: (8 + 5 + 2) + (5 + 2) = 22.
TEST(LineStore, KeepsStampTextColourAndKind) {
    cLineStore store;
    store.Add("[12:34] ", 0xAAAAAA, "hello", 0x00FF00, 2);
    store.Add(String(), 0, "plain", 0x0000FF, 10);
    ASSERT_EQ(store.Size(), 2u);
    EXPECT_EQ(store[0].stamp, "[12:34] ");
    EXPECT_EQ(store[0].stampColour, 0xAAAAAAu);
    EXPECT_EQ(store[0].text, "hello");
    EXPECT_EQ(store[0].colour, 0x00FF00u);
    EXPECT_EQ(store[0].kind, 2);
    EXPECT_EQ(store[1].stamp, "");
    EXPECT_EQ(store.Characters(), (8 + 5 + 2) + (5 + 2));
}

TEST(LineStore, ContinueExtendsTheNewestLineAndTakesItsColour) {
    cLineStore store;
    // With no line to continue, Continue starts a new line with the given colour and kind.
    store.Continue("alone", 1, 3);  // nothing to continue: a line of its own
    store.Add("[00:00] ", 7, String(), 7, 10);
    // The text joins the newest line, the colour and kind are replaced, and the stamp stays.
    store.Continue("message", 5, 2);
    ASSERT_EQ(store.Size(), 2u);
    EXPECT_EQ(store[0].text, "alone");
    EXPECT_EQ(store[1].stamp, "[00:00] ");
    EXPECT_EQ(store[1].text, "message");
    EXPECT_EQ(store[1].colour, 5u);
    EXPECT_EQ(store[1].kind, 2);
}

TEST(LineStore, TrimsOldestLinesPastTheBoundAndKeepsSerials) {
    cLineStore store(100);
    for (int i = 0; i < 50; ++i) store.Add(String(), 0, String::Format("line %02d", i), 0, 2);  // 9 each
    // 11 lines of 9 characters fit in 100.
    EXPECT_EQ(store.Size(), 11u);
    EXPECT_LE(store.Characters(), 100u);
    EXPECT_EQ(store[0].text, "line 39");
    EXPECT_EQ(store.FirstSerial(), 39u);
    EXPECT_EQ(store.NextSerial(), 50u);
    EXPECT_EQ(store.Find(38), nullptr);
    ASSERT_NE(store.Find(45), nullptr);
    EXPECT_EQ(store.Find(45)->text, "line 45");
    EXPECT_EQ(store.Find(50), nullptr);
}

// The 42 characters of the new line exceed the bound of 10; the older line is dropped, but the
// newest line is always kept.
TEST(LineStore, ANewestLineLargerThanTheBoundStays) {
    cLineStore store(10);
    store.Add(String(), 0, "short", 0, 2);
    store.Add(String(), 0, String(std::string(40, 'x')), 0, 2);
    ASSERT_EQ(store.Size(), 1u);
    EXPECT_EQ(store[0].text.Length(), 40u);
}

// Revision rises on Add and on Continue, so a reader can tell the store changed by comparing
// numbers.
TEST(LineStore, RevisionMovesOnEveryChange) {
    cLineStore store;
    uint64_t r0 = store.Revision();
    store.Add(String(), 0, "a", 0, 2);
    uint64_t r1 = store.Revision();
    store.Continue("b", 0, 2);
    EXPECT_LT(r0, r1);
    EXPECT_LT(r1, store.Revision());
}
