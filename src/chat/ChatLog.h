#pragma once
// The HTML chat log: every line the chat view shows, in its colour, so the
// file looks like the view in a browser.
#include <cstdint>
#include <memory>

#include "platform/FileStore.h"
#include "platform/String.h"

class cChatLog {
public:
    explicit cChatLog(cFileStore& files = DiskFiles()) : files_(files) {}
    ~cChatLog() { Close(); }
    cChatLog(const cChatLog&) = delete;
    cChatLog& operator=(const cChatLog&) = delete;

    // Creates or truncates path and writes the header. An open log is closed
    // first without its closing line. false (and closed) when the file
    // cannot be created.
    bool Open(const String& path, const String& title);
    void Close();
    // Closes without the closing line, as when another log takes over.
    void Abandon();
    bool IsOpen() const { return file_ != nullptr; }
    void WriteLine(const String& text, uint32_t colour, bool newLine);
    const String& Path() const { return path_; }

    static String Escape(const String& text);
    static String HexColour(uint32_t colour);

private:
    void Write(const String& line);

    cFileStore& files_;
    std::unique_ptr<cFileAppender> file_;
    String path_;
};
