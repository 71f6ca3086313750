#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace kyr5 {

// The whole content of a regular file; empty when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& Path);

// Writes Data to a new temporary file beside Path, flushes it to the disk and renames it
// over Path; an existing file keeps its permissions. On failure the temporary file is
// removed and Path is left as it was. Does not raise.
bool WriteFileAtomically(const std::filesystem::path& Path, std::span<const std::uint8_t> Data);

// Why the calling thread's last WriteFileAtomically failed, so that a screen can tell the user
// more than that the save failed; None after a success.
enum class TWriteFailure { None, NoSpace, Denied, NotAFile, Other };
TWriteFailure LastWriteFailure();

} // namespace kyr5
