#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kyr5::test {

// A whole file's bytes, as text or as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

// Replaces the file with exactly these bytes.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The names in a folder (to find leftovers of an interrupted save).
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

} // namespace kyr5::test
