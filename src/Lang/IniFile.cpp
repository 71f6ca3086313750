/*
 * Parses INI text into sections of key-value entries kept in file order. FromFile reads the raw
 * bytes, and FromBytes decodes them to UTF-8 and walks them line by line. FindSection, Entries and
 * ReadString all compare names with SameText, so differences in ASCII letter case never matter.
 * Sections are stored in a vector and lookups search it linearly.
 */
#include "Lang/IniFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "Lang/TextEncoding.h"

namespace kyr5 {

namespace {

// Line-end characters are not included, because lines are split on them before trimming.
constexpr std::string_view kBlanks = " \t\v\f";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Only A to Z fold to lower case; any other byte, including each byte of a UTF-8 sequence, must
// match exactly.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

TIniFile TIniFile::FromBytes(std::string_view bytes) {
    const std::string text = DecodeTextFile(bytes);
    TIniFile file;
    TSection* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // CR and LF each end a line, so a CRLF pair produces an extra empty line, which is then
        // skipped as blank.
        const auto end = text.find_first_of("\r\n", pos);
        const std::string_view line =
            Trim(std::string_view(text).substr(pos, end == std::string::npos ? end : end - pos));
        pos = end == std::string::npos ? text.size() : end + 1;
        if (line.empty() || line.front() == ';') {
            continue;
        }
        // "[ Strings ]" names the section "Strings". A repeated heading reuses the earlier
        // section, so the new entries are appended to it.
        if (line.front() == '[' && line.back() == ']') {
            const std::string_view name = Trim(line.substr(1, line.size() - 2));
            auto existing = std::find_if(file.FSections.begin(), file.FSections.end(),
                                         [&](const TSection& s) { return SameText(s.Name, name); });
            if (existing == file.FSections.end()) {
                file.FSections.push_back({std::string(name), {}});
                existing = std::prev(file.FSections.end());
            }
            // current is reset right after any push_back, so it never points into storage that
            // FSections has moved.
            current = &*existing;
            continue;
        }
        const auto equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos) {
            continue; // text outside a section, or a line without "="
        }
        // Only the key is trimmed again; "Name = a=b" gives the key "Name" and the value " a=b".
        const std::string_view key = Trim(line.substr(0, equals));
        if (!key.empty()) {
            current->Entries.push_back({std::string(key), std::string(line.substr(equals + 1))});
        }
    }
    return file;
}

std::optional<TIniFile> TIniFile::FromFile(const std::filesystem::path& path) {
    std::error_code error;
    // A missing path, a folder or a status that cannot be read gives an empty result.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return FromBytes(bytes);
}

const TIniFile::TSection* TIniFile::FindSection(std::string_view name) const {
    const auto it = std::find_if(FSections.begin(), FSections.end(),
                                 [&](const TSection& s) { return SameText(s.Name, name); });
    return it == FSections.end() ? nullptr : &*it;
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

// A missing section returns a shared static empty vector, so the caller always gets a valid
// reference.
const std::vector<TIniEntry>& TIniFile::Entries(std::string_view section) const {
    static const std::vector<TIniEntry> kNone;
    const TSection* found = FindSection(section);
    return found == nullptr ? kNone : found->Entries;
}

// The first match in file order wins; a later entry with the same key is never returned.
std::optional<std::string> TIniFile::ReadString(std::string_view section,
                                                std::string_view key) const {
    for (const TIniEntry& entry : Entries(section)) {
        if (SameText(entry.Key, key)) {
            return entry.Value;
        }
    }
    return std::nullopt;
}

} // namespace kyr5
