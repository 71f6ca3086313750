/*
 * Tests the text codec that language files go through. DecodeTextFile picks the encoding by its
 * byte-order mark and otherwise reads UTF-8; DecodeUtf16Le and EncodeUtf16Le convert between
 * UTF-16 LE and UTF-8; DecodeUtf8Char reads one character at a time. The cases expect malformed
 * input to become U+FFFD so the output stays valid UTF-8, and one test compares every scalar value
 * against glibc's iconv converters.
 */
#include "Lang/TextEncoding.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <string>

namespace kyr5 {
namespace {

using namespace std::string_literals;

// The UTF-8 form of U+FFFD, the replacement character.
const std::string kReplacement = "\xEF\xBF\xBD";

struct TDecodeCase {
    const char* Name;
    std::string Bytes;
    std::string Expected;
};

TEST(TextEncoding, DecodesByTheByteOrderMarkAndNeverYieldsInvalidUtf8) {
    const std::string replacement = kReplacement;
    // In UTF-16 an odd final byte is dropped and a lone surrogate gives one replacement. In UTF-8
    // every byte that starts no valid sequence gives one, so an overlong pair gives two, an
    // encoded surrogate three and a value beyond U+10FFFF four.
    const TDecodeCase cases[] = {
        {"UTF-16 LE", "\xFF\xFE\x41\x00\xE4\x00"s, "A\u00E4"},
        {"UTF-16 BE", "\xFE\xFF\x00\x41\x00\xE4"s, "A\u00E4"},
        {"UTF-8 with mark", "\xEF\xBB\xBF\x41\xC3\xA4"s, "A\u00E4"},
        {"UTF-8 without mark", "\x41\xC3\xA4"s, "A\u00E4"},
        {"empty", ""s, ""},
        {"UTF-16 pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\U0001F600"},
        {"UTF-16 odd last byte", "\xFF\xFE\x41\x00\x42"s, "A"},
        {"UTF-16 lone high surrogate at end", "\xFF\xFE\x41\x00\x3D\xD8"s, "A" + replacement},
        {"UTF-16 lone low surrogate", "\xFF\xFE\x00\xDE\x41\x00"s, replacement + "A"},
        {"UTF-8 invalid byte",
         "A\xFF"
         "B"s,
         "A" + replacement + "B"},
        {"UTF-8 cut sequence", "A\xC3"s, "A" + replacement},
        {"UTF-8 overlong", "\xC0\xAF"s, replacement + replacement},
        {"UTF-8 surrogate", "\xED\xA0\x80"s, replacement + replacement + replacement},
        {"UTF-8 beyond U+10FFFF", "\xF4\x90\x80\x80"s,
         replacement + replacement + replacement + replacement},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeTextFile(c.Bytes), c.Expected) << c.Name;
    }
}

TEST(TextEncoding, Utf16RoundTrip) {
    const std::string text = "\u00B5m \u03BCrad \u00B0C \U0001F600 Ger\u00E4t=1\r\n";
    const std::string bytes = EncodeUtf16Le(text, true);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(bytes.size(), 2 + 2 * 23u); // the emoji takes two code units
    EXPECT_EQ(DecodeTextFile(bytes), text);
}

// text in the encoding "to", converted from UTF-32 LE by glibc.
std::string Iconv(const std::string& utf32, const char* to) {
    // iconv_open reports failure as (iconv_t)-1, not as a null handle.
    const iconv_t cd = iconv_open(to, "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv has no " << to;
        return {};
    }
    std::string out(utf32.size(), '\0'); // UTF-8 and UTF-16 take at most four bytes a character
    // iconv advances in and inLeft as it consumes input, and outPtr and outLeft as it writes.
    char* in = const_cast<char*>(utf32.data());
    std::size_t inLeft = utf32.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        ADD_FAILURE() << "iconv to " << to << " stopped with " << inLeft << " bytes left";
    }
    iconv_close(cd);
    // outLeft is the room iconv left unused, so shrinking by it keeps only the bytes it wrote.
    out.resize(out.size() - outLeft);
    return out;
}

