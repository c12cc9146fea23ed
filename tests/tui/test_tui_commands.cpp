// What Enter, a paste and the quit keys do with the line.
#include "AppFixture.h"
#include "cli/tui/RegistrationDialog.h"

namespace tuitest {
namespace {

using Sent = std::vector<cFakeSession::cSent>;

TEST(TuiCommands, EnterOffersTheLineToClientCommandsThenSendsIt) {
    cAppFixture f;
    // This script has four Enters. One is on an empty line, one sends "?nopubchat", and one sends
    // a lone "/".
    f.Type("hello<Enter>?nopubchat<Enter><Enter>/<Enter>");
    // The empty line is never offered to the client commands, so only three lines reach them.
    EXPECT_EQ(f.session.commands, (std::vector<std::string>{"hello", "?nopubchat", "/"}));
    // "?nopubchat" is absent from the sent list because the client commands consumed it, while
    // "hello" and "/" went to the zone with no selected player.
    EXPECT_EQ(f.session.sent, (Sent{{"hello", ""}, {"/", ""}})) << "a lone prefix goes out on Enter, as typed";
    EXPECT_EQ(f.Input(), "");
    // The empty Enter adds nothing to history, so three lines are stored.
    EXPECT_EQ(f.app.History().Size(), 3u);
}

// Each case checks that a backslash line produces only its local effect: a chat report, a file
// request, or quitting. Nothing reaches the zone or the client commands. An unknown or malformed
// command lists the known ones, and "\quit now" counts as unknown.
TEST(TuiCommands, BackslashLinesAreMurmurClisOwn) {
    const struct {
        const char* keys;
        const char* report;  // the last line the chat shows, "" for none
        const char* file;    // what reached the session's file transfer
        bool quit;
    } cases[] = {
        {"\\select ava<Enter>", "Private messages (\"/text\") now go to Ava.", "", false},
        {"\\select nobody<Enter>", "No player named nobody in this arena.", "", false},
        {"\\getfile news.txt<Enter>", "", "get news.txt", false},
        {"\\putfile /tmp/a b.txt<Enter>", "", "put /tmp/a b.txt", false},
        {"\\flush<Enter>", "2 waiting lines dropped.", "", false},
        {"\\quit<Enter>", "", "", true},
        {"\\quit now<Enter>", "Unknown murmur-cli command; known: \\select NAME, \\getfile PATH, \\putfile PATH, "
                              "\\connect, \\disconnect, \\flush, \\quit, \\help.", "", false},
        {"\\help<Enter>", "\\help            this list", "", false},
    };
    for (const auto& c : cases) {
        cAppFixture f;
        f.Players({{"Ava", 0}});
        // With two lines waiting, "\flush" can report "2 waiting lines dropped."
        f.session.waiting = 2;
        f.Type(c.keys);
        // This takes the newest chat line, or "" when the store is empty, for cases with no
        // report.
        std::string last = f.session.lines.Empty() ? "" : f.session.lines.Newest().text.str();
        EXPECT_EQ(last, c.report) << c.keys;
        // An empty expected path means no file transfer was started.
        EXPECT_EQ(f.session.files, c.file[0] ? std::vector<std::string>{c.file} : std::vector<std::string>{}) << c.keys;
        EXPECT_EQ(f.app.QuitRequested(), c.quit) << c.keys;
        EXPECT_TRUE(f.session.sent.empty()) << c.keys << ": nothing goes to the zone";
        EXPECT_TRUE(f.session.commands.empty()) << c.keys << ": nor to the client commands";
    }
    cAppFixture f;
    f.Players({{"Ava", 0}});
    // "\select AVA" finds Ava regardless of case. The following "/hi" is then sent with her as the
    // target, and "\connect" and "\disconnect" each reach the session exactly once.
    f.Type("\\select AVA<Enter>/hi<Enter>\\connect<Enter>\\disconnect<Enter>");
    EXPECT_EQ(f.session.sent, (Sent{{"/hi", "Ava"}}));
    EXPECT_EQ(f.session.connects, 1);
    EXPECT_EQ(f.session.disconnects, 1);
}

// A paste without a line break, or one line with its break, is only typed in, and a Tab inside a
// paste becomes a blank. Two or more lines go out at once. Text already typed goes out first, a
// typed "/" prefixes each pasted line, and empty pasted lines are skipped. A typed ":Bob:" is sent
// alone and also prefixes each line. A pasted "\quit" is not sent.
TEST(TuiCommands, APasteOfSeveralLinesGoesOutAtOnceWithTheTypedPrefix) {
    const struct {
        const char* keys;
        Sent sent;
        const char* left;  // in the input line afterwards
    } cases[] = {
        {"ab<Paste>single</Paste>", Sent{}, "absingle"},
        {"<Paste>one<Enter></Paste>", Sent{}, "one"},  // one line and its break: typed, not sent
        {"<Paste>x<Tab>y</Paste>", Sent{}, "x y"},
        {"<Paste>one<Enter>two<Enter></Paste>", Sent{{"one", "Ava"}, {"two", "Ava"}}, ""},
        {"typed<Paste>x<Enter>y</Paste>", Sent{{"typed", "Ava"}, {"x", "Ava"}, {"y", "Ava"}}, ""},
        {"/<Paste>a<Enter><Enter>b</Paste>", Sent{{"/a", "Ava"}, {"/b", "Ava"}}, ""},  // the lone "/" is a prefix only
        {":Bob:<Paste>a<Enter>b</Paste>", Sent{{":Bob:", "Ava"}, {":Bob:a", "Ava"}, {":Bob:b", "Ava"}}, ""},
        {"<Paste>a<Enter>\\quit</Paste>", Sent{{"a", "Ava"}}, ""},
    };
    for (const auto& c : cases) {
        cAppFixture f;
        f.Players({{"Ava", 0}});
        // Selecting Ava first makes every sent line carry her as the target, which shows which
        // target the pasted lines use.
        f.app.SelectPlayer("Ava");
        f.Type(c.keys);
        EXPECT_EQ(f.session.sent, c.sent) << c.keys;
        EXPECT_EQ(f.Input(), c.left) << c.keys;
    }
}

TEST(TuiCommands, AnEndlessPasteIsCut) {
    cAppFixture f;
    f.app.OnKey(cKey::Of(cKey::kPasteBegin));
    // Every hundredth key is an Enter, so the paste is lines of 99 characters, each 100 with its
    // break, and the whole paste is 5000 keys over the limit.
    for (size_t i = 0; i < cTuiApp::kMaxPaste + 5000; ++i) f.app.OnKey(i % 100 == 99 ? cKey::Of(cKey::kEnter) : cKey::Char('p'));
    f.app.OnKey(cKey::Of(cKey::kPasteEnd));
    size_t characters = 0;
    // Each sent line is counted with its break so the total can be compared with the limit.
    for (const auto& s : f.session.sent) characters += s.line.size() + 1;
    // The total may not exceed the limit plus one. It must also come within 200 of it, which
    // allows the cut to fall up to two 100-character lines short.
    EXPECT_LE(characters, cTuiApp::kMaxPaste + 1);
    EXPECT_GT(characters, cTuiApp::kMaxPaste - 200);
}

TEST(TuiCommands, CtrlDOnAnEmptyLineAndCtrlCQuit) {
    const struct {
        const char* keys;
        bool quit;
    } cases[] = {{"<C-d>", true}, {"x<C-d>", false}, {"x<BS><C-d>", true}, {"typed<C-c>", true}, {"<Esc>", false}};
    for (const auto& c : cases) {
        cAppFixture f;
        f.Type(c.keys);
        EXPECT_EQ(f.app.QuitRequested(), c.quit) << c.keys;
    }
}

// Keys for the form from a script; false at its end (as a signal would).
class cScriptedKeys : public cModalInput {
public:
    // The script is parsed once into keys, which are handed out in order.
    explicit cScriptedKeys(const std::string& script) : keys_(Keys(script)) {}
    bool NextKey(cKey& key) override {
        // Once the script is used up, returning false makes the form give up as it would on a
        // signal. An unsubmitted form therefore leads to AskRegistration returning false rather
        // than waiting.
        if (next_ >= keys_.size()) return false;
        key = keys_[next_++];
        return true;
    }

private:
    std::vector<cKey> keys_;
    // Index of the next key to hand out, which advances by one per call.
    size_t next_ = 0;
};

// The cases check several outcomes. An e-mail with Enter alone submits the defaults ('F' and
// zeros). Enter with no e-mail leaves the form open until the script ends. Esc, or Enter with
// focus moved back onto "Disconnect", gives no submission. Two Ups move focus onto "Submit".
// Blanks typed on the later checkbox fields set home, work and school.
TEST(TuiCommands, TheRegistrationFormIsFilledOnTheScreen) {
    const struct {
        const char* keys;
        bool submitted;
        const char* email;
        const char* realName;
        int age;
        char sex;
        int home, work, school;
    } cases[] = {
        {"me@x.org<Tab>Real Name<Tab>Town<Tab>Land<Tab>3a00<Tab> <Tab><Tab> <Enter>", true, "me@x.org", "Real Name", 44,
         'M', 0, 1, 0},
        {"me@x.org<Enter>", true, "me@x.org", "", 0, 'F', 0, 0, 0},
        {"<Enter>", false, "", "", 0, 'F', 0, 0, 0},  // no e-mail: the form stays open
        {"me@x.org<Esc>", false, "", "", 0, 'F', 0, 0, 0},
        {"me@x.org<BTab><Enter>", false, "", "", 0, 'F', 0, 0, 0},  // on "Disconnect"
        {"me@x.org<Up><Up><Enter>", true, "me@x.org", "", 0, 'F', 0, 0, 0},  // on "Submit"
        {"me@x.org<BS><BS>rg<Tab><Tab><Tab><Tab><Tab><Tab> <Tab> <Tab> <Enter>", true, "me@x.org", "", 0, 'F', 1, 1, 1},
    };
    for (const auto& c : cases) {
        // The form is drawn on a 24 by 80 screen rather than the fixture's default size.
        cAppFixture f(24, 80);
        cScriptedKeys keys(c.keys);
        // The app reads the form's keys from the script rather than the terminal, so `keys` must
        // outlive AskRegistration.
        f.app.SetModalInput(&keys);
        cRegistrationForm form;
        EXPECT_EQ(f.app.AskRegistration(form), c.submitted) << c.keys;
        // Fields of a form that was not submitted are not checked.
        if (!c.submitted) continue;
        EXPECT_EQ(form.email.str(), c.email) << c.keys;
        EXPECT_EQ(form.realName.str(), c.realName) << c.keys;
        EXPECT_EQ(form.age, c.age) << c.keys;
        EXPECT_EQ(form.sex, c.sex) << c.keys;
        EXPECT_EQ(form.fromHome, c.home) << c.keys;
        EXPECT_EQ(form.fromWork, c.work) << c.keys;
        EXPECT_EQ(form.fromSchool, c.school) << c.keys;
    }
}

TEST(TuiCommands, TheFormRefusesAnEmptyEmailInItsOwnWords) {
    cRegistrationDialog dialog;
    // The keys Tab to the Real Name field, type "Name" and press Enter with the e-mail still
    // empty.
    for (const cKey& k : Keys("<Tab>Name<Enter>")) dialog.OnKey(k);
    EXPECT_EQ(dialog.GetState(), cRegistrationDialog::State::Open);
    EXPECT_EQ(dialog.Message(), "EMail Address is Required");
    // After the refusal, focus returns to the e-mail field.
    EXPECT_EQ(dialog.Focus(), cRegistrationDialog::kEmail);
    cFakeScreen screen(24, 80);
    dialog.Draw(screen);
    EXPECT_NE(screen.Text().find("User Information"), std::string::npos);
    EXPECT_NE(screen.Text().find("EMail Address is Required"), std::string::npos);
    // The drawn form must show the label and its value with this spacing, and an unchecked "Male"
    // box.
    EXPECT_NE(screen.Text().find("Real Name:      Name"), std::string::npos) << screen.Text();
    EXPECT_NE(screen.Text().find("[ ] Male"), std::string::npos) << screen.Text();
}

}  // namespace
}  // namespace tuitest
