#pragma once

// Language files for tests, written into a temporary folder.
#include <filesystem>
#include <string_view>

#include "Lang/TextEncoding.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5::test {

// Writes UTF-8 text as a language file the way the program ships them: UTF-16 LE with a
// byte-order mark.
inline void WriteLanguageFile(const std::filesystem::path& path, std::string_view utf8) {
    WriteFile(path, EncodeUtf16Le(utf8, true));
}

} // namespace kyr5::test
