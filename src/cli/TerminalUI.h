#pragma once
// The chat core's face in a terminal: display lines on standard output,
// coloured with ANSI escapes when asked, transfer progress on standard
// error.
#include <cstdio>
#include <deque>

#include "chat/SessionEvents.h"

class cCodepage;

class cTerminalUI : public cSessionEvents {
public:
    // errTerminal: standard error is a terminal, so progress can rewrite one line.
    cTerminalUI(std::FILE* out, std::FILE* err, bool colour, bool errTerminal = false)
        : out_(out), err_(err), colour_(colour), errTerminal_(errTerminal) {}

    void AppendText(const String& text, uint32_t colour, uint16_t kind, bool newLine) override;
    void ShowOutgoingWaiting(size_t waiting) override;
    void ShowTransfer(const String& text, uint32_t position, uint32_t range) override;
    void HideTransfer() override;
    bool AskRegistration(cRegistrationForm& form) override;

    // Ends the line being built, so it reaches the terminal now.
    void Flush();

    // Registration answers for a run without a terminal (from options).
    void SetRegistrationAnswers(const cRegistrationForm& form, bool have) { answers_ = form; haveAnswers_ = have; }
    // Zone text for a terminal on standard output or error: converted to its
    // character set. nullptr (a pipe) keeps the zone's bytes.
    void SetTerminalText(const cCodepage* out, const cCodepage* err) { outText_ = out, errText_ = err; }
    // Reads the registration fields from this terminal (or none).
    void SetPromptInput(std::FILE* in) { prompt_ = in; }

private:
    struct Line {
        String text;
        uint32_t colour;
    };

    std::FILE* out_;
    std::FILE* err_;
    bool colour_;
    bool errTerminal_;
    int lastTenth_ = -1;  // progress already reported, in tenths, when not on a terminal
    bool open_ = false;  // a line is being built
    Line current_{};
    String rendered_;   // current line with its escapes
    bool progressShown_ = false;
    size_t waitingShown_ = 0;  // lines waiting when last reported
    cRegistrationForm answers_;
    bool haveAnswers_ = false;
    std::FILE* prompt_ = nullptr;
    const cCodepage* outText_ = nullptr;
    const cCodepage* errText_ = nullptr;
};
