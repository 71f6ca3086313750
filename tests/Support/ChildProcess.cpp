/*
 * Runs a program as a child process whose standard output goes into a pipe, and the parent appends
 * what it reads to Out. The constructor forks and execs. ReadLines polls and reads until enough
 * newlines have arrived, and ReadRest drains the pipe to end of file. Wait reaps the child and
 * sets FPid to -1, so Signal, and the kill in the destructor, do nothing after it. The destructor
 * kills and reaps the child before it closes the read end.
 */
#include "Support/ChildProcess.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kyr5::test {

TChild::TChild(std::vector<std::string> argv, bool withErrors) {
    int out[2];
    // If the pipe cannot be made, FPid and FOut stay -1: Wait then returns -1 and the destructor
    // closes nothing.
    if (pipe(out) != 0)
        return;
    FPid = fork();
    if (FPid == 0) {
        dup2(out[1], STDOUT_FILENO);
        if (withErrors) {
            dup2(out[1], STDERR_FILENO);
        } else {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
        }
        close(out[0]);
        close(out[1]);
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        // This is reached only when execv fails, so Wait sees exit code 127.
        _exit(127);
    }
    // The parent closes its copy of the write end so that a read returns end of file once the
    // child's copies close, which ReadRest depends on.
    close(out[1]);
    FOut = out[0];
}

TChild::~TChild() {
    Signal(SIGKILL);
    Wait();
    if (FOut >= 0)
        close(FOut);
}

bool TChild::ReadLines(std::size_t count, int timeoutMs) {
    // It counts every newline in Out, including those from earlier calls, so count is a total
    // number of lines and not the number of new lines.
    while (static_cast<std::size_t>(std::count(Out.begin(), Out.end(), '\n')) < count) {
        pollfd fd{FOut, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0)
            return false;
        char buffer[512];
        const ssize_t n = read(FOut, buffer, sizeof buffer);
        // A read of 0 is end of file: the child closed its output before enough lines arrived.
        if (n <= 0)
            return false;
        Out.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

void TChild::ReadRest() {
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(FOut, buffer, sizeof buffer)) > 0)
        Out.append(buffer, static_cast<std::size_t>(n));
}

void TChild::Signal(int signal) {
    if (FPid > 0)
        kill(FPid, signal);
}

int TChild::Wait() {
    int status = 0;
    if (FPid <= 0 || waitpid(FPid, &status, 0) != FPid)
        return -1;
    FPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kyr5::test
