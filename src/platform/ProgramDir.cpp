/*
 * Chooses the program directory and manages the client's own files in it. It creates directories,
 * checks file names that come from outside, recognises the client's own files and the temporary
 * files its saves leave, and removes stale ones. ResolveProgramDirectory returns paths that end in
 * '/', and RemoveStaleTemporaryFiles relies on that when it appends entry names.
 */
#include "platform/ProgramDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

static String WithSlash(String dir) {
    if (dir.Empty() || dir[dir.Length() - 1] != '/') dir.Append('/');
    return dir;
}

bool EnsureDirectory(const String& dir) {
    if (::mkdir(dir.c_str(), 0755) == 0) return true;
    struct stat st;
    // A mkdir that fails because the path already exists counts as success only when the path is a
    // directory, so a plain file of that name gives false.
    return errno == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static bool EnsureDirectories(const std::string& path) {
    // mkdir -p for the per-user data folder.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (!part.empty() && !EnsureDirectory(String(part))) return false;
        }
    }
    return true;
}

static String ExecutableDirectory() {
    char buf[4096];
    // readlink does not terminate the buffer, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return String();
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return String();
    // The result keeps its trailing slash, e.g. "/opt/x/bin/" from "/opt/x/bin/prog", and is empty
    // when the link cannot be read.
    return String(path.substr(0, slash + 1));
}

String ResolveProgramDirectory(const String& explicitDir) {
    if (!explicitDir.Empty()) {
        EnsureDirectories(explicitDir.str());
        return WithSlash(explicitDir);
    }
    if (const char* env = std::getenv("MURMUR_DIR"); env && *env) {
        EnsureDirectories(env);
        return WithSlash(String(env));
    }
    String exe = ExecutableDirectory();
    // An installed program (under /usr) keeps its files per user, as a
    // program unpacked into a folder of its own keeps them beside itself.
    if (!exe.Empty() && !exe.StartsWith("/usr/") && ::access(exe.c_str(), W_OK) == 0) return exe;
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = "/tmp";
    }
    std::string dir = base + "/murmur";
    EnsureDirectories(dir);
    return WithSlash(String(dir));
}

bool IsPlainFileName(const String& name) {
    if (name.Empty() || name == "." || name == "..") return false;
    for (size_t i = 0; i < name.Length(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

namespace {

const char* const kOwnFiles[] = {kConfigFileName, kIgnoreFileName, kModeratorFileName, kDesktopSettingsFileName};
const char* const kOwnFolders[] = {"Maps", "Logs"};

}  // namespace

bool IsTemporaryFileOf(const String& candidate, const String& name) {
    constexpr size_t kSuffix = 7;  // "." and the six characters mkstemp fills in
    // Worked: for "ignore.txt" (10 characters), only 17-character names such as
    // "ignore.txt.a1B2c3" pass, and the name part compares in any letter case.
    if (candidate.Length() != name.Length() + kSuffix) return false;
    if (!String(candidate.Substring(0, name.Length())).EqualsNoCase(name) || candidate[name.Length()] != '.')
        return false;
    for (size_t i = name.Length() + 1; i < candidate.Length(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(candidate[i]))) return false;
    return true;
}

bool IsClientOwnFile(const String& name) {
    for (const char* own : kOwnFiles)
        if (name.EqualsNoCase(own) || IsTemporaryFileOf(name, own)) return true;
    for (const char* folder : kOwnFolders)
        if (name.EqualsNoCase(folder)) return true;
    return false;
}

int RemoveStaleTemporaryFiles(const String& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (dirent* entry = ::readdir(d)) {
        String name(entry->d_name);
        bool stale = false;
        for (const char* own : kOwnFiles) stale = stale || IsTemporaryFileOf(name, own);
        if (!stale) continue;
        std::string path = dir.str() + entry->d_name;
        // With O_NOFOLLOW a symbolic link fails to open and is skipped, and O_NONBLOCK keeps a
        // FIFO with a matching name from stalling the open.
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        // The entry is unlinked only when the open descriptor shows a regular file and no other
        // process holds a lock on it.
        struct stat st;
        // A save in progress holds its lock until the rename is done.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(d);
    return removed;
}
