/*
 * Tests TAVRFileParser on Intel HEX text. Records with contiguous addresses merge into one block,
 * while a gap or an extended linear address starts a new one. A damaged file is refused as a
 * whole, with a 1-based line number and a reason, and no partial state is left behind. The tests
 * also cover extension checks and a byte-for-byte comparison with files produced by objcopy.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Device/Service/AVRFileParser.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

namespace fs = std::filesystem;

// Two 16-byte data records at 0x0000 and 0x0010, valid checksums.
const char* const kTwoRecords = ":10000000000102030405060708090A0B0C0D0E0F78\n"
                                ":10001000101112131415161718191A1B1C1D1E1F68\n"
                                ":00000001FF\n";

// The two 16-byte records touch at 0x10, so they form one 32-byte block whose byte i equals i.
TEST(AVRFileParser, ContinuousRecordsFormOneBlock) {
    TAVRFileParser parser;
    ASSERT_TRUE(parser.InitFromText(kTwoRecords));
    ASSERT_EQ(parser.Blocks().size(), 1U);
    EXPECT_EQ(parser.Blocks()[0].address, 0U);
    ASSERT_EQ(parser.Blocks()[0].Data.size(), 32U);
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ(parser.Blocks()[0].Data[i], i);
    EXPECT_EQ(parser.GetDataCount(), 32U);
}

TEST(AVRFileParser, ExtendedAddressAndGapsOpenBlocks) {
    // 2 bytes at 0x0100, 1 byte at 0x0200 (gap), then 0x10000 + 0x0000 after a type-4 record,
    // with CRLF line ends and lower-case digits.
    const std::string text = ":02010000AABB98\r\n"
                             ":01020000CC31\r\n"
                             ":020000040001f9\r\n"
                             ":02000000DDEE33\r\n"
                             ":00000001ff\r\n";
    TAVRFileParser parser;
    ASSERT_TRUE(parser.InitFromText(text));
    // The gap between 0x101 and 0x200 and the type-4 record each open a block, giving three blocks
    // with 2 + 1 + 2 = 5 bytes.
    ASSERT_EQ(parser.Blocks().size(), 3U);
    EXPECT_EQ(parser.Blocks()[0].address, 0x100U);
    EXPECT_EQ(parser.Blocks()[0].Data, (std::vector<std::uint8_t>{0xAA, 0xBB}));
    EXPECT_EQ(parser.Blocks()[1].address, 0x200U);
    EXPECT_EQ(parser.Blocks()[2].address, 0x10000U);
    EXPECT_EQ(parser.Blocks()[2].Data, (std::vector<std::uint8_t>{0xDD, 0xEE}));
    EXPECT_EQ(parser.GetDataCount(), 5U);
}

TEST(AVRFileParser, DamagedFilesAreRefusedWholeNamingTheFirstBadLine) {
    const std::string good = ":02010000AABB98\n";
    struct TCase {
        const char* Name;
        std::string Text;
        // A line of 0 marks a fault of the whole file rather than of one line.
        std::size_t Line;
        std::string Reason;
    };
    const TCase cases[] = {
        {"line without colon", good + "02010000AABB98\n", 2, "does not start with ':'"},
        {"bad checksum", good + ":02010200AABB97\n", 2, "checksum mismatch"},
        {"flipped data digit", ":02010000AABC98\n", 1, "checksum mismatch"},
        {"short line", ":0201\n", 1, "is not a whole record"},
        {"blank lines are counted", "\n\r\n:0201\n", 3, "is not a whole record"},
        {"byte count larger than line", ":05010000AABB95\n", 1,
         "byte count does not match the record length"},
        {"non-hex digit", ":02010000AAGB98\n", 1, "holds a character that is not hexadecimal"},
        {"unknown record type", ":00000006FA\n", 1, "unknown record type 6"},
        {"linear address of wrong size", ":0100000401FA\n", 1,
         "extended linear address record must hold 2 bytes"},
        {"segment address of wrong size", good + ":0100000201FC\n", 2,
         "extended segment address record must hold 2 bytes"},
        {"start address of wrong size", ":020000050102F6\n", 1,
         "start linear address record must hold 4 bytes"},
        {"end record with data", good + ":01000001AA54\n", 2,
         "end-of-file record must hold 0 bytes"},
        {"only an end record", ":00000001FF\n", 0, "no data to program"},
        {"empty file", "", 0, "no data to program"},
    };
    // A new parser for each case keeps one failure from masking another.
    for (const TCase& c : cases) {
        TAVRFileParser parser;
        const TParseResult result = parser.InitFromText(c.Text);
        EXPECT_FALSE(result) << c.Name;
        EXPECT_EQ(result.Line, c.Line) << c.Name;
        EXPECT_EQ(result.Reason, c.Reason) << c.Name;
        // A refused file must leave no blocks, no data count and no record count.
        EXPECT_TRUE(parser.Blocks().empty()) << c.Name;
        EXPECT_EQ(parser.GetDataCount(), 0U) << c.Name;
        EXPECT_EQ(parser.RecordCount(), 0U) << c.Name;
    }
}

// Text after the end-of-file record is never parsed, so "not a record" causes no failure and the
// count stays 3.
TEST(AVRFileParser, CountsRecordsUpToTheEndRecord) {
    TAVRFileParser parser;
    ASSERT_TRUE(parser.InitFromText(std::string(kTwoRecords) + "\nnot a record\n"));
    EXPECT_EQ(parser.RecordCount(), 3U);
    // A second parse starts afresh.
    ASSERT_TRUE(parser.InitFromText(":02010000AABB98\n"));
    EXPECT_EQ(parser.RecordCount(), 1U);
}

TEST(AVRFileParser, InitRefusesForeignExtensionsAndMissingFiles) {
    TAVRFileParser parser;
    // The extension is checked before the file is opened, so .bin fails with the extension message
    // and never reaches the open.
    EXPECT_EQ(parser.Init("fw.bin").Message(), "is not a firmware file (.hex, .hex2)");
    EXPECT_EQ(parser.Init("/nonexistent/fw.hex").Message(), "cannot be opened");
}

TEST(AVRFileParser, ExtensionsOfBothProcessors) {
    TAVRFileParser parser;
    // Only lower-case .hex and .hex2 are accepted; .HEX, .hex3 and a name with no extension fail.
    EXPECT_TRUE(parser.CheckFileExt("a/fw.hex"));
    EXPECT_TRUE(parser.CheckFileExt("fw.hex2"));
    EXPECT_FALSE(parser.CheckFileExt("fw.HEX"));
    EXPECT_FALSE(parser.CheckFileExt("fw.bin"));
    EXPECT_FALSE(parser.CheckFileExt("fw"));
    EXPECT_FALSE(parser.CheckFileExt("fw.hex3"));
}

// The file is read whole in binary mode, so no bytes are changed or dropped on the way in.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Files made by binutils' objcopy parse to exactly the bytes of the binary it converted;
// sizes reach past 64 KiB so the extended linear address records are exercised.
TEST(AVRFileParser, MatchesObjcopyOutput) {
    // The test is skipped when objcopy cannot be run from the shell.
    if (std::system("objcopy --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "objcopy not available";
    const test::TTempFolder folder("kyr5-hex");
    const fs::path& dir = folder.Path();
    // The fixed seed makes the random images the same on every run.
    std::mt19937 random(12345);
    for (const std::size_t size : {1UL, 17UL, 4096UL, 70000UL, 140001UL}) {
        std::vector<std::uint8_t> binary(size);
        for (std::uint8_t& byte : binary)
            byte = static_cast<std::uint8_t>(random());
        const fs::path bin = dir / "image.bin";
        const fs::path hex = dir / "image.hex";
        std::ofstream(bin, std::ios::binary)
            .write(reinterpret_cast<const char*>(binary.data()), static_cast<long>(size));
        // --change-addresses 0x1000 moves the image, so its one block must start at 0x1000.
        const std::string command = "objcopy -I binary -O ihex --change-addresses 0x1000 '" +
                                    bin.string() + "' '" + hex.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        TAVRFileParser parser;
        ASSERT_TRUE(parser.Init(hex)) << size;
        // Even past 64 KiB, where extended address records split the file, the image must come
        // back as one contiguous block.
        ASSERT_EQ(parser.Blocks().size(), 1U) << size;
        EXPECT_EQ(parser.Blocks()[0].address, 0x1000U);
        EXPECT_EQ(parser.Blocks()[0].Data, binary) << size;
        // This checks that the binary image was written in full before conversion.
        EXPECT_EQ(ReadAll(bin).size(), size);
    }
}

} // namespace
} // namespace kyr5
