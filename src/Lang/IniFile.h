#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kyr5 {

struct TIniEntry {
    std::string Key;
    std::string Value;
};

// A read-only INI text: "[section]" lines, "key=value" lines whose value is everything
// after the first "=" (a value may itself hold "="), ";" comment lines. Lines are trimmed
// of surrounding blanks, keys of their own; the value keeps the blanks after the "=".
// Section and key names compare without regard to ASCII case; a section that appears
// twice continues the first. Text is held as UTF-8 (see DecodeTextFile).
class TIniFile {
public:
    TIniFile() = default;

    // Parses the bytes of a file in UTF-16 (with byte-order mark) or UTF-8. Never fails:
    // lines that are neither section, entry nor comment are skipped.
    static TIniFile FromBytes(std::string_view bytes);
    // Empty when the file cannot be read.
    static std::optional<TIniFile> FromFile(const std::filesystem::path& path);

    bool SectionExists(std::string_view section) const;
    // The entries of a section in file order, duplicates included; empty when missing.
    const std::vector<TIniEntry>& Entries(std::string_view section) const;
    // The value of the first entry with that key.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;

private:
    struct TSection {
        std::string Name;
        std::vector<TIniEntry> Entries;
    };

    const TSection* FindSection(std::string_view name) const;

    std::vector<TSection> FSections;
};

// ASCII case-insensitive equality, as names in INI files and component names compare.
bool SameText(std::string_view a, std::string_view b);

} // namespace kyr5
