// Chat packets both ways: the client's 0x06 and the zone's 0x07.
#include <string>

#include "support/GameFixture.h"

namespace {

class ChatPackets : public GameFixture {
protected:
    void SetUp() override {
        InArena({{7, "Bob"}});
    }
    // The one datagram the client sent, decrypted.
    cSSPacket OneDatagram() {
        // Expects exactly one datagram. If none was sent it returns an empty packet, so the
        // caller's checks fail instead of indexing an empty vector.
        auto d = SentDatagrams();
        EXPECT_EQ(d.size(), 1u);
        return d.empty() ? cSSPacket() : d[0];
    }
};

// Outgoing chat is 0x06, the low byte of kind, a zero byte, the 16-bit target at offset 3, the
// text from offset 5 and a closing zero. Text is cut to 250 bytes, so the largest packet is 5 +
// 250 + 1 = 256, and 300 characters send only the first 250.
TEST_F(ChatPackets, SendChatLayout) {
    struct Case { std::string text; uint32_t kind; uint16_t target; size_t size; std::string sent; };
    const std::string s250(250, 'x'), s300 = std::string(250, 'y') + std::string(50, 'z');
    const Case cases[] = {
        {"", 2, 0, 6, ""},
        {"hello", 5, 7, 11, "hello"},
        {s250, 3, 0, 256, s250},
        {s300, 9, 0, 256, std::string(250, 'y')},
        {"k", 0x1207, 0xBEEF, 7, "k"},  // only the low byte of the kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        Client().SendChat(c.text, c.kind, c.target);
        cSSPacket p = OneDatagram();
        ASSERT_EQ(p.Size(), c.size);
        EXPECT_EQ(p.GetU8(0), 0x06);
        EXPECT_EQ(p.GetU8(1), uint8_t(c.kind));
        EXPECT_EQ(p.GetU8(2), 0);
        EXPECT_EQ(p.GetU16(3), c.target);
        EXPECT_EQ(p.GetString(5, c.sent.size()), c.sent);
        EXPECT_EQ(p.GetU8(p.Size() - 1), 0);
    }
}

// A setting of 0 sends the chat packet bare. Settings 1 and 0x80 wrap it in a core packet with
// type bytes 0x00 0x03, and the chat packet starts at byte 6.
TEST_F(ChatPackets, ReliableOnlyWhenTheSettingsAskForIt) {
    struct Case { uint8_t setting; bool reliable; };
    for (Case c : {Case{0, false}, Case{1, true}, Case{0x80, true}}) {
        SCOPED_TRACE(int(c.setting));
        core->Game().ArenaSettings()[1378] = c.setting;
        Client().SendChat("hi", 2, 0);
        cSSPacket d = OneDatagram();
        if (c.reliable) {
            EXPECT_EQ(d.GetU8(0), 0x00);
            EXPECT_EQ(d.GetU8(1), 0x03);
            EXPECT_EQ(d.SubPacket(6, 0), (cSSPacket{0x06, 2, 0, 0, 0, 'h', 'i', 0}));
        } else {
            EXPECT_EQ(d, (cSSPacket{0x06, 2, 0, 0, 0, 'h', 'i', 0}));
        }
    }
}

// Text from offset 5 is shown up to the first zero or the end of the packet. Kind 8 from sender
// 0xFFFF shows the text without a name, while kind 2 from player 7 adds the padded name. In each
// case the shown kind is byte 1.
TEST_F(ChatPackets, ServerChatText) {
    struct Case { cSSPacket packet; String shown; };
    const Case cases[] = {
        {cSSPacket{0x07, 8, 0, 0xFF, 0xFF, 'n', 'o', ' ', 'e', 'n', 'd'}, "no end"},
        {cSSPacket{0x07, 8, 0, 0xFF, 0xFF, 'a', 0, 'b'}, "a"},
        {cSSPacket{0x07, 8, 0, 0xFF, 0xFF}, ""},
        {cSSPacket{0x07, 2, 0, 7, 0, 'h', 'i'}, "      Bob> hi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.c_str());
        ui.Reset();
        Game(c.packet);
        ASSERT_EQ(ui.appended.size(), 1u);
        EXPECT_EQ(ui.appended[0].text, c.shown);
        EXPECT_EQ(ui.appended[0].kind, c.packet.GetU8(1));
    }
}

// Incoming text of 480 bytes is shown whole, unlike the 250-byte cap on sending.
TEST_F(ChatPackets, ServerChatTextHasNoLengthLimit) {
    std::string long_(480, 'w');
    cSSPacket p{0x07, 8, 0, 0xFF, 0xFF};
    p.Append(reinterpret_cast<const uint8_t*>(long_.data()), long_.size());
    Game(p);
    ASSERT_EQ(ui.appended.size(), 1u);
    EXPECT_EQ(ui.appended[0].text, long_);
}

// Sender 99 is not in the arena, so chat of both kind 2 and kind 5 from it is dropped.
TEST_F(ChatPackets, ChatFromAnUnknownSenderIsNotShown) {
    Game(ChatFromZone(2, 99, "who am i"));
    Game(ChatFromZone(5, 99, "who am i"));
    EXPECT_TRUE(ui.appended.empty());
}

}  // namespace
