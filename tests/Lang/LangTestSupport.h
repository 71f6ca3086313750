#pragma once

// Temporary language folders for tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Lang/TextEncoding.h"

namespace kyr5::test {

// A fresh folder under the temporary directory, removed with everything in it.
class TTempFolder {
public:
    TTempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kyr5-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        FPath = pattern;
    }
    ~TTempFolder() {
        std::error_code error;
        std::filesystem::remove_all(FPath, error);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes UTF-8 text as a language file the way the program ships them: UTF-16 LE with a
// byte-order mark.
inline void WriteLanguageFile(const std::filesystem::path& path, std::string_view utf8) {
    WriteBytes(path, EncodeUtf16Le(utf8, true));
}

} // namespace kyr5::test
