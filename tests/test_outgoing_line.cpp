// What a typed line becomes: the chat packet it is sent as, the echo in the
// view and the reply target it leaves behind.
#include <optional>
#include <vector>

#include "support/ChatTestHelpers.h"

namespace {

using chattest::cSentChat;
using chattest::TestColour;

// The cases below rely on this start: in an arena, Bob is id 7 and Carl is id 8.
class OutgoingLineTest : public chattest::ChatTest {
protected:
    void SetUp() override { InArenaWithBobAndCarl(); }
};

// What the view gains when echo is asked for: the text and its kind. The colour is derived from
// the kind.
struct Echo {
    const char* text;
    uint16_t kind;
};

// A typed line and the selected player it is sent with. If a packet goes out, sent holds it as
// type, target id and text. targets lists the reply targets the line leaves behind.
struct OutgoingCase {
    const char* line;
    const char* selected;
    std::optional<cSentChat> sent;
    std::optional<Echo> echo;  // with echo asked for
    std::vector<String> targets;
};

// ' and // give type 3 and " gives type 4. / goes as type 5 to the selected player, found in any
// letter case. ":Name:" to a present player strips the prefix. To an absent one, the line goes
// whole as type 7 and its echo has no speaker. An unclosed ":hi" goes public. ";" adds channel 1
// unless one digit follows.
const OutgoingCase kOutgoing[] = {
    {"hello all", "", cSentChat{2, 0, "hello all"}, Echo{"      Tester> hello all", 2}, {}},
    {"hello all", "Bob", cSentChat{2, 0, "hello all"}, Echo{"      Tester> hello all", 2}, {}},
    {"?arena", "", cSentChat{2, 0, "?arena"}, Echo{"      Tester> ?arena", 2}, {}},
    {"'team talk", "", cSentChat{3, 0, "team talk"}, Echo{"      Tester> team talk", 3}, {}},
    {"//hello", "", cSentChat{3, 0, "hello"}, Echo{"      Tester> hello", 3}, {}},
    {"\"freq talk", "", cSentChat{4, 0, "freq talk"}, Echo{"      Tester> freq talk", 4}, {}},
    {"/hi", "bob", cSentChat{5, 7, "hi"}, Echo{"      Tester> hi", 5}, {":Bob:"}},
    {"/hi", "CARL", cSentChat{5, 8, "hi"}, Echo{"      Tester> hi", 5}, {":Carl:"}},
    {"/hi", "Gone", std::nullopt, std::nullopt, {}},  // selected player has left: nothing at all
    {":Bob:hi", "", cSentChat{5, 7, "hi"}, Echo{"      Tester> hi", 5}, {":Bob:"}},
    {":bOB:hi there", "Carl", cSentChat{5, 7, "hi there"}, Echo{"      Tester> hi there", 5}, {":Bob:"}},
    {":Zed:hi", "", cSentChat{7, 0, ":Zed:hi"}, Echo{"      :Zed:hi", 7}, {":Zed:"}},
    {":Zed:a:b", "", cSentChat{7, 0, ":Zed:a:b"}, Echo{"      :Zed:a:b", 7}, {":Zed:"}},
    {":hi", "", cSentChat{2, 0, ":hi"}, Echo{"      Tester> :hi", 2}, {}},
    {";hi", "", cSentChat{9, 0, ";1;hi"}, Echo{"1:Tester> hi", 9}, {}},
    {";5;hi", "", cSentChat{9, 0, ";5;hi"}, Echo{"5:Tester> hi", 9}, {}},
    // Two digits cannot name a channel: channel 1 gets "10;text".
    {";10;text", "", cSentChat{9, 0, ";1;10;text"}, Echo{"1:Tester> 10;text", 9}, {}},
};

TEST_F(OutgoingLineTest, EveryPrefixWithAndWithoutEcho) {
    for (bool echo : {true, false}) {
        for (const OutgoingCase& c : kOutgoing) {
            SCOPED_TRACE(testing::Message() << c.line << " selected " << c.selected << " echo " << echo);
            ui.Reset();
            // Both passes must send the same packet and leave the same targets. Echo off only
            // suppresses the view line.
            core->SendChatLine(c.line, c.selected, echo);
            std::vector<cSentChat> sent = SentChats();
            if (c.sent) EXPECT_EQ(sent, std::vector<cSentChat>{*c.sent});
            else EXPECT_TRUE(sent.empty());
            EXPECT_EQ(ui.replyTargets, c.targets);
            if (echo && c.echo) {
                ASSERT_EQ(ui.appended.size(), 1u);
                EXPECT_EQ(ui.appended[0].text, c.echo->text);
                EXPECT_EQ(ui.appended[0].kind, c.echo->kind);
                // Each echo has the colour of its own kind and starts a new line.
                EXPECT_EQ(ui.appended[0].colour, TestColour(c.echo->kind));
                EXPECT_TRUE(ui.appended[0].newLine);
            } else {
                EXPECT_TRUE(ui.appended.empty());
            }
        }
    }
}

TEST_F(OutgoingLineTest, PrivateLineWithoutSelectionSaysSoWithOrWithoutEcho) {
    for (bool echo : {true, false}) {
        // Without a selection, / sends nothing and a client line appears even with echo off.
        core->SendChatLine("/hi", "", echo);
        EXPECT_TRUE(SentChats().empty());
        ASSERT_EQ(ui.appended.size(), 1u);
        EXPECT_EQ(ui.appended[0].text, "No User Selected for Private Message.");
        EXPECT_EQ(ui.appended[0].kind, kClient);
        ui.appended.clear();
    }
}

TEST_F(OutgoingLineTest, EchoesIgnoreTheFilters) {
    cChatFlags& f = core->State();
    f.noPublic = f.noTeam = true;
    f.channelOff.fill(true);
    // Muting public and team chat and switching off every channel still shows the sender's own
    // echoes.
    core->SendChatLine("loud", "", true);
    core->SendChatLine("'quiet", "", true);
    core->SendChatLine(";2;chan", "", true);
    EXPECT_EQ(TakeShown(), (std::vector<String>{"      Tester> loud", "      Tester> quiet", "2:Tester> chan"}));
}

TEST_F(OutgoingLineTest, NothingLeavesOutsideAnArena) {
    // Without players the client is not in an arena. No packet goes out and nothing is shown, not
    // even the missing-selection line.
    core->ClearPlayers();
    for (const OutgoingCase& c : kOutgoing) {
        SCOPED_TRACE(c.line);
        core->SendChatLine(c.line, c.selected, true);
    }
    core->SendChatLine("/hi", "", true);  // not even the missing-selection line
    EXPECT_TRUE(SentChats().empty());
    EXPECT_TRUE(ui.appended.empty());
    // The client's own commands still run.
    core->SubmitLine("?nopubchat", "");
    EXPECT_EQ(TakeShown(), std::vector<String>{"Public Chat Disabled."});
    EXPECT_TRUE(SentChats().empty());
}

TEST_F(OutgoingLineTest, SubmitLineTriesTheClientCommandsFirst) {
    core->SubmitLine("?nopubchat", "Bob");
    EXPECT_TRUE(SentChats().empty());
    // "?HELP" is not a client command, so it goes to the zone as public chat. The empty line sends
    // nothing.
    core->SubmitLine("?HELP", "");
    EXPECT_EQ(SentChats(), (std::vector<cSentChat>{{2, 0, "?HELP"}}));
    core->SubmitLine("", "");
    EXPECT_TRUE(SentChats().empty());
    EXPECT_EQ(TakeShown(), (std::vector<String>{"Public Chat Disabled.", "      Tester> ?HELP"}));
}

TEST_F(OutgoingLineTest, PlayerIdByNameIgnoresLetterCase) {
    const struct {
        const char* name;
        uint16_t id;
    } cases[] = {
        {"Bob", 7}, {"bob", 7}, {"BOB", 7}, {"cArL", 8}, {"tester", 1},
        {"Bo", 0xFFFF}, {"Bobby", 0xFFFF}, {"", 0xFFFF}, {"Dan", 0xFFFF},
    };
    // Only a whole name matches, in any letter case. Prefixes, longer names and the empty name
    // give 0xFFFF.
    for (const auto& c : cases) EXPECT_EQ(core->PlayerIdByName(c.name), c.id) << c.name;
    // Packet 0x04 with id 7 in little-endian order removes Bob.
    Game(cSSPacket{0x04, 7, 0});  // Bob leaves
    EXPECT_EQ(core->PlayerIdByName("bob"), 0xFFFF);
    // An absent player's ":Bob:" line goes whole as type 7, as for ":Zed:" above.
    core->SendChatLine(":Bob:still there?", "", false);
    EXPECT_EQ(SentChats(), (std::vector<cSentChat>{{7, 0, ":Bob:still there?"}}));
    // Still selected in the list after leaving: nothing sent, nothing said.
    ui.appended.clear();
    core->SendChatLine("/still there?", "Bob", true);
    EXPECT_TRUE(SentChats().empty());
    EXPECT_TRUE(ui.appended.empty());
}

}  // namespace
