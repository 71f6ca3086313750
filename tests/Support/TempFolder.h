#pragma once

#include <filesystem>
#include <string_view>

namespace kyr5::test {

// A fresh folder of its own, removed with everything in it. Its name is made unique by
// mkdtemp, so test programs running side by side (the same tests under a second locale)
// never share files.
class TTempFolder {
public:
    // A folder named prefix and a unique suffix under base (the system's temporary folder
    // by default). Throws when it cannot be made.
    explicit TTempFolder(
        std::string_view prefix = "kyr5-test",
        const std::filesystem::path& base = std::filesystem::temp_directory_path());
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(std::string_view name) const { return FPath / name; }

private:
    std::filesystem::path FPath;
};

} // namespace kyr5::test
