// Program files: ASCII text with CR LF, saved by replacing the target whole.
#include "CNC/GCodeFile.h"

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>

#include "Support/FileContents.h"
#include "Support/FileSizeLimit.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

namespace fs = std::filesystem;

// A bare LF, a bare CR and a CR LF each become one CR LF. A last line without a break gets one, a
// final break is not doubled, and empty text stays empty.
TEST(GCodeFileText, LinesEndWithCrLf) {
    const struct {
        const char* Text;
        const char* Bytes;
    } cases[] = {
        {"", ""},
        {"M30", "M30\r\n"},
        {"%\nM30\n%", "%\r\nM30\r\n%\r\n"},
        {"%\nM30\n%\n", "%\r\nM30\r\n%\r\n"},       // a final break ends the last line
        {"%\r\nM30\r\n%\r\n", "%\r\nM30\r\n%\r\n"}, // CR LF stays one break
        {"%\rM30\r%", "%\r\nM30\r\n%\r\n"},
        {"G90\n\nM30", "G90\r\n\r\nM30\r\n"}, // an empty line is kept
        {"\n", "\r\n"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"X1\tY2", "X1\tY2\r\n"},
    };
    for (const auto& c : cases) {
        const TGCodeFileText text = EncodeGCodeFileText(c.Text);
        EXPECT_EQ(text.Bytes, c.Bytes) << testing::PrintToString(std::string(c.Text));
        // Plain ASCII input is neither transliterated nor replaced.
        EXPECT_EQ(text.Transliterated + text.Replaced, 0);
    }
}

TEST(GCodeFileText, PolishCommentIsWrittenInAscii) {
    const TGCodeFileText text = EncodeGCodeFileText("#3 = 1;ŚRODEK OKRĘGU-X\n");
    EXPECT_EQ(text.Bytes, "#3 = 1;SRODEK OKREGU-X\r\n");
    // Each changed character counts once, here the two accented capitals.
    EXPECT_EQ(text.Transliterated, 2);
    EXPECT_EQ(text.Replaced, 0);
    EXPECT_EQ(EncodeGCodeFileText("ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż").Bytes, "ACELNOSZZ acelnoszz\r\n");
}

// Transliterated counts characters given an ASCII spelling, even a spelling of two letters.
// Replaced counts question marks: one per bad byte of an invalid sequence, but one for a whole
// valid character that has no spelling.
TEST(GCodeFileText, OtherCharactersBecomeQuestionMarks) {
    const struct {
        const char* Text;
        const char* Bytes;
        int Transliterated;
        int Replaced;
    } cases[] = {
        {"(25 µm, 90°, 5 €)", "(25 ?m, 90?, 5 ?)\r\n", 0, 3},
        {"(Straße \xC3\xB7 2)", "(Strasse ? 2)\r\n", 1, 1},
        {"(a\xC2\xA0"
         "b \xE2\x80\x93 c)",
         "(a b - c)\r\n", 2, 0},
        {"(\xF0\x9F\x94\xA7)", "(?)\r\n", 0, 1}, // a four-byte character
        {"(\xFF)", "(?)\r\n", 0, 1},             // not UTF-8
        {"(\xC5)", "(?)\r\n", 0, 1},             // cut sequence
        {"(\xC0\xAF)",
         "(?"
         "?)\r\n",
         0, 2}, // overlong '/'
        {"(\xE0\x80\xAF)",
         "(?"
         "?"
         "?)\r\n",
         0, 3}, // overlong '/'
        {"(\xED\xA0\x80)",
         "(?"
         "?"
         "?)\r\n",
         0, 3},                      // a surrogate
        {"\xC5\x9A", "S\r\n", 1, 0}, // at the very end
    };
    for (const auto& c : cases) {
        const TGCodeFileText text = EncodeGCodeFileText(c.Text);
        EXPECT_EQ(text.Bytes, c.Bytes) << c.Text;
        EXPECT_EQ(text.Transliterated, c.Transliterated) << c.Text;
        EXPECT_EQ(text.Replaced, c.Replaced) << c.Text;
    }
}

// Latin letters U+00C0 ... U+017F become what glibc's iconv transliterates them to in the
// C.UTF-8 locale, except the division sign (glibc: "/", the block-delete character).
TEST(GCodeFileText, LatinLettersAsGlibcTransliteratesThem) {
    // The reference is glibc itself, not a fixed table, so without the locale there is nothing to
    // compare against and the test is skipped instead of failing.
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0)) {
        GTEST_SKIP() << "the C.UTF-8 locale is not installed";
    }
    // glibc's transliteration follows the thread's LC_CTYPE, so the locale is switched for this
    // thread only, then restored and freed after the loop.
    const locale_t previous = uselocale(utf8);
    const iconv_t cd = iconv_open("ASCII//TRANSLIT", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int compared = 0;
    for (char32_t c = 0xC0; c <= 0x17F; ++c) {
        if (c == 0xF7) {
            continue;
        }
        // Builds the two-byte UTF-8 form of c: U+00C0 gives 0xC3 0x80 and U+017F gives 0xC5 0xBF.
        // Only these two bytes go to both iconv and the encoder.
        char in[3] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0};
        char out[16] = {};
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 2;
        // One byte of out is held back so the zeroed buffer stays terminated for std::string(out).
        std::size_t outLeft = sizeof out - 1;
        // Resets the conversion state so nothing from the previous character carries over.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            continue; // glibc has nothing for it either
        }
        EXPECT_EQ(EncodeGCodeFileText(std::string(in, 2)).Bytes, std::string(out) + "\r\n")
            << "U+" << std::hex << static_cast<unsigned>(c);
        ++compared;
    }
    iconv_close(cd);
    uselocale(previous);
    freelocale(utf8);
    // Of the 191 code points tried, more than 180 must have had a glibc spelling, so the loop
    // cannot pass by skipping nearly everything.
    EXPECT_GT(compared, 180);
    // The skipped code point is checked on its own: it is replaced, not given glibc's spelling.
    EXPECT_EQ(EncodeGCodeFileText("\xC3\xB7").Bytes, "?\r\n");
}

