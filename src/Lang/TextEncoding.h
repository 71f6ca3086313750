#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kyr5 {

// The program's one UTF-8/UTF-16 codec. Text is held as UTF-8 inside; UTF-16 is what the
// language files and the strings of the measurement container hold on disk.

// The text of a file as UTF-8. A UTF-16 byte-order mark (little or big endian) selects
// UTF-16; a UTF-8 mark is dropped; anything else is read as UTF-8. Whatever cannot be
// decoded (an unpaired surrogate, an invalid UTF-8 sequence) becomes U+FFFD and an odd
// last byte of UTF-16 text is dropped, so the result is always valid UTF-8.
std::string DecodeTextFile(std::string_view bytes);

// UTF-8 text as UTF-16 little endian, with a leading byte-order mark when asked. Each
// byte that starts no valid UTF-8 sequence is written as U+FFFD.
std::string EncodeUtf16Le(std::string_view utf8, bool withByteOrderMark);

// UTF-16 little endian without a byte-order mark as UTF-8, replaced and cut as
// DecodeTextFile does.
std::string DecodeUtf16Le(std::string_view bytes);

// One UTF-8 sequence at the start of text: its length in bytes and its code point. Length
// is 0 when the bytes there start no valid sequence (a stray or cut sequence, an overlong
// form, a surrogate, beyond U+10FFFF) or text is empty; the caller then skips one byte.
struct TUtf8Char {
    std::size_t Length = 0;
    char32_t Code = 0;
};
TUtf8Char DecodeUtf8Char(std::string_view text);

} // namespace kyr5
