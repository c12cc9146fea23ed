// The file store in memory that the game fuzz target plays against must
// answer as the disk does for everything the game and chat layers ask:
// the same operations on both, the same results and the same contents.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileStore.h"
#include "support/MemoryFiles.h"

namespace {

// A store under a root folder that holds "sub/" and nothing else.
struct Side {
    cFileStore& files;
    std::string root;

    // Path joins root and name with no separator, so root must end in "/"; for example root
    // "/mem/" and name "sub/none" give "/mem/sub/none".
    String Path(const std::string& name) const { return String(root + name); }
    // What a read gives: "missing", or the bytes.
    std::string Read(const std::string& name, cFileStore::Access access = cFileStore::Access::Read) const {
        std::vector<uint8_t> bytes;
        // Every failure of ReadWholeFile becomes "missing", so the two stores need only agree that
        // a read fails, not on why it fails.
        if (!ReadWholeFile(files, Path(name), bytes, access)) return "missing";
        return std::string(bytes.begin(), bytes.end());
    }
    bool Replace(const std::string& name, const std::string& text) const {
        return files.WriteAtomically(Path(name), text.data(), text.size(), 0644);
    }
    // Creates, appends each piece, closes; "refused" or whether every append took.
    std::string Log(const std::string& name, const std::vector<std::string>& pieces) const {
        std::unique_ptr<cFileAppender> f = files.Create(Path(name));
        if (!f) return "refused";
        bool ok = true;
        // Append is called before the && so that every piece is still tried after an earlier one
        // fails; written as ok && Append, short-circuiting would skip the later appends.
        for (const std::string& p : pieces) ok = f->Append(p.data(), p.size()) && ok;
        return ok ? "written" : "short";
    }
};

class DiskFolder {
public:
    DiskFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "murmur-store-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place and returns null on failure, which leaves path_
        // empty; the trailing "/" lets Side::Path append names directly.
        if (::mkdtemp(pattern.data())) path_ = pattern + "/";
        std::filesystem::create_directory(path_ + "sub");
    }
    ~DiskFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

TEST(FileStore, MemoryAnswersAsTheDisk) {
    struct Case {
        const char* what;
        // The same lambda runs against both stores, and the two result vectors are compared whole,
        // so each element must be a string both sides can produce.
        std::function<std::vector<std::string>(const Side&)> run;  // the results, in order
    } cases[] = {
        {"a missing file", [](const Side& s) { return std::vector<std::string>{s.Read("none"), s.Read("sub/none")}; }},
        {"replaced, read back, replaced again",
         [](const Side& s) {
             // std::to_string of a bool gives "1" or "0", so a write's success becomes a
             // comparable string.
             return std::vector<std::string>{std::to_string(s.Replace("a", "one")), s.Read("a"),
                                             std::to_string(s.Replace("a", "")), s.Read("a"),
                                             s.Read("a", cFileStore::Access::ReadWrite)};
         }},
        {"in a folder, and in one that does not exist",
         [](const Side& s) {
             // The length is given explicitly because the C-string constructor would stop at the
             // leading NUL and give an empty string.
             return std::vector<std::string>{std::to_string(s.Replace("sub/m.lvl", std::string("\0\1\2", 3))),
                                             s.Read("sub/m.lvl"), std::to_string(s.Replace("nodir/x", "x")),
                                             s.Read("nodir/x"), s.Log("nodir/log", {"x"})};
         }},
        {"a folder is not a file",
         [](const Side& s) {
             return std::vector<std::string>{std::to_string(s.Replace("sub", "x")), s.Read("sub"),
                                             s.Read("sub", cFileStore::Access::ReadWrite), s.Log("sub", {"x"})};
         }},
        {"a log, created over a file",
         [](const Side& s) {
             // This result is not recorded; the call only leaves old contents on both sides, so
             // the case shows what Create does over an existing file.
             s.Replace("log.html", "old contents");
             return std::vector<std::string>{s.Log("log.html", {"<html>\r\n", "", "line\r\n"}), s.Read("log.html"),
                                             s.Log("log.html", {}), s.Read("log.html")};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiskFolder disk;
        // This stops the case if mkdtemp failed, before anything is written under an empty root.
        ASSERT_FALSE(disk.Path().empty());
        cMemoryFiles memory;
        memory.AddFolder("/mem/");
        // These folders mirror the DiskFolder layout, the root plus "sub/", so names resolve the
        // same way on both sides.
        memory.AddFolder("/mem/sub/");
        const std::vector<std::string> onDisk = c.run(Side{DiskFiles(), disk.Path()});
        const std::vector<std::string> inMemory = c.run(Side{memory, "/mem/"});
        EXPECT_EQ(inMemory, onDisk);
    }
}

TEST(FileStore, MemoryIsBounded) {
    // The bound is 10 bytes in all. "a" takes 6, so a 5-byte "b" would make 11 and is refused.
    // Replacing "a" with 10 bytes fits because its old 6 are released. Log "c" with "x" would make
    // 11, so Create succeeds but the append fails, which gives "short". After RemoveFiles, 5 + 5
    // bytes fit exactly.
    cMemoryFiles memory(10);
    memory.AddFolder("/m");
    Side s{memory, "/m/"};
    EXPECT_TRUE(s.Replace("a", "123456"));
    EXPECT_FALSE(s.Replace("b", "12345")) << "past the bound, as on a full disk";
    EXPECT_EQ(s.Read("b"), "missing");
    EXPECT_TRUE(s.Replace("a", "1234567890")) << "the old contents make room";
    EXPECT_EQ(s.Log("c", {"x"}), "short");
    memory.RemoveFiles();
    EXPECT_EQ(s.Log("c", {"12345", "12345"}), "written");
    EXPECT_EQ(s.Read("c"), "1234512345");
}

}  // namespace
