#pragma once

#include <string>
#include <string_view>

namespace kyr5 {

// UTF-8 <-> UTF-16 text; malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view Text);
std::string Utf16ToUtf8(std::u16string_view Text);

} // namespace kyr5
