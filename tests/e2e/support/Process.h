#pragma once
// A child program for end-to-end tests: started with arguments and extra
// environment, its standard input, output and error on pipes. Waits poll
// with a deadline; nothing here sleeps for a fixed time. The child is
// killed when the object goes, and also if the test process dies first.
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

inline Deadline In(std::chrono::milliseconds ms) { return Clock::now() + ms; }

class cProcess {
public:
    // env entries are "NAME=value" and override the inherited environment.
    // An empty workdir keeps the current one.
    cProcess(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& env = {}, const std::string& workdir = {});
    ~cProcess();
    cProcess(const cProcess&) = delete;
    cProcess& operator=(const cProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    bool WriteLine(const std::string& line);
    void CloseStdin();

    // The first unread output line matching re (searched as std::regex_search);
    // that line is taken, the others stay for later waits. nullopt at the
    // deadline or when output has ended without a match.
    std::optional<std::string> WaitForLine(const std::regex& re, Deadline deadline);
    std::optional<std::string> WaitForLine(const std::string& re, Deadline deadline) {
        return WaitForLine(std::regex(re), deadline);
    }
    // Like WaitForLine but without waiting: only what has been read so far.
    std::optional<std::string> TakeLine(const std::regex& re);

    // Reads what the pipes hold, waiting at most timeoutMs for something.
    void Pump(int timeoutMs);
    // Descriptors to poll alongside other sources (-1 once closed).
    int StdoutFd() const { return outFd_; }
    int StderrFd() const { return errFd_; }

    // Exit code once the child has exited by the deadline (a signal counts
    // as 128 + its number); nullopt if it is still running.
    std::optional<int> WaitExit(Deadline deadline);
    bool Wait(int exitCode, Deadline deadline) { return WaitExit(deadline) == exitCode; }
    void Kill();

    // Everything seen so far, for failure messages.
    const std::vector<std::string>& AllLines() const { return all_; }
    const std::string& Stderr() const { return err_; }
    std::string Transcript() const;

private:
    void ReadFrom(int& fd, std::string& buffer, bool lines);
    bool Reap(bool block);

    pid_t pid_ = -1;
    int inFd_ = -1, outFd_ = -1, errFd_ = -1;
    std::string outPartial_, err_;
    std::deque<std::string> unread_;
    std::vector<std::string> all_;
    std::optional<int> exit_;
};

}  // namespace e2e
