#pragma once
// Caps the size of files this process may write, as a full disk would; it
// holds for root as well, where permission tricks do not.
#include <sys/resource.h>

#include <csignal>

class cFileSizeCap {
public:
    explicit cFileSizeCap(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit capped = old_;
        capped.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~cFileSizeCap() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    cFileSizeCap(const cFileSizeCap&) = delete;
    cFileSizeCap& operator=(const cFileSizeCap&) = delete;

private:
    struct rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};
