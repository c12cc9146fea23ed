#pragma once
// A fresh directory under the system's temporary folder, removed with all
// it holds when the object goes. The prefix names the directory, so one a
// killed run left behind shows whose it was.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/String.h"
#include "support/Files.h"

class cTempDir {
public:
    explicit cTempDir(const std::string& prefix = "murmur-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a directory like " + pattern);
        path_ = pattern;
    }
    ~cTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    cTempDir(const cTempDir&) = delete;
    cTempDir& operator=(const cTempDir&) = delete;

    const std::string& Path() const { return path_; }
    // With the trailing '/' that a program directory is given with.
    String Dir() const { return String(path_ + "/"); }
    // A path inside; nothing is created.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // A directory inside (with any missing above it), created.
    std::string Subdir(const std::string& name) const {
        std::string p = File(name);
        std::filesystem::create_directories(p);
        return p;
    }
    // A file inside, written with content.
    std::string Write(const std::string& name, std::string_view content) const {
        std::string p = File(name);
        WriteFile(p, content);
        return p;
    }

private:
    std::string path_;
};
