#pragma once
// A small wrapper over one buffered stdio stream, shared by the
// configuration file, the ignore lists, file transfers and the HTML log.
// Short or failed reads give zeros rather than errors, like the packet
// buffer: callers check counts where a count matters.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/String.h"

class cFile {
public:
    cFile() = default;
    explicit cFile(const String& path) : path_(path) {}
    ~cFile() { Close(); }
    cFile(const cFile&) = delete;
    cFile& operator=(const cFile&) = delete;

    // The full file name. Closes a stream that is open on the old path.
    void SetPath(const String& path);
    const String& Path() const { return path_; }

    // True when the path can be opened for reading.
    bool Exists() const;

    // Opens an existing file for reading and writing ("r+b").
    bool Open();
    // Creates the file, or truncates it, and opens it for reading and writing.
    bool Create();
    bool IsOpen() const { return fp_ != nullptr; }
    void Close();

    // Size in bytes of the open file, or of the file at the path when none is
    // open; -1 when it cannot be told.
    int64_t Size() const;

    // Byte counts actually moved.
    size_t Read(void* buffer, size_t count);
    size_t Write(const void* data, size_t count);
    // 0 at the end of the file; every stored byte, 0xFF included, as it is.
    uint8_t ReadByte();
    bool WriteByte(uint8_t value);
    // Four single bytes, least significant first.
    uint32_t ReadU32();
    bool WriteU32(uint32_t value);

    // Replaces the file at path with data, whole or not at all: the bytes go
    // to a temporary file in the same directory, are flushed to the disk and
    // then renamed over the target. mode is the new file's permission bits,
    // set exactly (the umask does not apply). On failure the old file is
    // untouched and the temporary file is gone.
    static bool WriteAtomically(const String& path, const void* data, size_t count, mode_t mode);

private:
    String path_;
    FILE* fp_ = nullptr;
};
