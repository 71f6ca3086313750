/*
 * Holds the file helpers for these tests: TTempFolder makes a private scratch folder for one test
 * and deletes it with its contents when destroyed. The free functions read and write whole files
 * as byte vectors and list a folder's entries.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace kyr5::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
public:
    TTempFolder() {
        std::string Pattern =
            (std::filesystem::temp_directory_path() / "kyr5-files-XXXXXX").string();
        // mkdtemp writes the generated name into the buffer in place; if it fails, FPath stays
        // empty.
        if (::mkdtemp(Pattern.data()) != nullptr)
            FPath = Pattern;
    }
    ~TTempFolder() {
        std::error_code Ignored;
        // Owner permissions are restored before removal so that contents a test made read-only can
        // still be deleted; errors are ignored.
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, Ignored);
        std::filesystem::remove_all(FPath, Ignored);
    }
    // Not copyable, so the folder is only ever removed by the one object that made it.
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(const std::string& Name) const { return FPath / Name; }

private:
    std::filesystem::path FPath;
};

// A file that cannot be opened reads as an empty vector.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Replaces any existing file; the bytes are written exactly, with no newline translation.
inline void WriteBytes(const std::filesystem::path& Path, const std::vector<std::uint8_t>& Bytes) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()),
              static_cast<std::streamsize>(Bytes.size()));
}

inline std::vector<std::uint8_t> Bytes(const std::string& Text) {
    return {Text.begin(), Text.end()};
}

// Files left in a folder (to find leftovers of an interrupted save).
inline std::vector<std::string> FolderEntries(const std::filesystem::path& Folder) {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Names.push_back(Entry.path().filename().string());
    return Names;
}

} // namespace kyr5::test
