#pragma once

#include <filesystem>
#include <memory>

namespace spdlog {
class logger;
}

namespace kyr5 {

// The program's log: a file the service staff can read, kyr5.log in the application
// data folder once OpenLogFile has been called, otherwise standard error.
spdlog::logger& Log();
// Opens (appends to) the log file; returns false and keeps logging to standard error when
// the file cannot be opened.
bool OpenLogFile(const std::filesystem::path& path);

} // namespace kyr5
