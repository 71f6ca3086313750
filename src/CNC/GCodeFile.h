#pragma once

#include <string>
#include <string_view>

namespace kyr5 {

// The bytes of a saved program. Machine controllers read programs in the ISO/ASCII code
// (7 bits; on a serial link the eighth bit is the parity bit), so a program file is plain
// ASCII with CR LF after every line. Latin letters with diacritics (the Polish comment
// "ŚRODEK OKRĘGU-X" of the circular program, or what the user typed) are written as their
// base letters ("SRODEK OKREGU-X"); any other character outside ASCII, and any byte that is
// not UTF-8, is written as '?'. The counts let the window tell the user.
struct TGCodeFileText {
    std::string Bytes;
    int Transliterated = 0;
    int Replaced = 0;
};

// Encodes UTF-8 text (lines separated by LF, CR LF or CR; a final line break ends the last
// line rather than starting an empty one).
TGCodeFileText EncodeGCodeFileText(std::string_view utf8Text);

struct TGCodeSaveResult {
    bool Saved = false;
    int Transliterated = 0;
    int Replaced = 0;
    std::string Error; // why saving failed, for the log
};

// Saves the program text to path: written to a temporary file beside it, flushed to disk and
// renamed over the target, so the target is either the old file or the complete new one.
TGCodeSaveResult SaveGCodeFile(const std::string& path, std::string_view utf8Text);

// path with "." and extension appended when its file name has no extension (what a save
// dialog's default extension does).
std::string PathWithDefaultExtension(const std::string& path, const std::string& extension);

} // namespace kyr5
