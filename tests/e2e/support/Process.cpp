/*
 * Starts a child with fork and execve, with its standard input, output and error each on a pipe
 * and the parent's environment merged with the given entries. Output is read without blocking.
 * ReadFrom splits stdout into lines that go both to the unread queue, which TakeLine and
 * WaitForLine consume, and to the full record, while stderr is kept as one string. WaitForLine and
 * WaitExit loop on poll in steps of at most one second until their deadline. Kill and the
 * destructor send SIGKILL and reap the child.
 */
#include "e2e/support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

extern char** environ;

namespace e2e {

namespace {

// Sets fd to -1, so a later close does nothing and readers see the stream as ended.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

int RemainingMs(Deadline deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped to 0..1000 so each wait rechecks within a second: 2500 ms left gives 1000, and a
    // past deadline gives 0.
    return left <= 0 ? 0 : left > 1000 ? 1000 : int(left);
}

}  // namespace

cProcess::cProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env, const std::string& workdir) {
    // A write to a child that has gone must fail, not kill the test.
    ::signal(SIGPIPE, SIG_IGN);

    // argv[0] is the program itself, which execve takes as a path without searching PATH.
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    // Keyed by the text before '=', so a given entry replaces an inherited one of the same name,
    // and the result comes out sorted by name.
    std::map<std::string, std::string> envMap;
    for (char** e = environ; e && *e; ++e) {
        std::string kv(*e);
        envMap[kv.substr(0, kv.find('='))] = kv;
    }
    for (const std::string& kv : env) envMap[kv.substr(0, kv.find('='))] = kv;
    std::vector<std::string> envStore;
    for (auto& [k, kv] : envMap) envStore.push_back(kv);
    // These pointers point into argStore and envStore, which stay alive until execve in the child.
    std::vector<char*> argv, envp;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Close-on-exec keeps stray pipe ends out of the child; the dup2 copies on 0, 1 and 2 do not
    // carry the flag.
    int in[2], out[2], err[2];
    // Any failure at or before fork leaves pid_ at -1, so Started() is false.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]);
        return;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        return;
    }
    // Taken before fork so the child can tell whether the parent died before the death signal was
    // set.
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent already gone would never trigger PR_SET_PDEATHSIG, so the child quits instead.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // A failed chdir exits with 127, the same code as a failed execve.
        if (!workdir.empty() && ::chdir(workdir.c_str()) != 0) ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) {
        ::close(in[1]), ::close(out[0]), ::close(err[0]);
        return;
    }
    // The parent keeps the write end of stdin and the read ends of stdout and stderr. The read
    // ends become non-blocking so ReadFrom can drain them until nothing is left.
    pid_ = pid;
    inFd_ = in[1];
    outFd_ = out[0];
    errFd_ = err[0];
    ::fcntl(outFd_, F_SETFL, ::fcntl(outFd_, F_GETFL) | O_NONBLOCK);
    ::fcntl(errFd_, F_SETFL, ::fcntl(errFd_, F_GETFL) | O_NONBLOCK);
}

cProcess::~cProcess() {
    Kill();
    CloseFd(inFd_);
    CloseFd(outFd_);
    CloseFd(errFd_);
}

void cProcess::Kill() {
    // Only a child not yet reaped is killed, and the blocking reap collects it so no zombie
    // remains.
    if (pid_ > 0 && !exit_) {
        ::kill(pid_, SIGKILL);
        Reap(true);
    }
}

