#pragma once
// Where the game and chat layers keep their files: whole files read in
// pieces, whole files replaced, and the log written a line at a time. The
// real disk is the default everywhere; a test or a fuzz target hands in a
// store of its own, so a zone that names files can be played through the
// same code without touching the disk. Paths are full paths, as the callers
// build them; the store checks nothing about names (the callers do).
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/String.h"

// A file written piece by piece; each piece reaches the file before Append
// returns, so a crash loses nothing already appended. Closed when destroyed.
class cFileAppender {
public:
    virtual ~cFileAppender() = default;
    virtual bool Append(const void* data, size_t count) = 0;
};

class cFileStore {
public:
    // Read refuses, as the disk would, a file that cannot also be written
    // when ReadWrite is asked (a file the user may not change is not sent).
    enum class Access { Read, ReadWrite };
    // Takes the next piece of a file; false stops the read.
    using Sink = std::function<bool(const uint8_t* data, size_t count)>;

    virtual ~cFileStore() = default;
    // Hands the file's bytes to take in order until the end or until take
    // returns false; false when the file cannot be opened.
    virtual bool Read(const String& path, const Sink& take, Access access = Access::Read) = 0;
    // Replaces the file whole or not at all; mode is the new file's
    // permission bits, set exactly (cFile::WriteAtomically).
    virtual bool WriteAtomically(const String& path, const void* data, size_t count, mode_t mode) = 0;
    // Creates or truncates the file; null when it cannot be created.
    virtual std::unique_ptr<cFileAppender> Create(const String& path) = 0;
};

// The whole file in out (replaced); false when it cannot be opened.
bool ReadWholeFile(cFileStore& files, const String& path, std::vector<uint8_t>& out,
                   cFileStore::Access access = cFileStore::Access::Read);

// The machine's file system. One for the program, never destroyed.
cFileStore& DiskFiles();
