// Temporary and permanent ignores and the moderator list: toggles, listings,
// "ignore.txt" as written and as read.
#include <string>
#include <vector>

#include "support/ChatTestHelpers.h"

namespace {

// Every test starts from InArenaWithBobAndCarl, sends commands through the client command path and
// reads back only the lines the UI was given for that command.
class IgnoreListTest : public chattest::ChatTest {
protected:
    void SetUp() override { InArenaWithBobAndCarl(); }

    // Run fails the test if the core refuses the command, then takes the lines shown since the
    // last take, so each call returns just its own answer.
    std::vector<String> Run(const char* line) {
        EXPECT_TRUE(core->RunClientCommand(line, ""));
        return TakeShown();
    }
    std::string IgnoreFile() const { return ReadFile(tmp.File("ignore.txt")); }
    // The trace carries the command text, so a mismatch inside a longer sequence names the step
    // that produced it.
    void Shows(const char* line, const std::vector<String>& want) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(line), want);
    }
};

// Names are matched without regard to case but reported in lowercase, and both commands toggle:
// the same name a second time removes it.
TEST_F(IgnoreListTest, TogglesAnswerWithTheLowercaseName) {
    struct Step {
        const char* line;
        const char* answer;
        bool bobIgnored;
    } steps[] = {
        {"?ignore Bob", "Added (bob) to Temp Ignore.", true},
        {"?ignore bob", "Removed (bob) from Temp Ignore.", false},
        // The permanent list answers in the temporary list's words.
        {"?pignore BOB", "Added (bob) to Temp Ignore.", true},
        {"?pignore bOb", "Removed (bob) from Temp Ignore.", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        EXPECT_EQ(Run(s.line), std::vector<String>{s.answer});
        EXPECT_EQ(core->Ignores().IsIgnored("Bob"), s.bobIgnored);
        // Player 7 is Bob in this fixture, so the public line is dropped exactly while bob is on a
        // list; LoadedCapitalsNeverMatch relies on the same id.
        core->ShowChat("hello", kPublic, 7);
        EXPECT_EQ(ui.appended.size(), s.bobIgnored ? 0u : 1u);
        ui.appended.clear();
    }
}

// An empty list still prints its header, and names follow after two spaces, separated by ", ".
TEST_F(IgnoreListTest, ListingsOfEmptyAndFullLists) {
    Shows("?ignore", {"Temp Ignores:"});
    Shows("?pignore", {"Perm Ignores:"});
    Shows("?viewmods", {"Zone Moderators:"});
    Run("?ignore Zed");
    Shows("?ignore", {"Temp Ignores:  zed"});
    Run("?ignore Amy");
    Run("?ignore _under");
    // The names are sorted by byte: '_' (0x5F) comes before the lowercase letters, so _under
    // leads.
    Shows("?ignore", {"Temp Ignores:  _under, amy, zed"});
    Run("?pignore b");
    Run("?pignore a");
    Shows("?pignore", {"Perm Ignores:  a, b"});
    // The moderator names keep their capitals and spaces, and the listing changes only after
    // LoadModerators reads the file again.
    WriteFile(tmp.File("moderate.txt"), "Mod One\r\nmod_two\r\n");
    core->Ignores().LoadModerators();
    Shows("?viewmods", {"Zone Moderators:  Mod One, mod_two"});
}

// After every permanent toggle, the whole list is written again, one lowercase name per CRLF-ended
// line.
TEST_F(IgnoreListTest, IgnoreFileIsRewrittenInByteOrderWithCrLf) {
    Run("?pignore Zed");
    EXPECT_EQ(IgnoreFile(), "zed\r\n");
    Run("?pignore \xC9mile");  // not ASCII: kept as it is, sorted after 'z'
    Run("?pignore Amy");
    Run("?pignore _x");
    // 0xC9 compares above 'z' (0x7A), so the bytes are compared as unsigned values.
    EXPECT_EQ(IgnoreFile(), "_x\r\namy\r\nzed\r\n\xC9mile\r\n");
    // ZED toggles the stored entry "zed" off, since the lookup is case-insensitive.
    Run("?pignore ZED");
    EXPECT_EQ(IgnoreFile(), "_x\r\namy\r\n\xC9mile\r\n");
    Run("?pignore amy");
    Run("?pignore _x");
    Run("?pignore \xC9mile");
    // Removing the last name leaves an empty file rather than the previous contents.
    EXPECT_EQ(IgnoreFile(), "");
    // Temporary ignores never reach the file.
    Run("?ignore Temp");
    EXPECT_EQ(IgnoreFile(), "");
}

// The answer line and the in-memory change do not depend on whether the file write works.
TEST_F(IgnoreListTest, FailedRewriteKeepsTheOldFile) {
    Run("?pignore old");
    ASSERT_EQ(IgnoreFile(), "old\r\n");
    {
        // "newcomer\r\nold\r\n" is 15 bytes, well over the cap of 4, so this rewrite cannot
        // finish.
        chattest::cFileSizeCap cap(4);  // the new list needs more than that
        EXPECT_EQ(Run("?pignore newcomer"), std::vector<String>{"Added (newcomer) to Temp Ignore."});
    }
    EXPECT_EQ(IgnoreFile(), "old\r\n");
    // The list in memory changed all the same, and no temporary file is left.
    EXPECT_TRUE(core->Ignores().IsIgnored("Newcomer"));
    // A leftover directory entry starting with "ignore.txt." would be a partial rewrite that was
    // never removed.
    for (const std::string& name : DirectoryEntries(tmp.Path()))
        EXPECT_EQ(name.find("ignore.txt."), std::string::npos) << name;
    // The next successful rewrite holds both.
    Run("?pignore third");
    EXPECT_EQ(IgnoreFile(), "newcomer\r\nold\r\nthird\r\n");
}

TEST_F(IgnoreListTest, UnwritableIgnoreFileIsSilent) {
    // A directory at the file's path makes every rewrite fail; the directory must survive, and no
    // status line or extra entry may appear.
    std::filesystem::create_directory(tmp.File("ignore.txt"));
    EXPECT_EQ(Run("?pignore Bob"), std::vector<String>{"Added (bob) to Temp Ignore."});
    EXPECT_TRUE(std::filesystem::is_directory(tmp.File("ignore.txt")));
    EXPECT_TRUE(core->Ignores().IsIgnored("bob"));
    EXPECT_EQ(DirectoryEntries(tmp.Path()),
              (std::vector<std::string>{"Logs", "Maps", "ignore.txt"}));
}

TEST_F(IgnoreListTest, LoadingRules) {
    struct Case {
        const char* what;
        const char* file;  // nullptr: no file
        std::vector<std::string> loaded;
    } cases[] = {
        {"missing file", nullptr, {}},
        {"empty file", "", {}},
        {"CR LF lines", "amy\r\nbob\r\n", {"amy", "bob"}},
        {"LF lines, last without end", "amy\nbob", {"amy", "bob"}},
        {"capitals kept", "Carl\r\n", {"Carl"}},
        {"CRs anywhere dropped", "d\ran\r\r\n", {"dan"}},
        {"empty line stops", "amy\r\n\r\nbob\r\n", {"amy"}},
        {"line of only CRs stops", "amy\r\n\r\r\nbob\r\n", {"amy"}},
        {"first line empty", "\r\namy\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fresh core is built before the file is written, so only the explicit LoadPerm below
        // can have read this case's contents.
        std::filesystem::remove(tmp.File("ignore.txt"));
        cMemoryPipe unused;
        cChatCore fresh(config, ui, clock, std::make_unique<cMemorySocket>(unused), tmp.Dir(), machine);
        if (c.file) WriteFile(tmp.File("ignore.txt"), c.file);
        ui.appended.clear();
        fresh.Ignores().LoadPerm();
        std::vector<std::string> loaded;
        // The first member of each Perm() entry is the stored name; the list is compared against
        // the names in file order.
        for (const auto& entry : fresh.Ignores().Perm()) loaded.push_back(entry.first.str());
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_TRUE(ui.appended.empty());  // loading is silent, even without a file
    }
}

// A loaded name is stored exactly as written, while lookups are lowercased, so "Carl" can never
// match; the listing shows it and sorts it before "bob" because 'C' (0x43) < 'b' (0x62).
TEST_F(IgnoreListTest, LoadedCapitalsNeverMatch) {
    WriteFile(tmp.File("ignore.txt"), "Carl\r\nbob\r\n");
    core->Ignores().LoadPerm();
    EXPECT_FALSE(core->Ignores().IsIgnored("Carl"));
    EXPECT_FALSE(core->Ignores().IsIgnored("carl"));
    EXPECT_TRUE(core->Ignores().IsIgnored("BOB"));
    core->ShowChat("still heard", kPublic, 8);
    core->ShowChat("not heard", kPublic, 7);
    // Player 8 is Carl, and his line is padded to the shown width; Bob's line (player 7) is
    // dropped.
    EXPECT_EQ(TakeShown(), std::vector<String>{"      Carl> still heard"});
    Shows("?pignore", {"Perm Ignores:  Carl, bob"});
}

// LoadPerm only adds names, so an entry removed from the file or a missing file leaves the list in
// memory as it was.
TEST_F(IgnoreListTest, LoadingNeverRemoves) {
    WriteFile(tmp.File("ignore.txt"), "bob\r\n");
    core->Ignores().LoadPerm();
    WriteFile(tmp.File("ignore.txt"), "carl\r\n");  // bob taken out by hand
    core->Ignores().LoadPerm();
    EXPECT_TRUE(core->Ignores().IsIgnored("bob"));
    EXPECT_TRUE(core->Ignores().IsIgnored("carl"));
    std::filesystem::remove(tmp.File("ignore.txt"));
    core->Ignores().LoadPerm();
    Shows("?pignore", {"Perm Ignores:  bob, carl"});
}

// IsIgnored is true while the name is on either list.
TEST_F(IgnoreListTest, ANameOnBothListsStaysIgnoredUntilRemovedFromBoth) {
    Run("?ignore Bob");
    Run("?pignore bob");
    EXPECT_TRUE(core->Ignores().IsIgnored("Bob"));
    Run("?ignore bob");
    EXPECT_TRUE(core->Ignores().IsIgnored("Bob"));
    // Trace: the temporary list gets bob again, and the permanent one loses him, so only the
    // temporary entry keeps him ignored.
    Run("?ignore bob");
    Run("?pignore bob");
    EXPECT_TRUE(core->Ignores().IsIgnored("Bob"));
    Run("?ignore bob");
    EXPECT_FALSE(core->Ignores().IsIgnored("Bob"));
}

}  // namespace