bool cProcess::WriteLine(const std::string& line) {
    if (inFd_ < 0) return false;
    // Writes loop until the whole line is out, retrying interrupted writes; with SIGPIPE ignored,
    // a child that has gone gives false instead of a signal.
    std::string data = line + "\n";
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(inFd_, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

void cProcess::CloseStdin() { CloseFd(inFd_); }

void cProcess::ReadFrom(int& fd, std::string& buffer, bool lines) {
    if (fd < 0) return;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN ends this read pass; EOF closes the descriptor and flushes a last line that had
        // no newline.
        if (n < 0) return;  // nothing more for now
        if (n == 0) {
            CloseFd(fd);
            if (lines && !buffer.empty()) {
                unread_.push_back(buffer);
                all_.push_back(buffer);
                buffer.clear();
            }
            return;
        }
        buffer.append(buf, size_t(n));
        if (!lines) continue;
        size_t start = 0;
        for (size_t nl; (nl = buffer.find('\n', start)) != std::string::npos; start = nl + 1) {
            std::string line = buffer.substr(start, nl - start);
            // Lines lose a trailing CR, so "ok\r\n" yields "ok".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            unread_.push_back(line);
            all_.push_back(line);
        }
        // Only a partial last line stays buffered.
        buffer.erase(0, start);
    }
}

void cProcess::Pump(int timeoutMs) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    // With both pipes closed there is nothing to wait for, so no poll is made.
    if (outFd_ < 0 && errFd_ < 0) return;
    int rc = ::poll(fds, 2, timeoutMs);
    if (rc <= 0) return;
    if (fds[0].revents) ReadFrom(outFd_, outPartial_, true);
    if (fds[1].revents) ReadFrom(errFd_, err_, false);
}

std::optional<std::string> cProcess::TakeLine(const std::regex& re) {
    // Searches in arrival order; only the matching line is removed.
    for (auto it = unread_.begin(); it != unread_.end(); ++it) {
        if (std::regex_search(*it, re)) {
            std::string line = std::move(*it);
            unread_.erase(it);
            return line;
        }
    }
    return std::nullopt;
}

std::optional<std::string> cProcess::WaitForLine(const std::regex& re, Deadline deadline) {
    for (;;) {
        if (auto line = TakeLine(re)) return line;
        // outFd_ closes only at EOF, after ReadFrom has queued every line, so a failed TakeLine
        // then means no match will ever come.
        if (outFd_ < 0 || Clock::now() >= deadline) return std::nullopt;
        Pump(RemainingMs(deadline));
    }
}

bool cProcess::Reap(bool block) {
    if (exit_) return true;
    if (pid_ <= 0) return false;
    int status = 0;
    pid_t r;
    // WNOHANG returns 0 while the child runs, which fails the r != pid_ check below.
    do r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r != pid_) return false;
    // A normal exit gives its status and a signal gives 128 plus its number: exit(3) gives 3, and
    // SIGKILL gives 137.
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

std::optional<int> cProcess::WaitExit(Deadline deadline) {
    if (pid_ <= 0) return std::nullopt;
    // A pidfd turns "has it exited" into something poll can wait for.
    int pidfd = exit_ ? -1 : int(::syscall(SYS_pidfd_open, pid_, 0));
    for (;;) {
        if (Reap(false)) break;
        if (Clock::now() >= deadline) break;
        int wait = RemainingMs(deadline);
        if (pidfd >= 0) {
            pollfd fds[3] = {{pidfd, POLLIN, 0}, {outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
            // The pipes are drained while waiting, so a child blocked on a full pipe can still
            // finish writing and exit.
            if (::poll(fds, 3, wait) > 0) {
                if (fds[1].revents) ReadFrom(outFd_, outPartial_, true);
                if (fds[2].revents) ReadFrom(errFd_, err_, false);
            }
        } else {
            Pump(wait < 10 ? wait : 10);  // without pidfd: drain the pipes in short polls
        }
    }
    if (pidfd >= 0) ::close(pidfd);
    if (exit_) {
        // Whatever the child wrote last is already in the pipes.
        ReadFrom(outFd_, outPartial_, true);
        ReadFrom(errFd_, err_, false);
    }
    return exit_;
}

std::string cProcess::Transcript() const {
    std::string t = "--- stdout ---\n";
    for (const std::string& l : all_) t += l + "\n";
    t += "--- stderr ---\n" + err_;
    return t;
}

}  // namespace e2e
