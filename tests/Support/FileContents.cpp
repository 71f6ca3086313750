/*
 * Whole-file read and write helpers on binary streams, so bytes pass through with no newline
 * translation; the byte versions go through the string ones.
 */
#include "Support/FileContents.h"

#include <fstream>
#include <iterator>

namespace kyr5::test {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // If the file cannot be opened, the stream is in a failed state and the range is empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    // trunc drops the old content, so a shorter write leaves no tail behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // The iteration order is unspecified and "." and ".." are not listed; a missing folder throws
    // std::filesystem::filesystem_error.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace kyr5::test
