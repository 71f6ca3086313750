#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace kyr5::test {

// A fresh folder of its own under the test temporary folder, removed with the object, so
// that test programs running side by side never share files.
class TTempFolder {
public:
    explicit TTempFolder(const std::string& prefix) {
        std::string pattern = testing::TempDir() + prefix + "_XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            FPath = pattern;
        }
    }
    ~TTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

} // namespace kyr5::test
