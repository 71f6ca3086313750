#pragma once

#include <csignal>
#include <sys/resource.h>

namespace kyr5::test {

// Lets no file of this process grow beyond limit bytes while it lives, as a full disk would:
// a write past the limit fails with EFBIG instead of raising SIGXFSZ.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &FSaved);
        FSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit reduced = FSaved;
        reduced.rlim_cur = limit;
        FActive = ::setrlimit(RLIMIT_FSIZE, &reduced) == 0;
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FSavedHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    bool Active() const { return FActive; }

private:
    rlimit FSaved{};
    void (*FSavedHandler)(int) = SIG_DFL;
    bool FActive = false;
};

} // namespace kyr5::test
