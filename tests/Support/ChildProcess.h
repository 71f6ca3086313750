#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kyr5::test {

// A program run as a child process with its stdout on a pipe (stderr to /dev/null), for
// the commands that run until stopped. The child is killed when the object ends.
class TChild {
public:
    // With withErrors, what the child writes on stderr joins Out too.
    explicit TChild(std::vector<std::string> argv, bool withErrors = false);
    ~TChild();
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    // Reads until the output holds count lines or timeoutMs passes without output.
    bool ReadLines(std::size_t count, int timeoutMs = 20000);
    // Reads what is left until the child closes its output.
    void ReadRest();
    void Signal(int signal);
    // The exit code, or -1 when it did not exit normally.
    int Wait();

    std::string Out;

private:
    pid_t FPid = -1;
    int FOut = -1;
};

} // namespace kyr5::test
