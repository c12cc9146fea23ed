// What every incoming chat line looks like, which ones are dropped, and what
// a shown line sets off: reply targets, flashing, the away auto-reply.
#include <functional>
#include <string>
#include <vector>

#include "support/ChatTestHelpers.h"

namespace {

using chattest::cSentChat;
using chattest::TestColour;

class ShowChatTest : public chattest::ChatTest {
protected:
    // Every test starts in an arena with Bob (id 7) and Carl (id 8); id 1 is this client's own,
    // and 99 is nobody present.
    void SetUp() override { InArenaWithBobAndCarl(); }
};

// Sender id passed with lines that have no player behind them, such as arena, server and remote
// text.
constexpr uint16_t kNobody = 0xFFFF;
// One minute in the milliseconds the test clock advances by; the away auto-reply answers a sender
// at most once in this span.
constexpr uint32_t kMinute = 60000;

struct KindCase {
    uint16_t kind;
    uint16_t sender;
    const char* text;
    const char* line;  // nullptr: nothing shown
};

TEST_F(ShowChatTest, EveryKindHasItsLineAndColour) {
    // Player kinds 1 to 5 put the sender's name, six spaces in front, before the text; kind 7 gets
    // the six spaces only; kinds 0, 6, 8, 9 and 10 show the text bare; every kind above 10 shows
    // nothing.
    const KindCase cases[] = {
        {0, kNobody, "arena text", "arena text"},
        {1, 7, "macro", "      Bob> macro"},
        {2, 7, "hello", "      Bob> hello"},
        {3, 8, "team", "      Carl> team"},
        {4, 7, "freq", "      Bob> freq"},
        {5, 7, "psst", "      Bob> psst"},
        {6, kNobody, "warning", "warning"},
        {7, kNobody, "(Dan)> remote", "      (Dan)> remote"},
        {7, kNobody, "staff note", "      staff note"},
        {8, kNobody, "server", "server"},
        {9, 7, "3:Bob> channel", "3:Bob> channel"},
        {10, kNobody, "client", "client"},
        {11, kNobody, "eleven", nullptr},
        {200, 7, "two hundred", nullptr},
        {0xFFFF, kNobody, "last", nullptr},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.text);
        // Cleared for each case, so the size check below sees only this case's line.
        ui.appended.clear();
        core->ShowChat(c.text, c.kind, c.sender);
        if (!c.line) {
            EXPECT_TRUE(ui.appended.empty());
            continue;
        }
        ASSERT_EQ(ui.appended.size(), 1u);
        const cAppended& a = ui.appended[0];
        EXPECT_EQ(a.text, c.line);
        EXPECT_EQ(a.kind, c.kind);
        // A shown kind up to 9 is coloured by its own number; 10, the only shown kind above that,
        // takes the client colour.
        EXPECT_EQ(a.colour, TestColour(c.kind <= 9 ? int(c.kind) : int(ClientColor)));
        EXPECT_TRUE(a.newLine);
    }
}

TEST_F(ShowChatTest, ChatPacketsFromTheZoneReachTheView) {
    // Zone chat packets take the same path as a direct ShowChat call: Bob's public line gains his
    // padded name, Carl's channel line stays as sent.
    Game(ChatFromZone(2, 7, "over the wire"));
    Game(ChatFromZone(9, 8, "2:Carl> chan"));
    EXPECT_EQ(TakeShown(), (std::vector<String>{"      Bob> over the wire", "2:Carl> chan"}));
}

struct FilterCase {
    const char* what;
    // Applied to default flags just before the line is shown.
    std::function<void(cChatFlags&)> set;
    uint16_t kind;
    uint16_t sender;
    const char* text;
    bool shown;
};

