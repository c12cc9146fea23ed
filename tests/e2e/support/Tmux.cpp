/*
 * Drives a private tmux server through its command-line client. Each call goes through Run, which
 * puts the socket option first so every command reaches the same server. Run then runs tmux with a
 * five-second limit and returns the output only when the exit status is 0. The constructor writes
 * a one-line configuration and starts a detached session named "main"; started_ records whether
 * that worked and gates both KillServer and the destructor. Screen captures the pane's rows, and
 * WaitFor polls Screen, keeping the latest capture in last_ for LastScreen and LastScreenText.
 */
#include "e2e/support/Tmux.h"

#include "support/Files.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

namespace e2e {

using namespace std::chrono_literals;

std::string cTmux::Program() {
    const char* path = std::getenv("PATH");
    // With PATH unset, only these two directories are searched.
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string candidate = dir + "/tmux";
        // An empty PATH entry is skipped rather than turned into "/tmux".
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

cTmux::cTmux(const std::string& socketDir, const std::string& command, int cols, int rows)
    : socket_(socketDir + "/tmux.sock") {
    // Without tmux, started_ stays false, so Started reports false and the destructor kills
    // nothing.
    if (Program().empty()) return;
    // Only this configuration, not the user's: the pane stays when its
    // program ends (from the start, however soon that is), so the end can be read.
    const std::string config = socketDir + "/tmux.conf";
    WriteFile(config, "set-option -g remain-on-exit on\n");
    // The session is detached, so tmux returns once it is created, and success means an exit
    // status of 0 within Run's five seconds.
    started_ = Run({"-f", config, "new-session", "-d", "-s", "main", "-x", std::to_string(cols), "-y",
                    std::to_string(rows), command})
                   .has_value();
}

cTmux::~cTmux() {
    if (started_) Run({"kill-server"});
}

bool cTmux::KillServer() {
    if (!started_) return false;
    // Cleared before the kill, so the destructor never kills a second time, even when this kill
    // fails.
    started_ = false;
    return Run({"kill-server"}).has_value();
}

std::optional<std::string> cTmux::Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"-u", "-S", socket_});
    cProcess tmux(Program(), args);
    // A failure to start, a nonzero status or a timeout all give nullopt, which callers report as
    // false.
    if (!tmux.Started() || tmux.WaitExit(In(5s)) != 0) return std::nullopt;
    std::string out;
    // Every line gets a "\n", so output that is not empty always ends in one.
    for (const std::string& line : tmux.AllLines()) out += line + "\n";
    return out;
}

// "-l" sends the text as characters, so a word such as "Enter" is typed rather than pressed.
bool cTmux::Type(const std::string& text) { return Run({"send-keys", "-t", "main", "-l", text}).has_value(); }

bool cTmux::Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "main"};
    args.insert(args.end(), keys.begin(), keys.end());
    return Run(args).has_value();
}

bool cTmux::Resize(int cols, int rows) {
    return Run({"resize-window", "-t", "main", "-x", std::to_string(cols), "-y", std::to_string(rows)}).has_value();
}

std::vector<std::string> cTmux::Screen(bool escapes, bool history) {
    std::vector<std::string> args = {"capture-pane", "-p", "-t", "main"};
    if (escapes) args.push_back("-e");
    // "-S -" starts the capture at the oldest history line.
    if (history) args.insert(args.end(), {"-S", "-"});
    std::vector<std::string> rows;
    if (auto out = Run(args)) {
        std::stringstream s(*out);
        for (std::string row; std::getline(s, row);) rows.push_back(row);
    }
    return rows;
}

std::string cTmux::ScreenText(bool escapes) {
    std::string text;
    for (const std::string& row : Screen(escapes)) text += row + "\n";
    return text;
}

std::string cTmux::Format(const std::string& format) {
    auto out = Run({"display-message", "-p", "-t", "main", format});
    if (!out) return "";
    // Drops the newline Run adds, so output "1\n" compares equal to "1".
    if (!out->empty() && out->back() == '\n') out->pop_back();
    return *out;
}

int cTmux::PanePid() {
    // A pane kept by remain-on-exit is checked for being dead first, so a program that has ended
    // yields -1.
    if (Format("#{pane_dead}") == "1") return -1;
    std::string pid = Format("#{pane_pid}");
    // Format gives "" when tmux failed.
    return pid.empty() ? -1 : std::atoi(pid.c_str());
}

bool cTmux::WaitFor(const std::function<bool(const std::vector<std::string>&)>& check, Deadline deadline,
                    bool history) {
    for (;;) {
        // The check runs at least once even if the deadline has already passed, and last_ always
        // holds the newest capture, also on timeout.
        last_ = Screen(false, history);
        if (check(last_)) return true;
        if (Clock::now() >= deadline) return false;
        // A screen is a snapshot: look again shortly.
        std::this_thread::sleep_for(30ms);
    }
}

bool cTmux::WaitForText(const std::string& text, Deadline deadline) {
    return WaitFor(
        [&](const std::vector<std::string>& rows) {
            for (const std::string& r : rows)
                if (r.find(text) != std::string::npos) return true;
            return false;
        },
        deadline, true);
}

std::string cTmux::LastScreenText() const {
    std::string text = "--- screen ---\n";
    for (const std::string& row : last_) text += row + "\n";
    return text;
}

}  // namespace e2e
