#pragma once

#include <stdexcept>
#include <string>

namespace kyr5::cli {

// Exit codes of kyr5-cli.
enum TExitCode : int {
    kExitOk = 0,
    kExitBadInput = 1,
    kExitUsage = 2,
    kExitDevice = 3,
};

// A failure a subcommand reports as one line on stderr, ending the program with Code.
class ECliError : public std::runtime_error {
public:
    ECliError(int code, const std::string& message) : std::runtime_error(message), Code(code) {}
    int Code;
};

// Bad input: names the file (or "-" for standard input) and the problem.
inline ECliError BadInput(const std::string& file, const std::string& problem) {
    return ECliError(kExitBadInput, file + ": " + problem);
}

} // namespace kyr5::cli
