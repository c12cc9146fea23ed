#include "platform/FileStore.h"

#include <cstdio>

#include "platform/File.h"

bool ReadWholeFile(cFileStore& files, const String& path, std::vector<uint8_t>& out, cFileStore::Access access) {
    // Cleared first so a file that cannot be opened leaves out empty rather than stale.
    out.clear();
    return files.Read(
        path,
        [&out](const uint8_t* data, size_t count) {
            out.insert(out.end(), data, data + count);
            return true;
        },
        access);
}

namespace {

class cDiskAppender : public cFileAppender {
public:
    explicit cDiskAppender(std::FILE* f) : f_(f) {}
    ~cDiskAppender() override { std::fclose(f_); }
    cDiskAppender(const cDiskAppender&) = delete;
    cDiskAppender& operator=(const cDiskAppender&) = delete;

    bool Append(const void* data, size_t count) override {
        bool ok = count == 0 || std::fwrite(data, 1, count, f_) == count;
        // The stream is flushed even after a short write, and either failure makes Append return
        // false.
        return std::fflush(f_) == 0 && ok;
    }

private:
    std::FILE* f_;
};

class cDiskFiles : public cFileStore {
public:
    bool Read(const String& path, const Sink& take, Access access) override {
        // ReadWrite opens with "r+b", so a file without write permission fails to open and is
        // refused.
        std::FILE* f = std::fopen(path.c_str(), access == Access::ReadWrite ? "r+b" : "rb");
        if (!f) return false;
        uint8_t buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            if (!take(buf, n)) break;
        std::fclose(f);
        return true;
    }
    bool WriteAtomically(const String& path, const void* data, size_t count, mode_t mode) override {
        return cFile::WriteAtomically(path, data, count, mode);
    }
    std::unique_ptr<cFileAppender> Create(const String& path) override {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return nullptr;
        return std::make_unique<cDiskAppender>(f);
    }
};

}  // namespace

cFileStore& DiskFiles() {
    // Function-local static, made on the first call and never destroyed before exit.
    static cDiskFiles disk;
    return disk;
}
