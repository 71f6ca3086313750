/*
 * Turns program text into the bytes a controller reads, and writes them. EncodeGCodeFileText walks
 * UTF-8 text one character at a time. It keeps ASCII, maps Latin letters, the no-break space and
 * some dashes to ASCII through AsciiFor, writes '?' for anything else, and ends every line with CR
 * LF. SaveGCodeFile encodes first, then hands the bytes to WriteFileAtomically and reports both
 * counts and any failure reason. PathWithDefaultExtension completes a file name before it is
 * saved.
 */
#include "CNC/GCodeFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

#include "Files/SaveFailure.h"
#include "Lang/TextEncoding.h"
#include "Records/FileIO.h"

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
    // The range check keeps the index inside the 0xC0-entry table: U+00C0 gives index 0 and U+017F
    // gives 0xBF. The one entry starting with '?' (U+00F7) yields nullptr, so the caller counts it
    // as replaced rather than transliterated.
    if (codePoint >= 0xC0 && codePoint <= 0x17F) {
        const char* letters = kLatinBaseLetters[static_cast<std::size_t>(codePoint - 0xC0)];
        return letters[0] == '?' ? nullptr : letters;
    }
    // Outside the table, only the no-break space and the listed dashes have an ASCII form; any
    // other code point gives nullptr.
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

} // namespace

TGCodeFileText EncodeGCodeFileText(std::string_view utf8Text) {
    TGCodeFileText result;
    std::size_t pos = 0;
    bool lineOpen = false;
    while (pos < utf8Text.size()) {
        const char c = utf8Text[pos];
        // LF, CR LF and a lone CR each produce exactly one CR LF. The look-ahead consumes CR LF as
        // a pair: "a\r\nb" gives "a\r\nb\r\n", and "a\n\nb" gives "a\r\n\r\nb\r\n", keeping the
        // empty line.
        if (c == '\r' || c == '\n') {
            pos += (c == '\r' && pos + 1 < utf8Text.size() && utf8Text[pos + 1] == '\n') ? 2 : 1;
            result.Bytes += "\r\n";
            lineOpen = false;
            continue;
        }
        lineOpen = true;
        const TUtf8Char character = DecodeUtf8Char(utf8Text.substr(pos));
        // Length 0 marks a byte that does not start a valid UTF-8 character. Stepping over that
        // single byte makes progress and resumes decoding at the next byte, while the bad byte
        // itself is written as '?'.
        pos += character.Length == 0 ? 1 : character.Length; // a malformed byte alone
        // The decoded code is read only when decoding succeeded; a malformed byte always falls
        // through to the '?' branch.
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
    // Only a last line with no break after it gets a closing CR LF. Text that ends with a break
    // gets no extra empty line, and empty input gives empty bytes.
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
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.Bytes.data());
    result.Saved = WriteFileAtomically(path, std::span(bytes, text.Bytes.size()));
    if (!result.Saved) {
        // Error is set only when the write fails; a successful save leaves it empty.
        result.Error = SaveFailureReason(nullptr);
    }
    return result;
}

std::string PathWithDefaultExtension(const std::string& path, const std::string& extension) {
    const std::filesystem::path p(path);
    // Names that already have an extension, and paths without a file name, are returned unchanged.
    // For example, "prog" with "NC" gives "prog.NC", while "prog.txt" stays "prog.txt".
    if (p.has_extension() || !p.has_filename()) {
        return path;
    }
    return path + "." + extension;
}

} // namespace kyr5