TEST_F(ShowChatTest, FiltersDropTheirKindsOnly) {
    auto noPublic = [](cChatFlags& f) { f.noPublic = true; };
    auto noTeam = [](cChatFlags& f) { f.noTeam = true; };
    auto noArena = [](cChatFlags& f) { f.noArena = true; };
    auto noServer = [](cChatFlags& f) { f.noServer = true; };
    auto noModMsg = [](cChatFlags& f) { f.noModMsg = true; };
    // Returns a setter that turns channel n off; channelOff is indexed by channel number.
    auto channel = [](int n) { return [n](cChatFlags& f) { f.channelOff[size_t(n)] = true; }; };
    // Every flag on at once, to prove which kinds no flag can drop.
    auto everything = [](cChatFlags& f) {
        f.noPublic = f.noTeam = f.noArena = f.noServer = f.noModMsg = true;
        f.channelOff.fill(true);
    };
    const FilterCase cases[] = {
        {"NoPublic drops public", noPublic, 2, 7, "x", false},
        {"NoPublic drops public macro", noPublic, 1, 7, "x", false},
        {"NoPublic keeps team", noPublic, 3, 7, "x", true},
        {"NoTeam drops team", noTeam, 3, 7, "x", false},
        {"NoTeam keeps public", noTeam, 2, 7, "x", true},
        {"NoArena drops arena", noArena, 0, kNobody, "x", false},
        {"NoServer drops server", noServer, 8, kNobody, "x", false},
        {"NoServer keeps warnings", noServer, 6, kNobody, "x", true},
        {"NoModMsg drops remote without (", noModMsg, 7, kNobody, "mod says", false},
        {"NoModMsg keeps remote with (", noModMsg, 7, kNobody, "(Dan)> hi", true},
        {"freq cannot be filtered", everything, 4, 7, "x", true},
        {"private cannot be filtered", everything, 5, 7, "x", true},
        {"warning cannot be filtered", everything, 6, kNobody, "x", true},
        {"client cannot be filtered", everything, 10, kNobody, "x", true},
        {"channel 3 off drops channel 3", channel(3), 9, 7, "3:Bob> x", false},
        {"channel 3 off keeps channel 4", channel(3), 9, 7, "4:Bob> x", true},
        // Only the first digit is the channel: channel 10 is never dropped...
        {"channel 10 off keeps 10:", channel(10), 9, 7, "10:Bob> x", true},
        // ...and channel 1's flag drops what the zone sends for channel 10.
        {"channel 1 off drops 10:", channel(1), 9, 7, "10:Bob> x", false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Flags go back to their defaults first, so no case inherits an earlier case's filter.
        core->State() = cChatFlags{};
        c.set(core->State());
        ui.appended.clear();
        core->ShowChat(c.text, c.kind, c.sender);
        EXPECT_EQ(ui.appended.size(), c.shown ? 1u : 0u);
    }
}

TEST_F(ShowChatTest, UnknownSendersAreDroppedForPlayerKindsOnly) {
    // Sender 99 is not in the arena. Only player kinds 1 to 5 need a known sender; the rest,
    // channel kind 9 included, carry any name in their text and are shown.
    for (uint16_t kind = 0; kind <= 10; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        ui.appended.clear();
        core->ShowChat("1:Who> x", kind, 99);
        bool playerKind = kind >= 1 && kind <= 5;
        EXPECT_EQ(ui.appended.size(), playerKind ? 0u : 1u);
    }
}

struct IgnoreCase {
    uint16_t kind;
    uint16_t sender;
    const char* text;
    bool shown;
};

TEST_F(ShowChatTest, IgnoredNamesAreDroppedWhateverTheirCase) {
    // Neither list cares about case: BOB and carl here catch Bob, bOb, CARL and Carl below.
    core->RunClientCommand("?ignore BOB", "");   // temporary list
    core->RunClientCommand("?pignore carl", "");  // permanent list
    // Player kinds are matched by the sender's name, kind 7 only by a name in parentheses at the
    // start, channel kind 9 by the name after the digit and colon, and arena kind 0 never.
    const IgnoreCase cases[] = {
        {1, 7, "x", false},
        {2, 7, "x", false},
        {3, 7, "x", false},
        {4, 7, "x", false},
        {5, 7, "x", false},
        {2, 8, "x", false},
        {5, 8, "x", false},
        {2, 1, "x", true},  // our own line
        {7, kNobody, "(bob)> x", false},
        {7, kNobody, "(CARL)> x", false},
        {7, kNobody, "(Dan)> x", true},
        {7, kNobody, "bob> no parentheses", true},  // ignores do not apply without "("
        {9, 7, "1:bOb> x", false},
        {9, 8, "2:Carl> x", false},
        {9, 7, "1:Dan> x", true},
        {0, kNobody, "Bob> arena", true},
    };
    for (const IgnoreCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.text);
        ui.appended.clear();
        core->ShowChat(c.text, c.kind, c.sender);
        EXPECT_EQ(ui.appended.size(), c.shown ? 1u : 0u);
    }
}

