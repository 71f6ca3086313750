#pragma once

#include <string>
#include <string_view>

namespace kyr5 {

// The text of a file as UTF-8. A UTF-16 byte-order mark (little or big endian) selects
// UTF-16; a UTF-8 mark is dropped; anything else is read as UTF-8. Whatever cannot be
// decoded (an unpaired surrogate, an invalid UTF-8 sequence) becomes U+FFFD and an odd
// last byte of UTF-16 text is dropped, so the result is always valid UTF-8.
std::string DecodeTextFile(std::string_view bytes);

// UTF-8 text as UTF-16 little endian, with a leading byte-order mark when asked.
std::string EncodeUtf16Le(std::string_view utf8, bool withByteOrderMark);

} // namespace kyr5
