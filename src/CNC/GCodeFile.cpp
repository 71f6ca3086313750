#include "CNC/GCodeFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "Lang/TextEncoding.h"

namespace kyr5 {

namespace {

// Base letters of U+00C0 ... U+017F (Latin-1 letters and Latin Extended-A), as glibc
// transliterates them; "?" for U+00F7, the division sign, whose "/" would be a G-code
// block-delete character.
constexpr std::array<const char*, 0xC0> kLatinBaseLetters = {
    "A", "A", "A",  "A",  "A", "A", "AE", "C", "E", "E",  "E", "E", "I", "I", "I",  "I",
    "D", "N", "O",  "O",  "O", "O", "O",  "x", "O", "U",  "U", "U", "U", "Y", "TH", "ss",
    "a", "a", "a",  "a",  "a", "a", "ae", "c", "e", "e",  "e", "e", "i", "i", "i",  "i",
    "d", "n", "o",  "o",  "o", "o", "o",  "?", "o", "u",  "u", "u", "u", "y", "th", "y",
    "A", "a", "A",  "a",  "A", "a", "C",  "c", "C", "c",  "C", "c", "C", "c", "D",  "d",
    "D", "d", "E",  "e",  "E", "e", "E",  "e", "E", "e",  "E", "e", "G", "g", "G",  "g",
    "G", "g", "G",  "g",  "H", "h", "H",  "h", "I", "i",  "I", "i", "I", "i", "I",  "i",
    "I", "i", "IJ", "ij", "J", "j", "K",  "k", "q", "L",  "l", "L", "l", "L", "l",  "L",
    "l", "L", "l",  "N",  "n", "N", "n",  "N", "n", "'n", "N", "n", "O", "o", "O",  "o",
    "O", "o", "OE", "oe", "R", "r", "R",  "r", "R", "r",  "S", "s", "S", "s", "S",  "s",
    "S", "s", "T",  "t",  "T", "t", "T",  "t", "U", "u",  "U", "u", "U", "u", "U",  "u",
    "U", "u", "U",  "u",  "W", "w", "Y",  "y", "Y", "Z",  "z", "Z", "z", "Z", "z",  "s",
};

// ASCII for a character outside ASCII, or nullptr when there is none.
const char* AsciiFor(char32_t codePoint) {
    if (codePoint >= 0xC0 && codePoint <= 0x17F) {
        const char* letters = kLatinBaseLetters[static_cast<std::size_t>(codePoint - 0xC0)];
        return letters[0] == '?' ? nullptr : letters;
    }
    switch (codePoint) {
    case 0x00A0: // no-break space
        return " ";
    case 0x2010: // hyphen, non-breaking hyphen, figure dash, en dash, em dash, minus sign
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
        return "-";
    default:
        return nullptr;
    }
}

std::string ErrorText(const std::string& what, int error) {
    return what + ": " + std::system_category().message(error);
}

bool WriteAll(int fd, const std::string& bytes, std::string& error) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = ErrorText("write", errno);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside path that nobody else uses; -1 and error on failure.
int CreateTemporaryBeside(const std::string& path, std::string& temporary, std::string& error) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".~" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter.fetch_add(1)) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0) {
                error = ErrorText("create " + temporary, errno);
            }
            return fd;
        }
    }
    error = "create " + path + ": no free temporary name";
    return -1;
}

void SyncFolderOf(const std::string& path) {
    // Makes the rename itself durable; a folder that cannot be opened keeps the file anyway.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
    std::string temporary;
    const int fd = CreateTemporaryBeside(path, temporary, error);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, bytes, error);
    if (ok && ::fsync(fd) != 0) {
        error = ErrorText("fsync", errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = ErrorText("close", errno);
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = ErrorText("rename to " + path, errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

} // namespace

TGCodeFileText EncodeGCodeFileText(std::string_view utf8Text) {
    TGCodeFileText result;
    std::size_t pos = 0;
    bool lineOpen = false;
    while (pos < utf8Text.size()) {
        const char c = utf8Text[pos];
        if (c == '\r' || c == '\n') {
            pos += (c == '\r' && pos + 1 < utf8Text.size() && utf8Text[pos + 1] == '\n') ? 2 : 1;
            result.Bytes += "\r\n";
            lineOpen = false;
            continue;
        }
        lineOpen = true;
        const TUtf8Char character = DecodeUtf8Char(utf8Text.substr(pos));
        pos += character.Length == 0 ? 1 : character.Length; // a malformed byte alone
        if (character.Length != 0 && character.Code < 0x80) {
            result.Bytes += static_cast<char>(character.Code);
        } else if (const char* ascii = character.Length == 0 ? nullptr : AsciiFor(character.Code)) {
            result.Bytes += ascii;
            ++result.Transliterated;
        } else {
            result.Bytes += '?';
            ++result.Replaced;
        }
    }
    if (lineOpen) {
        result.Bytes += "\r\n";
    }
    return result;
}

TGCodeSaveResult SaveGCodeFile(const std::string& path, std::string_view utf8Text) {
    TGCodeSaveResult result;
    const TGCodeFileText text = EncodeGCodeFileText(utf8Text);
    result.Transliterated = text.Transliterated;
    result.Replaced = text.Replaced;
    result.Saved = WriteFileReplacing(path, text.Bytes, result.Error);
    return result;
}

std::string PathWithDefaultExtension(const std::string& path, const std::string& extension) {
    const std::filesystem::path p(path);
    if (p.has_extension() || !p.has_filename()) {
        return path;
    }
    return path + "." + extension;
}

} // namespace kyr5