// Every Unicode scalar value, against glibc's converters: encoding, decoding and the
// character-by-character reading agree with them.
TEST(TextEncoding, EveryScalarValueAgreesWithIconv) {
    std::string utf32;
    std::u32string codes;
    // Starts at 1, so NUL is left out, and skips the surrogate range, which holds no scalar
    // values. Each code is appended as four little-endian bytes.
    for (char32_t code = 1; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            continue;
        }
        codes.push_back(code);
        for (int shift = 0; shift < 32; shift += 8) {
            utf32 += static_cast<char>((code >> shift) & 0xFF);
        }
    }
    const std::string utf8 = Iconv(utf32, "UTF-8");
    const std::string utf16 = Iconv(utf32, "UTF-16LE");
    ASSERT_FALSE(utf8.empty());
    ASSERT_FALSE(utf16.empty());
    // EXPECT_TRUE with == reports only the result, so a mismatch does not print the whole
    // multi-megabyte strings.
    EXPECT_TRUE(EncodeUtf16Le(utf8, false) == utf16);
    EXPECT_TRUE(DecodeUtf16Le(utf16) == utf8);
    EXPECT_TRUE(DecodeTextFile("\xFF\xFE"s + utf16) == utf8);

    // Reads the UTF-8 one character at a time against the list of codes, stopping at the first
    // mismatch so it is reported once.
    std::string_view rest = utf8;
    std::size_t mismatches = 0;
    for (const char32_t code : codes) {
        const TUtf8Char c = DecodeUtf8Char(rest);
        if (c.Length == 0 || c.Code != code) {
            ++mismatches;
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(code);
            break;
        }
        rest.remove_prefix(c.Length);
    }
    EXPECT_EQ(mismatches, 0u);
    // An empty rest shows that no bytes trail the last expected character.
    EXPECT_TRUE(rest.empty());
}

// Without a byte-order mark the bytes are UTF-16 LE throughout; malformed UTF-8 is written
// as one U+FFFD per byte that starts no valid sequence, exactly as the files are read.
TEST(TextEncoding, Utf16LeWithoutMarkAndMalformedUtf8) {
    // Unlike DecodeTextFile, DecodeUtf16Le gives the mark no special meaning, so it decodes to
    // U+FEFF in front of the text.
    EXPECT_EQ(DecodeUtf16Le("\xFF\xFE\x41\x00"s), "\uFEFFA");
    EXPECT_EQ(DecodeUtf16Le("\x41\x00\x42"s), "A");
    EXPECT_EQ(DecodeUtf16Le("\x00\xDC\x41\x00"s), kReplacement + "A");
    EXPECT_EQ(DecodeUtf16Le(""), "");
    const std::string malformed[] = {"A\xFF"
                                     "B"s,
                                     "A\xE2\x82"s,
                                     "\xC0\xAF"s,
                                     "\xED\xA0\x80"s,
                                     "\xF4\x90\x80\x80"s,
                                     "\x80\x80"s};
    for (const std::string& text : malformed) {
        // Encoding malformed UTF-8 to UTF-16 and decoding it back must give the same text as
        // DecodeTextFile reading the original bytes.
        EXPECT_EQ(DecodeUtf16Le(EncodeUtf16Le(text, false)), DecodeTextFile(text)) << text;
    }
    // The cut sequence E2 82 becomes two U+FFFD code units, one per byte, each stored
    // little-endian as FD FF.
    EXPECT_EQ(EncodeUtf16Le("A\xE2\x82"s, false), "A\x00\xFD\xFF\xFD\xFF"s);
    EXPECT_EQ(DecodeUtf8Char("").Length, 0u);
    // An incomplete sequence reports length 0, just as empty input does.
    EXPECT_EQ(DecodeUtf8Char("\xE2\x82"s).Length, 0u);
    EXPECT_EQ(DecodeUtf8Char("\xE2\x82\xAC!"s).Length, 3u);
    EXPECT_EQ(DecodeUtf8Char("\xE2\x82\xAC!"s).Code, U'\u20AC');
}

} // namespace
} // namespace kyr5
