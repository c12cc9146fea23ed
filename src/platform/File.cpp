#include "platform/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

void cFile::SetPath(const String& path) {
    Close();
    path_ = path;
}

bool cFile::Exists() const {
    FILE* fp = std::fopen(path_.c_str(), "r");
    if (!fp) return false;
    std::fclose(fp);
    return true;
}

bool cFile::Open() {
    Close();
    fp_ = std::fopen(path_.c_str(), "r+b");
    return fp_ != nullptr;
}

bool cFile::Create() {
    Close();
    fp_ = std::fopen(path_.c_str(), "w+b");
    return fp_ != nullptr;
}

void cFile::Close() {
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
}

int64_t cFile::Size() const {
    struct stat st;
    if (fp_) {
        // Bytes still in the stream's buffer belong to the file too.
        if (std::fflush(fp_) != 0 || ::fstat(::fileno(fp_), &st) != 0) return -1;
    } else if (::stat(path_.c_str(), &st) != 0) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

size_t cFile::Read(void* buffer, size_t count) {
    if (!fp_ || count == 0) return 0;
    return std::fread(buffer, 1, count, fp_);
}

size_t cFile::Write(const void* data, size_t count) {
    if (!fp_ || count == 0) return 0;
    return std::fwrite(data, 1, count, fp_);
}

uint8_t cFile::ReadByte() {
    if (!fp_) return 0;
    int c = std::fgetc(fp_);
    return c == EOF ? 0 : static_cast<uint8_t>(c);
}

bool cFile::WriteByte(uint8_t value) {
    return fp_ && std::fputc(value, fp_) != EOF;
}

uint32_t cFile::ReadU32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(ReadByte()) << (8 * i);
    return value;
}

bool cFile::WriteU32(uint32_t value) {
    bool ok = true;
    for (int i = 0; i < 4; ++i) ok = WriteByte(static_cast<uint8_t>(value >> (8 * i))) && ok;
    return ok;
}

// Makes a finished rename survive a power cut. Best effort: the new file is
// already in place when this runs.
static void SyncDirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool cFile::WriteAtomically(const String& path, const void* data, size_t count, mode_t mode) {
    if (path.Empty()) return false;
    // The temporary file is locked while it exists, so the clean-up at start
    // can tell a save that is running from one a killed process left behind.
    // Should the clean-up have removed it before the lock was taken, it is
    // made again.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        temp = path.str() + ".XXXXXX";
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st;
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) return false;

    FILE* fp = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!fp) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    bool ok = count == 0 || std::fwrite(data, 1, count, fp) == count;
    ok = ok && std::fflush(fp) == 0 && ::fsync(::fileno(fp)) == 0;
    ok = (std::fclose(fp) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncDirectoryOf(path.str());
    return true;
}
