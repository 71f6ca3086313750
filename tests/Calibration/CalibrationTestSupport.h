/*
 * Test helpers for the calibration tests: a per-test temporary folder that is removed on
 * destruction, and whole-file binary read and write.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace kyr5::test {

// A folder of its own for each test, removed afterwards.
class TTempFolder {
public:
    // The folder name joins two random numbers, so tests running at the same time do not share a
    // folder.
    TTempFolder()
        : Path(std::filesystem::temp_directory_path() /
               ("kyr5_calibration_" + std::to_string(std::random_device{}()) + "_" +
                std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(Path);
    }
    ~TTempFolder() {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path Path;
};

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete once the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace kyr5::test