class GCodeFileSave : public testing::Test {
protected:
    // Counts what the save leaves in the test's own folder; a temporary file left behind would add
    // an entry.
    std::size_t EntriesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(FFolder), {}));
    }

    const test::TTempFolder FTemp{"kyr5-cnc"};
    const fs::path FFolder = FTemp.Path();
};

TEST_F(GCodeFileSave, WritesTheEncodedProgram) {
    const fs::path target = FFolder / "circle.NC";
    const TGCodeSaveResult result = SaveGCodeFile(target.string(), "O8000\n#3 = 1;ŚRODEK\nM30");
    ASSERT_TRUE(result.Saved) << result.Error;
    EXPECT_EQ(result.Transliterated, 1);
    EXPECT_EQ(test::ReadFile(target), "O8000\r\n#3 = 1;SRODEK\r\nM30\r\n");
    EXPECT_EQ(EntriesInFolder(), 1u); // no temporary file left behind
}

TEST_F(GCodeFileSave, ReplacesAnExistingFileWhole) {
    const fs::path target = FFolder / "prog.arc";
    // The old file is longer than the new program, so the exact read-back shows that no tail of it
    // survives.
    std::ofstream(target, std::ios::binary) << std::string(10000, 'x');
    ASSERT_TRUE(SaveGCodeFile(target.string(), "%MPF 1000\nN10 M30").Saved);
    EXPECT_EQ(test::ReadFile(target), "%MPF 1000\r\nN10 M30\r\n");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(GCodeFileSave, FailureLeavesTheTargetAndNoTemporaryFile) {
    // The parent folder does not exist, so the save fails and reports a message.
    const fs::path missing = FFolder / "no such folder" / "prog.txt";
    TGCodeSaveResult result = SaveGCodeFile(missing.string(), "M30");
    EXPECT_FALSE(result.Saved);
    EXPECT_NE(result.Error, "");

    // A folder in the way of the target: the rename fails and the folder stays as it was.
    const fs::path inTheWay = FFolder / "prog.txt";
    fs::create_directory(inTheWay);
    std::ofstream(inTheWay / "keep", std::ios::binary) << "keep";
    result = SaveGCodeFile(inTheWay.string(), "M30");
    EXPECT_FALSE(result.Saved);
    EXPECT_NE(result.Error, "");
    EXPECT_EQ(test::ReadFile(inTheWay / "keep"), "keep");
    // The only entry is the folder itself.
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// A full disk: the save says so and the previous program stays as it was.
TEST_F(GCodeFileSave, AFullDiskKeepsThePreviousProgram) {
    const fs::path target = FFolder / "prog.NC";
    ASSERT_TRUE(SaveGCodeFile(target.string(), "O1000\nM30").Saved);
    TGCodeSaveResult result;
    {
        // The limit is held only inside this block, so the read-back below runs without it. The
        // 20000-byte program is larger than the 4096 given.
        const test::TFileSizeLimit full(4096);
        ASSERT_TRUE(full.Active());
        result = SaveGCodeFile(target.string(), std::string(20000, 'G'));
    }
    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(result.Error, "The disk is full. The previous file is unchanged; free some space or "
                            "choose another place.");
    EXPECT_EQ(test::ReadFile(target), "O1000\r\nM30\r\n");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST(GCodeFilePath, DefaultExtensionOnlyWhenNoneTyped) {
    const struct {
        const char* Path;
        const char* Result;
    } cases[] = {
        {"/tmp/prog", "/tmp/prog.txt"},
        {"/tmp/prog.txt", "/tmp/prog.txt"},
        {"/tmp/prog.NC", "/tmp/prog.NC"},
        {"/tmp/v1.2/prog", "/tmp/v1.2/prog.txt"},
        {"prog", "prog.txt"},
        {"/tmp/", "/tmp/"},
    };
    for (const auto& c : cases) {
        // An extension is added only when the last component has none. The dot in a folder name
        // does not count, and a path ending in a separator is returned as it is.
        EXPECT_EQ(PathWithDefaultExtension(c.Path, "txt"), c.Result);
    }
}

} // namespace
} // namespace kyr5
