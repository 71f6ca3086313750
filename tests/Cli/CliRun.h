#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "Support/ChildProcess.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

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

} // namespace kyr5::test
