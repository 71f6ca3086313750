#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kyr5::test {

struct TRun {
    int Code = -1;
    std::string Out;
};

// What RunCli captures: stdout, stdout and stderr, or stderr alone.
enum class TCapture { Out, OutAndErrors, Errors };

// Runs kyr5-cli in the fixture folder with the arguments (a shell fragment of fixed test
// text).
inline TRun RunCli(const std::string& arguments, TCapture capture) {
    const char* redirect = capture == TCapture::Out            ? " 2>/dev/null"
                           : capture == TCapture::OutAndErrors ? " 2>&1"
                                                               : " 2>&1 >/dev/null";
    const std::string command = std::string("cd '") + KYR5_TEST_DATA_DIR + "/Cli' && '" +
                                KYR5_CLI_BINARY + "' " + arguments + redirect;
    TRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.Out.append(buffer.data(), read);
    const int status = pclose(pipe);
    run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// stdout alone, or with stderr joined so that the one-line errors can be checked.
inline TRun RunCli(const std::string& arguments, bool withErrors = false) {
    return RunCli(arguments, withErrors ? TCapture::OutAndErrors : TCapture::Out);
}

// A path in the test temporary folder unique to this process and call.
inline std::string TempPath(const std::string& stem, const std::string& extension) {
    static std::mt19937_64 random{std::random_device{}()};
    return testing::TempDir() + "kyr5_cli_" + stem + "_" + std::to_string(getpid()) + "_" +
           std::to_string(random()) + extension;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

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
