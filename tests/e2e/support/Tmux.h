#pragma once
// A tmux server of the test's own (its socket in a temporary directory)
// with one window of a fixed size: start a command in it, type with
// send-keys, read the screen with capture-pane. Waits poll the screen
// with a deadline. The server goes with the object.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/support/Process.h"

namespace e2e {

class cTmux {
public:
    // The tmux program on PATH, "" when there is none.
    static std::string Program();

    // command runs through the shell in a window of cols x rows.
    cTmux(const std::string& socketDir, const std::string& command, int cols, int rows);
    ~cTmux();
    cTmux(const cTmux&) = delete;
    cTmux& operator=(const cTmux&) = delete;

    bool Started() const { return started_; }

    // Text typed as it is.
    bool Type(const std::string& text);
    // tmux key names: "Enter", "Tab", "PageUp", "C-c", "F2" ...
    bool Keys(const std::vector<std::string>& keys);
    bool Resize(int cols, int rows);
    // Ends the server: the pane's terminal goes away under its program, as
    // when an SSH session drops.
    bool KillServer();

    // The screen as text rows (with -e, with its colour escapes); with
    // history, the rows scrolled off the top come first.
    std::vector<std::string> Screen(bool escapes = false, bool history = false);
    std::string ScreenText(bool escapes = false);
    // A tmux format of the pane, e.g. "#{alternate_on}".
    std::string Format(const std::string& format);
    // The pane's program as tmux knows it; -1 once it has gone.
    int PanePid();

    // Polls the screen until check holds; the last screen seen is kept.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& check, Deadline deadline,
                 bool history = false);
    // Some row, or a row scrolled off the top, contains text.
    bool WaitForText(const std::string& text, Deadline deadline);
    const std::vector<std::string>& LastScreen() const { return last_; }
    std::string LastScreenText() const;

private:
    std::optional<std::string> Run(std::vector<std::string> args);

    std::string socket_;
    bool started_ = false;
    std::vector<std::string> last_;
};

}  // namespace e2e
