/*
 * Tests ReadCsvTable, the parser for the semicolon table that the export writes. A round trip
 * through exportToMatLab must give back every series, with each coordinate identical bit for bit.
 * Hand-written variants must be accepted. A table of faulty inputs must each report the first bad
 * line, its reason, and how many points were already read. The last test checks how TParseResult
 * turns a fault into a message.
 */
#include "Files/CsvTable.h"

#include <bit>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <random>

#include "FakeSeriesOwner.h"
#include "Files/ImportExportDataController.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TFakeSeriesOwner;
using test::TTempFolder;

// Binary mode hands the parser the bytes as written, CR LF line ends included.
std::string ReadText(const std::filesystem::path& Path) {
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// The export is the reference: series of different lengths (short ones padded with empty
// cells) and awkward doubles read back bit for bit.
TEST(CsvTable, ReadsWhatTheExportWritesBitExact) {
    // The fixed seed gives the same doubles on every run.
    std::mt19937_64 Random(7);
    std::uniform_real_distribution<double> Any(-1e3, 1e3);
    TFakeSeriesOwner Source;
    // Lengths 5, 0, 12 and 1 make columns of different heights, including an empty series, so the
    // export must pad the shorter ones with empty cells.
    for (const std::size_t Count : {5UL, 0UL, 12UL, 1UL}) {
        TPointList Points;
        for (std::size_t i = 0; i < Count; ++i)
            Points.emplace_back(Any(Random), Any(Random), Any(Random));
        Source.Add(Points);
    }
    // Negative zero, the smallest subnormal, 1e300, the largest double, -1/3 and 0.1 all need full
    // precision in text. The bit-pattern comparison below also catches a lost sign on zero, which
    // == would miss.
    Source.Add({{-0.0, std::numeric_limits<double>::denorm_min(), 1e300},
                {std::numeric_limits<double>::max(), -1.0 / 3.0, 0.1}});
    TTempFolder Folder;
    TImportExportDataController Files;
    ASSERT_TRUE(Files.exportToMatLab(Source.Series, Folder / "run.csv"));

    std::vector<TPointList> Read;
    const TParseResult Result = ReadCsvTable(ReadText(Folder / "run.csv"), Read);
    ASSERT_TRUE(Result.Ok()) << Result.Message();
    ASSERT_EQ(Read.size(), Source.Series.size());
    for (std::size_t s = 0; s < Read.size(); ++s) {
        const TPointList& Written = Source.Series[s]->PointListXYZRaw();
        ASSERT_EQ(Read[s].size(), Written.size()) << s;
        for (std::size_t i = 0; i < Written.size(); ++i)
            for (const auto Axis : {&TDPoint3D::X, &TDPoint3D::Y, &TDPoint3D::Z})
                EXPECT_EQ(std::bit_cast<std::uint64_t>(Read[s][i].*Axis),
                          std::bit_cast<std::uint64_t>(Written[i].*Axis))
                    << s << ' ' << i;
    }
}

// A row only needs cells for the series the header declares, here three. The fifth header column
// and the row's x;y cells lie beyond them and are never parsed, and the blank row adds no point.
TEST(CsvTable, AcceptsHandWrittenVariants) {
    // LF line ends, no trailing ';', a leading '+', a blank row, extra cells and columns.
    const std::string Text = "Serie_0_X;Serie_0_Y;Serie_0_Z;Serie_2_X;note\n"
                             "+1;2.5;-3e2;x;y\n"
                             "\n"
                             "4;5;6\n";
    std::vector<TPointList> Read;
    ASSERT_TRUE(ReadCsvTable(Text, Read).Ok());
    ASSERT_EQ(Read.size(), 1U);
    ASSERT_EQ(Read[0].size(), 2U);
    EXPECT_EQ(Read[0][0], TDPoint3D(1.0, 2.5, -300.0));
    EXPECT_EQ(Read[0][1], TDPoint3D(4.0, 5.0, 6.0));
}

struct TFaultCase {
    const char* Name;
    std::string Text;
    std::size_t Line;
    std::string Reason;
    std::size_t PointsRead; // in series 0, before the fault
};

class CsvTableFault : public testing::TestWithParam<TFaultCase> {};

// The empty-check guards the case where a header fault leaves no series at all.
TEST_P(CsvTableFault, NamesTheFirstBadLine) {
    const TFaultCase& Case = GetParam();
    std::vector<TPointList> Read;
    const TParseResult Result = ReadCsvTable(Case.Text, Read);
    EXPECT_FALSE(Result.Ok());
    EXPECT_EQ(Result.Line, Case.Line);
    EXPECT_EQ(Result.Reason, Case.Reason);
    EXPECT_EQ(Read.empty() ? 0 : Read[0].size(), Case.PointsRead);
}

// The header ends in ';' and uses CR LF, and its data row gives one point to each series. Cases
// append a bad third line, so series 0 already holds one point.
const std::string kRows = "Serie_0_X;Serie_0_Y;Serie_0_Z;Serie_1_X;Serie_1_Y;Serie_1_Z;\r\n"
                          "1;2;3;4;5;6\r\n";
const std::string kNoHeader = "expected the header \"Serie_0_X;Serie_0_Y;Serie_0_Z;...\"";
const std::string kNotNumbers = " does not hold three numbers";

// Cells are read series by series within a row. In TextInSecondSeries, series 0 of the bad row is
// stored before series 1 fails, hence 2 points. A series whose three cells are all empty adds
// nothing, but a partly empty one is a fault. Nan, overflow, a leading space and trailing text are
// each rejected.
INSTANTIATE_TEST_SUITE_P(
    Table, CsvTableFault,
    testing::Values(
        TFaultCase{"Empty", "", 0, "is empty", 0},
        TFaultCase{"BlankHeader", "\n1;2;3\n", 1, kNoHeader, 0},
        TFaultCase{"WrongHeaderName", "Serie_0_X;Serie_0_Y;Serie_0_Y\n1;2;3\n", 1, kNoHeader, 0},
        TFaultCase{"HeaderNotFromSeriesZero", "Serie_1_X;Serie_1_Y;Serie_1_Z", 1, kNoHeader, 0},
        TFaultCase{"ShortRow", kRows + "1;2\r\n", 3, "expected 6 cells", 1},
        TFaultCase{"TextInSecondSeries", kRows + "1;2;3;4;x;6\r\n", 3, "series 1" + kNotNumbers, 2},
        TFaultCase{"NanAfterBlankRow", kRows + "\r\n;;;1;2;nan\r\n", 4, "series 1" + kNotNumbers,
                   1},
        TFaultCase{"SpaceInCell", kRows + "1;2; 3;;;\r\n", 3, "series 0" + kNotNumbers, 1},
        TFaultCase{"Overflow", kRows + "1;2;1e999;;;\r\n", 3, "series 0" + kNotNumbers, 1},
        TFaultCase{"PartlyEmptyPoint", kRows + "1;2;;;;\r\n", 3, "series 0" + kNotNumbers, 1},
        TFaultCase{"TrailingSign", kRows + "1;2;3+;;;\r\n", 3, "series 0" + kNotNumbers, 1}),
    [](const testing::TestParamInfo<TFaultCase>& Info) { return std::string(Info.param.Name); });

// Only a nonzero line number adds the "line N: " prefix. A default TParseResult is OK, and a fault
// is false when tested as a bool.
TEST(ParseResult, MessageNamesTheLineOnlyWhenThereIsOne) {
    EXPECT_EQ(TParseResult::Fault(12, "checksum mismatch").Message(), "line 12: checksum mismatch");
    EXPECT_EQ(TParseResult::Fault(0, "is empty").Message(), "is empty");
    EXPECT_TRUE(TParseResult{}.Ok());
    EXPECT_FALSE(TParseResult::Fault(0, "x"));
}

} // namespace
} // namespace kyr5
