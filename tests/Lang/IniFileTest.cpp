/*
 * Checks the INI reader that language files go through. It covers how TIniFile::FromBytes splits
 * lines and sections, how ReadString and Entries look up keys, when FromFile gives no value, and
 * that a UTF-16 file cut at any byte still yields every line that arrived whole. Section and key
 * lookups ignore case, while Entries keeps each stored line in file order with its key as written.
 */
#include "Lang/IniFile.h"

#include <gtest/gtest.h>
#include <string>

#include "Lang/LangTestSupport.h"
#include "Lang/TextEncoding.h"

namespace kyr5 {
namespace {

TEST(IniFile, ReadsSectionsKeysAndTheTextAfterTheFirstEquals) {
    // The lines end in CRLF, LF or a lone CR. The key line before any section belongs to none, and
    // a bracketed name padded with blanks inside and out still names the section Strings.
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
    // Both Twice and twice are stored, but lookup ignores case and returns the first of them.
    EXPECT_EQ(file.ReadString("Strings", "TWICE"), "first");
    EXPECT_FALSE(file.ReadString("Strings", "NoEquals").has_value());
    EXPECT_FALSE(file.ReadString("Missing", "LangId").has_value());
    const auto& entries = file.Entries("Strings");
    // The five entries are Formula, Spaced, Empty, Twice and twice; the line without "=" and the
    // line with an empty key are not kept.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[3].Key, "Twice");
    EXPECT_EQ(entries[4].Key, "twice");
    EXPECT_TRUE(file.Entries("Missing").empty());
}

TEST(IniFile, FromFileFailsOnlyWhenNothingCanBeRead) {
    test::TTempFolder folder;
    EXPECT_FALSE(TIniFile::FromFile(folder.Path() / "missing.lng").has_value());
    // A folder cannot be read as a file, so it gives no value just as an absent file does.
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
    // size runs from 0 up to the full length inclusive, so every prefix is parsed, including the
    // empty one and cuts in the middle of a two-byte unit.
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        const TIniFile file = TIniFile::FromBytes(std::string_view(bytes).substr(0, size));
        std::size_t complete = 2; // the mark
        for (std::size_t i = 1; i < std::size(lines); ++i) {
            // Before line i is checked, complete is the byte offset where it starts: the mark plus
            // every earlier line with its CRLF. For example, First=Erste starts at 2 + 2 * 11 =
            // 24, since "[Strings]\r\n" has 11 characters.
            complete += EncodeUtf16Le(lines[i - 1] + "\r\n", false).size();
            const std::string line = lines[i];
            const auto equals = line.find('=');
            // Only the line's text must lie wholly before the cut; its CRLF may be cut off, and
            // the value must still read in full.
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
