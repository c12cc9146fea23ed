#pragma once
// The chat core's face in a terminal: display lines on standard output,
// coloured with ANSI escapes when asked, transfer progress on standard
// error, and the shown lines kept (bounded like the desktop view) so
// "?logbuffer" has something to copy.
#include <cstdio>
#include <deque>

#include "chat/ChatUI.h"

class cTerminalUI : public cChatUI {
public:
    // Same bound as the desktop chat view.
    static constexpr size_t kMaxKeptCharacters = 50000;

    // errTerminal: standard error is a terminal, so progress can rewrite one line.
    cTerminalUI(std::FILE* out, std::FILE* err, bool colour, bool errTerminal = false)
        : out_(out), err_(err), colour_(colour), errTerminal_(errTerminal) {}

    void AppendText(const String& text, uint32_t colour, uint16_t kind, bool newLine) override;
    size_t LineCount() const override { return lines_.size() + (open_ ? 1 : 0); }
    String LineText(size_t i) const override;
    uint32_t LineColour(size_t i) const override;
    void ShowTransfer(const String& text, uint32_t position, uint32_t range) override;
    void HideTransfer() override;
    bool AskRegistration(cRegistrationForm& form) override;

    // Ends the line being built, so it reaches the terminal now.
    void Flush();

    // Registration answers for a run without a terminal (from options).
    void SetRegistrationAnswers(const cRegistrationForm& form, bool have) { answers_ = form; haveAnswers_ = have; }
    // Reads the registration fields from this terminal (or none).
    void SetPromptInput(std::FILE* in) { prompt_ = in; }

private:
    struct Line {
        String text;
        uint32_t colour;
    };
    void Keep(const Line& line);

    std::FILE* out_;
    std::FILE* err_;
    bool colour_;
    bool errTerminal_;
    int lastTenth_ = -1;  // progress already reported, in tenths, when not on a terminal
    bool open_ = false;  // a line is being built
    Line current_{};
    String rendered_;   // current line with its escapes
    std::deque<Line> lines_;
    size_t keptCharacters_ = 0;
    bool progressShown_ = false;
    cRegistrationForm answers_;
    bool haveAnswers_ = false;
    std::FILE* prompt_ = nullptr;
};
