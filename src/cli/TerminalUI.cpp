#include "cli/TerminalUI.h"

#include <algorithm>
#include <cstring>

#include "cli/tui/Codepage.h"

static String Escape(uint32_t c) {
    return String::Format("\x1b[38;2;%u;%u;%um", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF),
                          unsigned((c >> 16) & 0xFF));
}

// Zone text is shown as it came, except control characters, which could
// otherwise move the cursor or rewrite the terminal. A terminal gets it in
// its own character set, where bytes 0x80-0x9F would be controls too.
static String Printable(const String& text, const cCodepage* terminal) {
    if (terminal) return String(terminal->ToTerminal(text.view()));
    String out;
    for (size_t i = 0; i < text.Length(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out.Append((c < 0x20 && c != '\t') || c == 0x7F ? '?' : char(c));
    }
    return out;
}

void cTerminalUI::AppendText(const String& text, uint32_t colour, uint16_t, bool newLine) {
    if (newLine || !open_) {
        Flush();
        open_ = true;
        current_ = Line{text, colour};
        rendered_.Clear();
    } else {
        current_.text.Append(text);
        current_.colour = colour;  // a stamp is followed by the message's own colour
    }
    if (colour_) rendered_.Append(Escape(colour));
    rendered_.Append(Printable(text, outText_));
}

void cTerminalUI::Flush() {
    if (!open_) return;
    if (progressShown_) std::fputs("\r\x1b[K", err_);
    std::fwrite(rendered_.c_str(), 1, rendered_.Length(), out_);
    std::fputs(colour_ ? "\x1b[0m\n" : "\n", out_);
    std::fflush(out_);
    open_ = false;
}

void cTerminalUI::ShowOutgoingWaiting(size_t waiting) {
    // On a terminal one status line is rewritten; a log or a pipe gets a line
    // when lines start to wait and when the last one has gone.
    if (errTerminal_ && !progressShown_) {
        if (waiting) std::fprintf(err_, "\r%zu lines waiting to be sent (\\flush drops them)\x1b[K", waiting);
        else std::fputs("\r\x1b[K", err_);
        std::fflush(err_);
    } else if (!errTerminal_ && (waitingShown_ == 0) != (waiting == 0)) {
        if (waiting) std::fprintf(err_, "%zu lines waiting to be sent (\\flush drops them)\n", waiting);
        else std::fputs("No more lines waiting to be sent.\n", err_);
        std::fflush(err_);
    }
    waitingShown_ = waiting;
}

void cTerminalUI::ShowTransfer(const String& text, uint32_t position, uint32_t range) {
    String shown = Printable(text, errText_);
    if (!errTerminal_) {
        // A log or a pipe gets a line at every tenth of the way, not one per piece.
        int tenth = range ? int(uint64_t(std::min(position, range)) * 10 / range) : 10;
        if (tenth == lastTenth_) return;
        lastTenth_ = tenth;
        std::fwrite(shown.c_str(), 1, shown.Length(), err_);
        std::fputs("\n", err_);
        std::fflush(err_);
        return;
    }
    std::fputs("\r", err_);
    std::fwrite(shown.c_str(), 1, shown.Length(), err_);
    std::fputs("\x1b[K", err_);
    std::fflush(err_);
    progressShown_ = true;
}

void cTerminalUI::HideTransfer() {
    lastTenth_ = -1;
    if (!progressShown_) return;
    std::fputs("\r\x1b[K", err_);
    std::fflush(err_);
    progressShown_ = false;
}

static String Ask(std::FILE* in, std::FILE* out, const char* question, size_t max) {
    std::fprintf(out, "%s", question);
    std::fflush(out);
    char buf[256];
    if (!std::fgets(buf, sizeof buf, in)) return String();
    buf[std::strcspn(buf, "\r\n")] = '\0';
    String answer(buf);
    return answer.Length() > max ? answer.Substring(0, max) : answer;
}

bool cTerminalUI::AskRegistration(cRegistrationForm& form) {
    Flush();
    if (haveAnswers_) {
        form = answers_;
        return !form.email.Empty();
    }
    if (!prompt_) return false;
    std::fprintf(prompt_, "The zone asks for the registration form (an empty e-mail answers \"Disconnect\").\n");
    form.email = Ask(prompt_, prompt_, "E-Mail: ", 63);
    if (form.email.Empty()) return false;
    form.realName = Ask(prompt_, prompt_, "Real Name: ", 31);
    form.city = Ask(prompt_, prompt_, "City: ", 31);
    form.state = Ask(prompt_, prompt_, "State/Country: ", 23);
    form.age = static_cast<uint8_t>(Ask(prompt_, prompt_, "Age: ", 3).ToUInt());
    String sex = Ask(prompt_, prompt_, "Male (y/n): ", 3);
    form.sex = (sex.At(0) == 'y' || sex.At(0) == 'Y') ? 'M' : 'F';
    String from = Ask(prompt_, prompt_, "Connecting from (any of home, work, school): ", 40).ToLower();
    form.fromHome = from.Find(String("home")) != String::npos;
    form.fromWork = from.Find(String("work")) != String::npos;
    form.fromSchool = from.Find(String("school")) != String::npos;
    return true;
}
