#include "platform/ProgramDir.h"

#include <sys/stat.h>
#include <unistd.h>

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
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return String();
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return String();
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
        char c = name[i];
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}