TEST_F(ShowChatTest, ReplyTargetsAndFlashes) {
    // A private or remote line flashes only while ui.active is false and adds a reply target,
    // framed in colons, either way; a remote name runs from "(" to ")" or, without ")", to the
    // end, and a remote line without "(" flashes with no target.
    struct Case {
        uint16_t kind;
        uint16_t sender;
        const char* text;
        bool active;
        std::vector<String> targets;
        int flashes;
    } cases[] = {
        {5, 7, "psst", true, {":Bob:"}, 0},
        {5, 7, "psst", false, {":Bob:"}, 1},
        {7, kNobody, "(Dan)> hi", false, {":Dan:"}, 1},
        {7, kNobody, "(Dan)> hi", true, {":Dan:"}, 0},
        {7, kNobody, "(Dan no closing", true, {":Dan no closing:"}, 0},
        {7, kNobody, "no name here", false, {}, 1},
        {2, 7, "public", false, {}, 0},
        {4, 7, "freq", false, {}, 0},
        {9, 7, "1:Bob> chan", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.text << " active " << c.active);
        // Targets and flash count are cleared between cases, so each case counts only its own.
        ui.Reset();
        ui.active = c.active;
        core->ShowChat(c.text, c.kind, c.sender);
        EXPECT_EQ(ui.replyTargets, c.targets);
        EXPECT_EQ(ui.flashes, c.flashes);
    }
}

// A front end that keeps the order of everything the core asks of it.
class cSequenceUI : public cRecordingUI {
public:
    // Recorded, then passed on, so the base class's record of lines stays complete.
    void AppendText(const String& text, uint32_t colour, uint16_t kind, bool newLine) override {
        events.push_back("line " + text.str());
        cRecordingUI::AppendText(text, colour, kind, newLine);
    }
    // Reply targets and flashes are only recorded here, not passed to the base class.
    void AddReplyTarget(const String& t) override { events.push_back("reply " + t.str()); }
    void Flash() override { events.push_back("flash"); }
    void ListAddPlayer(const String& n, uint16_t, bool) override { events.push_back("list add " + n.str()); }
    void ListRemovePlayer(const String& n) override { events.push_back("list remove " + n.str()); }

    std::vector<std::string> events;
};

class ShowChatOrderTest : public chattest::ChatTest {
protected:
    ShowChatOrderTest()
        : ordered(config, seq, clock, std::make_unique<cMemorySocket>(quietPipe), tmp.Dir(), machine) {
        // Bob is added before the events are cleared, so his roster call is not part of any
        // expected sequence; active is false so private lines flash.
        ordered.AddPlayer(7, "Bob", "", 0, 8, 0, 0, 0);
        seq.active = false;
        seq.events.clear();
    }

    cSequenceUI seq;
    cMemoryPipe quietPipe;
    cChatCore ordered;
};

TEST_F(ShowChatOrderTest, ReplyTargetBeforeTheLineAndFlashAfter) {
    ordered.ShowChat("psst", kPrivate, 7);
    ordered.ShowChat("(Dan)> hi", kRemote, kNobody);
    EXPECT_EQ(seq.events, (std::vector<std::string>{"reply :Bob:", "line       Bob> psst", "flash", "reply :Dan:",
                                                    "line       (Dan)> hi", "flash"}));
}

