#pragma once
// A file store in memory for tests and fuzz targets: files by full path,
// the folders that exist, and a bound on the bytes it holds (past it a write
// fails, as on a full disk). Paths are taken as written, never resolved: a
// caller that builds "dir/../x" asks for exactly that, and a watcher sees
// it. Where the disk has rules the game layer meets (a file is replaced only
// inside a folder that exists, a folder is not a file, "r+" needs a file
// that may be written), the store follows them.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/FileStore.h"

class cMemoryFiles : public cFileStore {
public:
    enum class Use { Read, ReadWrite, Replace, Create };
    struct File {
        std::vector<uint8_t> bytes;
        mode_t mode = 0644;
    };

    explicit cMemoryFiles(size_t maxBytes = 4u << 20) : maxBytes_(maxBytes) {}

    // A folder that exists; written with or without its trailing '/'.
    void AddFolder(std::string path) {
        if (path.empty() || path.back() != '/') path += '/';
        folders_.insert(path);
    }
    // Every file goes; the folders stay.
    void RemoveFiles() {
        files_.clear();
        held_ = 0;
    }
    void Put(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
        Store(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mode);
    }
    const std::map<std::string, File>& Files() const { return files_; }
    bool IsFolder(const std::string& path) const { return folders_.count(path + '/') != 0; }

    // Told of every path asked for, before the store answers.
    std::function<void(Use, const std::string& path)> watch;

    // --- cFileStore
    bool Read(const String& path, const Sink& take, Access access) override {
        Watch(access == Access::ReadWrite ? Use::ReadWrite : Use::Read, path.str());
        // A folder opens for reading, with nothing in it to read.
        if (IsFolder(path.str())) return access == Access::Read;
        auto it = files_.find(path.str());
        if (it == files_.end()) return false;
        if (access == Access::ReadWrite && !(it->second.mode & 0200)) return false;
        const std::vector<uint8_t>& b = it->second.bytes;
        if (!b.empty()) take(b.data(), b.size());
        return true;
    }
    bool WriteAtomically(const String& path, const void* data, size_t count, mode_t mode) override {
        Watch(Use::Replace, path.str());
        if (!CanHold(path.str(), count)) return false;
        Store(path.str(), static_cast<const uint8_t*>(data), count, mode);
        return true;
    }
    std::unique_ptr<cFileAppender> Create(const String& path) override {
        Watch(Use::Create, path.str());
        if (!CanHold(path.str(), 0)) return nullptr;
        Store(path.str(), nullptr, 0, 0644);
        return std::make_unique<cAppender>(*this, path.str());
    }

private:
    class cAppender : public cFileAppender {
    public:
        cAppender(cMemoryFiles& files, std::string path) : files_(files), path_(std::move(path)) {}
        bool Append(const void* data, size_t count) override {
            auto it = files_.files_.find(path_);
            // Removed meanwhile: the disk would write on into the unlinked file.
            if (it == files_.files_.end()) return true;
            if (files_.held_ + count > files_.maxBytes_) return false;
            const uint8_t* p = static_cast<const uint8_t*>(data);
            it->second.bytes.insert(it->second.bytes.end(), p, p + count);
            files_.held_ += count;
            return true;
        }

    private:
        cMemoryFiles& files_;
        std::string path_;
    };

    void Watch(Use use, const std::string& path) {
        if (watch) watch(use, path);
    }
    // In a folder that exists, not a folder itself, and within the bound
    // once the old contents are gone.
    bool CanHold(const std::string& path, size_t count) const {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos || !folders_.count(path.substr(0, slash + 1))) return false;
        if (slash + 1 == path.size() || IsFolder(path)) return false;
        auto it = files_.find(path);
        const size_t old = it == files_.end() ? 0 : it->second.bytes.size();
        return held_ - old + count <= maxBytes_;
    }
    void Store(const std::string& path, const uint8_t* data, size_t count, mode_t mode) {
        File& f = files_[path];
        held_ -= f.bytes.size();
        f.bytes.assign(data, data + count);
        f.mode = mode;
        held_ += count;
    }

    size_t maxBytes_;
    size_t held_ = 0;
    std::set<std::string> folders_;
    std::map<std::string, File> files_;
};
