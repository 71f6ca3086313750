#include "Lang/IniFile.h"

#include <gtest/gtest.h>
#include <string>

#include "Lang/LangTestSupport.h"
#include "Lang/TextEncoding.h"

namespace kyr5 {
namespace {

using namespace std::string_literals;

struct TDecodeCase {
    const char* Name;
    std::string Bytes;
    std::string Expected;
};

TEST(TextEncoding, DecodesByTheByteOrderMarkAndNeverYieldsInvalidUtf8) {
    const std::string replacement = "\xEF\xBF\xBD";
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

TEST(IniFile, ReadsSectionsKeysAndTheTextAfterTheFirstEquals) {
    const TIniFile file = TIniFile::FromBytes("orphan=ignored\r\n"
                                              "; a comment\r\n"
                                              "[ID]\r\n"
                                              "LangId=de\n"
                                              "  [ Strings ]  \r"
                                              "Formula=a=b+c\r\n"
                                              "  Spaced  =  kept leading blanks  \r\n"
                                              "NoEquals\r\n"
                                              "=no key\r\n"
                                              "Empty=\r\n"
                                              "Twice=first\r\n"
                                              "twice=second\r\n"
                                              "[id]\r\n"
                                              "LangName=Deutsch");
    EXPECT_FALSE(file.SectionExists("orphan"));
    EXPECT_TRUE(file.SectionExists("strings"));
    EXPECT_EQ(file.ReadString("id", "langid"), "de");
    EXPECT_EQ(file.ReadString("ID", "LangName"), "Deutsch"); // a repeated section continues
    EXPECT_EQ(file.ReadString("Strings", "Formula"), "a=b+c");
    EXPECT_EQ(file.ReadString("Strings", "Spaced"), "  kept leading blanks");
    EXPECT_EQ(file.ReadString("Strings", "Empty"), "");
    EXPECT_EQ(file.ReadString("Strings", "TWICE"), "first");
    EXPECT_FALSE(file.ReadString("Strings", "NoEquals").has_value());
    EXPECT_FALSE(file.ReadString("Missing", "LangId").has_value());
    const auto& entries = file.Entries("Strings");
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[3].Key, "Twice");
    EXPECT_EQ(entries[4].Key, "twice");
    EXPECT_TRUE(file.Entries("Missing").empty());
}

TEST(IniFile, FromFileFailsOnlyWhenNothingCanBeRead) {
    test::TTempFolder folder;
    EXPECT_FALSE(TIniFile::FromFile(folder.Path() / "missing.lng").has_value());
    EXPECT_FALSE(TIniFile::FromFile(folder.Path()).has_value());
    test::WriteLanguageFile(folder.Path() / "a.lng", "[ID]\r\nLangId=fr\r\n");
    const auto file = TIniFile::FromFile(folder.Path() / "a.lng");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->ReadString("ID", "LangId"), "fr");
}

TEST(IniFile, ATruncatedUtf16FileKeepsEveryCompleteLine) {
    // Cut the file after every byte: each line wholly before the cut is read as written.
    const std::string lines[] = {"[Strings]", "First=Erste", "Second=Zweite \u00C4nderung",
                                 "Third=Dritte"};
    std::string text;
    for (const auto& line : lines) {
        text += line + "\r\n";
    }
    const std::string bytes = EncodeUtf16Le(text, true);
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        const TIniFile file = TIniFile::FromBytes(std::string_view(bytes).substr(0, size));
        std::size_t complete = 2; // the mark
        for (std::size_t i = 1; i < std::size(lines); ++i) {
            complete += EncodeUtf16Le(lines[i - 1] + "\r\n", false).size();
            const std::string line = lines[i];
            const auto equals = line.find('=');
            if (size >= complete + EncodeUtf16Le(line, false).size()) {
                EXPECT_EQ(file.ReadString("Strings", line.substr(0, equals)),
                          line.substr(equals + 1))
                    << "cut after " << size << " bytes";
            }
        }
    }
}

} // namespace
} // namespace kyr5
