/*
 * Converts between UTF-8 and UTF-16 and repairs broken text. DecodeTextFile picks a decoder by
 * byte-order mark; DecodeUtf16 turns code units into UTF-8 through AppendUtf8; ForEachCodePoint
 * walks UTF-8 through DecodeUtf8Char and substitutes U+FFFD for each byte that starts no valid
 * sequence. The UTF-8 path of DecodeTextFile and EncodeUtf16Le share that walk, so bad input is
 * replaced the same way in both directions.
 */
#include "Lang/TextEncoding.h"

#include <cstdint>

namespace kyr5 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Callers pass only values up to 0x10FFFF that are not surrogates, or kReplacement. Example:
// U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsSurrogate(char32_t code) {
    return code >= 0xD800 && code <= 0xDFFF;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    const auto unitAt = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<std::uint8_t>(bytes[i]);
        const auto b = static_cast<std::uint8_t>(bytes[i + 1]);
        // In little endian the bytes 0x41 0x00 give the unit 0x0041.
        return bigEndian ? (char32_t{a} << 8) | b : (char32_t{b} << 8) | a;
    };
    const std::size_t units = bytes.size() / 2; // an odd last byte is dropped
    std::string out;
    out.reserve(units);
    for (std::size_t u = 0; u < units; ++u) {
        const char32_t code = unitAt(2 * u);
        // A high surrogate joins the next unit only when that unit is a low surrogate. Example:
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF && u + 1 < units) {
            const char32_t low = unitAt(2 * (u + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                ++u;
                continue;
            }
        }
        // A lone low surrogate, or a high one with no low one after it, becomes U+FFFD. The
        // following unit is then decoded on its own.
        AppendUtf8(out, IsSurrogate(code) ? kReplacement : code);
    }
    return out;
}

} // namespace

TUtf8Char DecodeUtf8Char(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const auto lead = static_cast<std::uint8_t>(text[0]);
    TUtf8Char c;
    if (lead < 0x80) {
        return {1, lead};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        c = {2, char32_t{lead} & 0x1F};
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        c = {3, char32_t{lead} & 0x0F};
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        c = {4, char32_t{lead} & 0x07};
    } else {
        return {};
    }
    // A sequence cut off by the end of text is invalid as a whole, and the caller then skips just
    // its lead byte.
    if (text.size() < c.Length) {
        return {};
    }
    for (std::size_t i = 1; i < c.Length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return {};
        }
        c.Code = (c.Code << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0 with length 3 and is rejected here. F4 90 80 80 passes the lead check
    // but exceeds 0x10FFFF.
    const bool overlong = (c.Length == 3 && c.Code < 0x800) || (c.Length == 4 && c.Code < 0x10000);
    if (overlong || IsSurrogate(c.Code) || c.Code > 0x10FFFF) {
        return {};
    }
    return c;
}

namespace {

// Calls visit with every code point of the text, U+FFFD for each byte that starts no valid
// sequence.
template <typename TVisit> void ForEachCodePoint(std::string_view text, TVisit visit) {
    while (!text.empty()) {
        const TUtf8Char c = DecodeUtf8Char(text);
        // A cut sequence yields one replacement per byte. E2 82 at the end is too short for its
        // length 3, and 82 alone is no lead, so two U+FFFD are produced.
        visit(c.Length == 0 ? kReplacement : c.Code);
        text.remove_prefix(c.Length == 0 ? 1 : c.Length);
    }
}

} // namespace

std::string DecodeTextFile(std::string_view bytes) {
    // The UTF-16 mark is stripped before decoding, so it never shows up as a character in the
    // result.
    if (bytes.starts_with("\xFF\xFE")) {
        return DecodeUtf16(bytes.substr(2), false);
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return DecodeUtf16(bytes.substr(2), true);
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    std::string out;
    out.reserve(bytes.size());
    ForEachCodePoint(bytes, [&out](char32_t code) { AppendUtf8(out, code); });
    return out;
}

std::string DecodeUtf16Le(std::string_view bytes) {
    return DecodeUtf16(bytes, false);
}

std::string EncodeUtf16Le(std::string_view utf8, bool withByteOrderMark) {
    std::string out = withByteOrderMark ? std::string("\xFF\xFE", 2) : std::string();
    const auto appendUnit = [&out](char32_t unit) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>((unit >> 8) & 0xFF);
    };
    ForEachCodePoint(utf8, [&appendUnit](char32_t code) {
        // Above the BMP a surrogate pair is written. For 0x1F600, 0xF600 >> 10 = 0x3D gives D83D,
        // and 0xF600 & 0x3FF = 0x200 gives DE00.
        if (code >= 0x10000) {
            appendUnit(0xD800 + ((code - 0x10000) >> 10));
            appendUnit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            appendUnit(code);
        }
    });
    return out;
}

} // namespace kyr5
