/*
 * Converts between UTF-8 and UTF-16 one code point at a time. UTF-8 input is decoded to code
 * points and written as single units or surrogate pairs. UTF-16 input is joined from pairs and
 * encoded to one to four UTF-8 bytes. U+FFFD stands in for anything invalid.
 */
#include "Files/Utf16.h"

namespace kyr5 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at Pos and advances Pos past it.
char32_t DecodeUtf8(std::string_view Text, std::size_t& Pos) {
    // The lead byte is consumed first, so an invalid lead costs one byte and yields one U+FFFD.
    const auto Lead = static_cast<unsigned char>(Text[Pos++]);
    if (Lead < 0x80)
        return Lead;
    int Extra = 0;
    char32_t Code = 0;
    char32_t Minimum = 0;
    if ((Lead & 0xE0) == 0xC0) {
        Extra = 1, Code = Lead & 0x1F, Minimum = 0x80;
    } else if ((Lead & 0xF0) == 0xE0) {
        Extra = 2, Code = Lead & 0x0F, Minimum = 0x800;
    } else if ((Lead & 0xF8) == 0xF0) {
        Extra = 3, Code = Lead & 0x07, Minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < Extra; ++i) {
        // A missing or wrong continuation byte is not consumed, so the next decode starts on it.
        if (Pos >= Text.size() || (static_cast<unsigned char>(Text[Pos]) & 0xC0) != 0x80)
            return kReplacement;
        Code = (Code << 6) | (static_cast<unsigned char>(Text[Pos++]) & 0x3F);
    }
    // Rejects overlong forms, e.g. C0 80 decodes to 0, which is below the minimum 0x80. Also
    // rejects surrogate values and anything past U+10FFFF.
    if (Code < Minimum || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
        return kReplacement;
    return Code;
}

void EncodeUtf8(char32_t Code, std::string& Out) {
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view Text) {
    std::u16string Out;
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        const char32_t Code = DecodeUtf8(Text, Pos);
        // For example, U+1F600: 0x1F600 - 0x10000 = 0xF600, which gives the high unit 0xD800 +
        // 0x3D = 0xD83D and the low unit 0xDC00 + 0x200 = 0xDE00.
        if (Code >= 0x10000) {
            Out += static_cast<char16_t>(0xD800 + ((Code - 0x10000) >> 10));
            Out += static_cast<char16_t>(0xDC00 + ((Code - 0x10000) & 0x3FF));
        } else {
            Out += static_cast<char16_t>(Code);
        }
    }
    return Out;
}

std::string Utf16ToUtf8(std::u16string_view Text) {
    std::string Out;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char32_t Code = Text[i];
        // A high surrogate joins only with a following low one; ++i then skips the consumed low
        // unit.
        if (Code >= 0xD800 && Code <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
            Text[i + 1] <= 0xDFFF) {
            Code = 0x10000 + ((Code - 0xD800) << 10) + (Text[++i] - 0xDC00);
        } else if (Code >= 0xD800 && Code <= 0xDFFF) {
            Code = kReplacement;
        }
        EncodeUtf8(Code, Out);
    }
    return Out;
}

} // namespace kyr5