TEST_F(ShowChatOrderTest, EnteringShownAfterTheRosterAndLeavingBefore) {
    ordered.State().notifyEnter = ordered.State().notifyLeave = true;
    // With both notices on, Dan's entering line must follow his roster add and his leaving line
    // come before his removal.
    ordered.AddPlayer(9, "Dan", "", 0, 0, 0, 0, 0);
    ordered.RemovePlayer(9);
    EXPECT_EQ(seq.events,
              (std::vector<std::string>{"list add Dan", "line Entering: Dan", "line Leaving: Dan", "list remove Dan"}));
}

// Ten bytes: 0x06 at offset 0, then killer, killed and bounty as 16-bit values at offsets 2, 4 and
// 6.
cSSPacket Death(uint16_t killer, uint16_t killed, uint16_t bounty) {
    cSSPacket p(10);
    p.SetU8(0x06, 0);
    p.SetU16(killer, 2);
    p.SetU16(killed, 4);
    p.SetU16(bounty, 6);
    return p;
}

TEST_F(ShowChatTest, PlayerEventLinesFollowTheNotifyFlags) {
    struct Case {
        bool enter, leave, death;
        std::vector<String> lines;
    } cases[] = {
        {false, false, false, {}},
        {true, false, false, {"Entering: Dan"}},
        {false, true, false, {"Leaving: Dan"}},
        {false, false, true, {"Player Bob Killed by Carl (25)"}},
        {true, true, true, {"Entering: Dan", "Player Bob Killed by Carl (25)", "Leaving: Dan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enter << c.leave << c.death);
        cChatFlags& f = core->State();
        f.notifyEnter = c.enter;
        f.notifyLeave = c.leave;
        f.notifyDeath = c.death;
        ui.appended.clear();
        Game(PlayerRecord(9, "Dan"));
        // Carl (8) kills Bob (7) for 25, giving "Player Bob Killed by Carl (25)": the killed
        // player is named first and the bounty closes the line.
        Game(Death(8, 7, 25));
        Game(Death(99, 7, 1));  // unknown killer: no line with a missing name
        Game(cSSPacket{0x04, 9, 0});
        Game(cSSPacket{0x04, 99, 0});  // unknown player leaving
        EXPECT_EQ(ui.Texts(), c.lines);
        // Every notice line, whichever flag produced it, is a client-kind line in the client
        // colour.
        for (const cAppended& a : ui.appended) {
            EXPECT_EQ(a.kind, kClient);
            EXPECT_EQ(a.colour, TestColour(ClientColor));
        }
    }
}

// --- away auto-reply

TEST_F(ShowChatTest, AwayAnswersPrivateAndRemoteMessages) {
    // A private sender is answered with kind 5 at its id; a remote sender with kind 7, target 0
    // and its name in colons before the message. Lines from our own id, from an unknown id or with
    // no name get no answer.
    struct Case {
        const char* what;
        uint16_t kind;
        uint16_t sender;
        const char* text;
        std::vector<cSentChat> replies;
    } cases[] = {
        {"private", 5, 7, "are you there", {{5, 7, "gone fishing"}}},
        {"private from our own id", 5, 1, "note to self", {}},
        {"remote with a name", 7, kNobody, "(Dan)> hello", {{7, 0, ":Dan:gone fishing"}}},
        {"remote without a name", 7, kNobody, "staff note", {}},
        {"public", 2, 8, "hi all", {}},
        {"team", 3, 8, "hi team", {}},
        {"channel", 9, 8, "1:Carl> hi", {}},
        {"private from an unknown id", 5, 99, "who am i", {}},
    };
    Command("?away gone fishing");
    // Called to take what has been sent so far, so each case compares only its own replies.
    SentChats();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clock.Advance(kMinute);  // every case is a first message
        ui.appended.clear();
        core->ShowChat(c.text, c.kind, c.sender);
        EXPECT_EQ(SentChats(), c.replies);
        // Nothing is shown for the reply itself.
        EXPECT_LE(ui.appended.size(), 1u);
    }
}

TEST_F(ShowChatTest, NoReplyWhenNotAwayOrWhenTheMessageIsDropped) {
    core->ShowChat("psst", kPrivate, 7);
    Command("?away brb");
    Command("?away");  // back: the message is "away" again, but nobody is answered
    // Turning away off puts the message back to "away", which must not be sent to anyone.
    EXPECT_EQ(core->State().awayMessage, "away");
    clock.Advance(kMinute);
    core->ShowChat("psst", kPrivate, 7);
    Command("?away brb");
    // With Bob ignored, both his private line and a remote line naming him are dropped before the
    // away check, so neither is answered.
    Command("?ignore bob");
    clock.Advance(kMinute);
    core->ShowChat("psst", kPrivate, 7);
    core->ShowChat("(Bob)> hi", kRemote, kNobody);
    EXPECT_TRUE(SentChats().empty());
}

// Each auto-reply is itself a private message: answer a sender at most once
// a minute, so two clients that are both away fall silent.
TEST_F(ShowChatTest, AwayRepliesAtMostOncePerSenderPerMinute) {
    Command("?away brb");
    // Takes the sends so far, so the first step sees only its own reply.
    SentChats();
    ui.appended.clear();
    struct Step {
        uint32_t advance;
        uint16_t kind;
        uint16_t sender;
        const char* text;
        std::vector<cSentChat> replies;
    } steps[] = {
        {0, 5, 7, "one", {{5, 7, "brb"}}},
        {0, 5, 7, "two", {}},
        {0, 5, 8, "from Carl", {{5, 8, "brb"}}},
        {0, 7, kNobody, "(Dan)> one", {{7, 0, ":Dan:brb"}}},
        {0, 7, kNobody, "(DAN)> two", {}},
        {kMinute - 1, 5, 7, "three", {}},
        {1, 5, 7, "four", {{5, 7, "brb"}}},
        {0, 5, 8, "Carl again", {{5, 8, "brb"}}},
        {0, 7, kNobody, "(Dan)> three", {{7, 0, ":Dan:brb"}}},
        {0, 5, 7, "five", {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        // Time moves only by each step's advance: at "three" 59999 ms have passed since the first
        // replies, so Bob is not answered; one more ms and Bob, Carl and Dan each are. "(DAN)>
        // two" counts as Dan, so names match without regard to case.
        clock.Advance(s.advance);
        core->ShowChat(s.text, s.kind, s.sender);
        EXPECT_EQ(SentChats(), s.replies);
    }
    // Every message was still shown.
    EXPECT_EQ(ui.appended.size(), std::size(steps));
}

// A second client beside the fixture's, to let two cores talk.
class cPeer : public chattest::ChatTest {
public:
    // Overridden empty only so the fixture can be built as a plain object; it is never run as a
    // test.
    void TestBody() override {}
    void Enter(std::vector<std::pair<uint16_t, const char*>> others, uint16_t ownId) { InArena(others, ownId); }
    cChatCore& Core() { return *core; }
    std::vector<cSentChat> Sent() { return SentChats(); }
    // Reaches the peer's core as a zone chat packet, the same path the fixture's own Game calls
    // take.
    void Receive(uint8_t kind, uint16_t sender, const String& text) { Game(ChatFromZone(kind, sender, text.c_str())); }
    void Advance(uint32_t ms) { clock.Advance(ms); }
};

TEST_F(ShowChatTest, TwoAwayClientsDoNotAnswerEachOtherForEver) {
    // This client is "Tester" (id 1) and knows the other as Bee (id 2); the
    // other knows this one as Ace. The zone relays private messages by id.
    core->ClearPlayers();
    // The roster is rebuilt so this core's own id is 1 and Bee is 2, matching the ids the peer
    // uses for itself and for Ace.
    core->AddPlayer(1, "Tester", "", 0, 8, 0, 0, 0);
    core->SetOwnPlayer(1);
    core->AddPlayer(2, "Bee", "", 0, 8, 0, 0, 0);
    cPeer bee;
    bee.Enter({{1, "Ace"}}, 2);
    Command("?away Ace is away");
    bee.Core().RunClientCommand("?away Bee is away", "");
    SentChats();
    bee.Sent();

    // Hands each side's sent lines to the other as zone chat, checking each is a private message
    // to the other's id, until a round sends nothing; ten rounds bound the loop if the replies
    // never stop.
    auto converse = [&](const char* first) {
        std::vector<std::string> transcript;
        // A leading slash sends the line privately to the named player, as the kind 5, target 2
        // checks below confirm.
        core->SubmitLine(String::Format("/%s", first), "Bee");
        for (int round = 0; round < 10; ++round) {
            std::vector<cSentChat> fromAce = SentChats();
            for (const cSentChat& c : fromAce) {
                EXPECT_EQ(c.kind, 5u);
                EXPECT_EQ(c.target, 2u);
                transcript.push_back("Ace: " + c.text.str());
                bee.Receive(5, 1, c.text);
            }
            std::vector<cSentChat> fromBee = bee.Sent();
            for (const cSentChat& c : fromBee) {
                EXPECT_EQ(c.kind, 5u);
                EXPECT_EQ(c.target, 1u);
                transcript.push_back("Bee: " + c.text.str());
                Game(ChatFromZone(5, 2, c.text.c_str()));
            }
            if (fromAce.empty() && fromBee.empty()) break;
        }
        return transcript;
    };
    // Bee answers Ace's line and Ace answers Bee's reply; Ace's reply then falls inside Bee's
    // minute for Ace, so Bee stays silent and the exchange ends.
    const std::vector<std::string> once{"Ace: hello", "Bee: Bee is away", "Ace: Ace is away"};
    EXPECT_EQ(converse("hello"), once);
    // A minute later each may answer the other once more, and no more.
    clock.Advance(kMinute);
    bee.Advance(kMinute);
    // A minute on both clocks allows one more reply each, and the same three lines end in silence
    // again.
    EXPECT_EQ(converse("hello"), once);
}

// --- the add-line path with time stamps

std::vector<std::string> Pieces(const std::vector<cAppended>& appended) {
    // Each piece becomes text, six-digit hex colour, kind and newline flag joined by bars, so one
    // comparison checks all four.
    std::vector<std::string> out;
    for (const cAppended& a : appended)
        out.push_back(String::Format("%s|%06X|%u|%d", a.text.c_str(), a.colour, unsigned(a.kind), int(a.newLine)).str());
    return out;
}

TEST_F(ShowChatTest, TimeStampIsALineOfItsOwnThatTheMessageContinues) {
    const std::string client = String::Format("%06X", TestColour(ClientColor)).str();
    const std::string pub = String::Format("%06X", TestColour(PublicColor)).str();
    const std::string team = String::Format("%06X", TestColour(TeamColor)).str();

    // Without stamps a line goes out as given; newLine false makes " more" continue "plain" on the
    // same line.
    core->AddLine("plain", 12, true);
    core->AddLine(" more", kTeam, false);
    // With stamps on, each message first gets a stamp piece of kind 10 in the client colour that
    // starts the line, and the message follows with newLine false.
    config.SetTimeStamps(1);
    core->ShowChat("hi", kPublic, 7);
    // Kind 12 has no colour of its own and takes the client colour, with or without a stamp.
    core->AddLine("odd kind", 12, true);
    EXPECT_EQ(Pieces(ui.appended), (std::vector<std::string>{
                                       "plain|" + client + "|12|1",
                                       " more|" + team + "|3|0",
                                       "[22:13] |" + client + "|10|1",
                                       "      Bob> hi|" + pub + "|2|0",
                                       "[22:13] |" + client + "|10|1",
                                       "odd kind|" + client + "|12|0",
                                   }));
    // What the view holds: one line per message, the stamp in front.
    ASSERT_EQ(ui.viewLines.size(), 3u);
    // Stamps and continuations join, so the six pieces make three view lines: "plain more", the
    // stamped Bob line and the stamped "odd kind".
    EXPECT_EQ(ui.viewLines[1].text, "[22:13]       Bob> hi");
}

}  // namespace
