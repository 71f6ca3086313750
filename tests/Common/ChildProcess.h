#pragma once

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kyr5::test {

// A program run as a child process with its stdout on a pipe (stderr to /dev/null), for
// the commands that run until stopped.
class TChild {
public:
    explicit TChild(std::vector<std::string> argv) {
        int out[2];
        if (pipe(out) != 0)
            return;
        FPid = fork();
        if (FPid == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> args;
            for (std::string& a : argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(out[1]);
        FOut = out[0];
    }
    ~TChild() {
        Signal(SIGKILL);
        Wait();
        if (FOut >= 0)
            close(FOut);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    // Reads until the output holds count lines or timeoutMs passes without output.
    bool ReadLines(std::size_t count, int timeoutMs = 20000) {
        while (static_cast<std::size_t>(std::count(Out.begin(), Out.end(), '\n')) < count) {
            pollfd fd{FOut, POLLIN, 0};
            if (poll(&fd, 1, timeoutMs) <= 0)
                return false;
            char buffer[512];
            const ssize_t n = read(FOut, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            Out.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Reads what is left until the child closes its output.
    void ReadRest() {
        char buffer[512];
        ssize_t n = 0;
        while ((n = read(FOut, buffer, sizeof buffer)) > 0)
            Out.append(buffer, static_cast<std::size_t>(n));
    }
    void Signal(int signal) {
        if (FPid > 0)
            kill(FPid, signal);
    }
    // The exit code, or -1 when it did not exit normally.
    int Wait() {
        int status = 0;
        if (FPid <= 0 || waitpid(FPid, &status, 0) != FPid)
            return -1;
        FPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Out;

private:
    pid_t FPid = -1;
    int FOut = -1;
};

} // namespace kyr5::test
