// A first end-to-end pass through the chat core with the in-memory zone.
#include "support/ChatFixture.h"

TEST_F(ChatFixture, PublicChatFromAPlayerIsShownAndEchoedWhenSent) {
    InArena({{7, "Bob"}});
    Game(ChatFromZone(2, 7, "hello there"));
    ASSERT_FALSE(ui.appended.empty());
    EXPECT_EQ(ui.appended.back().text, "      Bob> hello there");
    EXPECT_EQ(ui.appended.back().kind, 2);
    core->SubmitLine("hi Bob", "");
    auto sent = SentGame();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetU8(0), 0x06);
    EXPECT_EQ(sent[0].GetString(5, 0), "hi Bob");
    EXPECT_EQ(ui.appended.back().text, "      Tester> hi Bob");
}
