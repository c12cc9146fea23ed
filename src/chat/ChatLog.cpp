/*
 * Writes the chat log as an HTML file. Open writes the head, each WriteLine adds one font element
 * with escaped text, and Close writes the footer; Abandon drops the file without it.
 */
#include "chat/ChatLog.h"

void cChatLog::Abandon() {
    file_.reset();  // left as written so far
}

bool cChatLog::Open(const String& path, const String& title) {
    Abandon();
    file_ = files_.Create(path);
    if (!file_) return false;
    path_ = path;
    Write(String::Format("<html><head><title> %s </title></head>", title.c_str()));
    Write("<body text=\"#FFFFFF\" bgcolor=\"#000000\">");
    return true;
}

void cChatLog::Close() {
    if (!file_) return;
    Write("</body></html>");
    file_.reset();
}

static void ReplaceAll(String& text, const char* from, const char* to) {
    String f(from), t(to);
    size_t pos = 0;
    while ((pos = text.Find(f, pos)) != String::npos) {
        text.Replace(pos, f.Length(), t);
        pos += t.Length();
    }
}

String cChatLog::Escape(const String& text) {
    String out = text;
    ReplaceAll(out, "<", "&lt;");
    ReplaceAll(out, ">", "&gt;");
    // Spaces are replaced in pairs, so three spaces become two non-breaking ones followed by a
    // plain space.
    ReplaceAll(out, "  ", "&nbsp;&nbsp;");
    ReplaceAll(out, "\t", "&nbsp;&nbsp;&nbsp;&nbsp;");
    return out;
}

String cChatLog::HexColour(uint32_t c) {
    // The low byte is written first, so 0x0000FF gives "FF0000".
    return String::Format("%02X%02X%02X", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF), unsigned((c >> 16) & 0xFF));
}

void cChatLog::WriteLine(const String& text, uint32_t colour, bool newLine) {
    if (!file_) return;
    // A new line begins with <br>; a continued piece joins the previous one on the same line.
    Write(String::Format("%s<font size=\"2\" face=\"Tahoma\" color=\"#%s\"><b>%s</b></font>", newLine ? "<br>" : "",
                         HexColour(colour).c_str(), Escape(text).c_str()));
}

void cChatLog::Write(const String& line) {
    // Each line reaches the disk as it is written: a crash loses nothing shown.
    String withEnd = line;
    withEnd.Append("\r\n");
    file_->Append(withEnd.c_str(), withEnd.Length());
}
