// The service tools' file of an automatic recording: exact round trip, the files of the
// earlier writer, refusal of a malformed line, and the data the Calculate tool draws.
#include "Measurement/AutomaticCutDebugFile.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Common/DecimalSeparator.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

class AutomaticCutDebugFileTest : public testing::Test {
protected:
    // The decimal separator is process-wide state, so it is reset to '.' after each test to keep
    // it from reaching later tests.
    void TearDown() override { SetDecimalSeparator('.'); }

    // The record lives without a controller: only its lists are used here.
    TMesControllerDBG Record{nullptr};
    test::TTempFolder Folder{"kyr5-debugfile"};
};

// Compares doubles by bit pattern, so the round trip must be exact, including values like the
// subnormal 4.9e-324.
std::vector<std::uint64_t> Bits(const std::vector<double>& Values) {
    std::vector<std::uint64_t> Result;
    for (const double Value : Values)
        Result.push_back(std::bit_cast<std::uint64_t>(Value));
    return Result;
}

TEST_F(AutomaticCutDebugFileTest, EverySampleReadsBackToTheSameBitsWithEitherSeparator) {
    // The values include thirds, long fractions, 2.5e-300 and the smallest subnormal, which need
    // every significant digit to read back exactly.
    Record.XAxisFunction = {0.1, 1e-7, -12.345678901234, 0.0, 1.0 / 3.0, 123456.789012345678};
    Record.YAxisFunction = {-0.1, 2.5e-300, 12.345678901234, -7.0, 2.0 / 3.0, 4.9e-324};
    // Each file is written and read back with the same separator, once with ',' and once with '.'.
    for (const char Separator : {',', '.'}) {
        SetDecimalSeparator(Separator);
        const auto Path = Folder / (std::string("samples") + Separator + ".txt");
        ASSERT_TRUE(SaveAutomaticCutDebugFile(Path, Record));
        std::vector<double> X, Y;
        const TParseResult Result = LoadAutomaticCutDebugFile(Path, X, Y);
        ASSERT_TRUE(Result.Ok()) << Result.Message();
        EXPECT_EQ(Bits(X), Bits(Record.XAxisFunction)) << Separator;
        EXPECT_EQ(Bits(Y), Bits(Record.YAxisFunction)) << Separator;
    }
}

TEST_F(AutomaticCutDebugFileTest, EachSampleIsOneLineWithTheProcessSeparator) {
    Record.XAxisFunction = {0.1, -2.5};
    Record.YAxisFunction = {3.0, 1e-7};
    SetDecimalSeparator(',');
    const auto Path = Folder / "text.txt";
    ASSERT_TRUE(SaveAutomaticCutDebugFile(Path, Record));
    // With ',' the numbers use a comma, the two fields are split by ';' and each line ends in LF.
    // Values come out in shortest form, such as 3 rather than 3.0 and 1e-07 for 1e-7.
    EXPECT_EQ(test::ReadFile(Path), "0,1;3\n-2,5;1e-07\n");
}

TEST_F(AutomaticCutDebugFileTest, FilesOfTheEarlierWriterStillLoad) {
    struct TCase {
        const char* Text;
        std::vector<double> X, Y;
    };
    // The first text uses commas and CRLF, the second six fixed decimals with dots. Both load
    // under either process separator, and an empty file loads as no samples.
    const TCase Cases[] = {
        {"1,23;-4,56\r\n7,00;8,10\r\n", {1.23, 7.0}, {-4.56, 8.1}},
        {"1.234567;-0.000010\n-3.500000;2.000000\n", {1.234567, -3.5}, {-0.00001, 2.0}},
        {"", {}, {}},
    };
    for (const char Separator : {',', '.'}) {
        SetDecimalSeparator(Separator);
        for (const TCase& Case : Cases) {
            const auto Path = Folder / "old.txt";
            test::WriteFile(Path, Case.Text);
            std::vector<double> X, Y;
            const TParseResult Result = LoadAutomaticCutDebugFile(Path, X, Y);
            ASSERT_TRUE(Result.Ok()) << Case.Text << ": " << Result.Message();
            EXPECT_EQ(X, Case.X) << Case.Text;
            EXPECT_EQ(Y, Case.Y) << Case.Text;
        }
    }
}

TEST_F(AutomaticCutDebugFileTest, AMalformedLineIsRefusedByNumberAndNothingIsLoaded) {
    struct TCase {
        const char* Text;
        std::size_t Line;
    };
    const TCase Cases[] = {
        {"1,0;2,0\n3,0\n4,0;5,0\n", 2},   // no field separator
        {"1,0;2,0\n4,0;5,0\nabc;1\n", 3}, // not a number
        {"1,0;2,0;3,0\n", 1},             // a third field
        {"1,5.2;3\n", 1},                 // both separators in one number
        {"1,0;2,0\n\n4,0;\n", 3},         // an empty field after a skipped blank line
    };
    for (const TCase& Case : Cases) {
        const auto Path = Folder / "bad.txt";
        test::WriteFile(Path, Case.Text);
        // X and Y start non-empty, so the test shows that a failed load leaves both empty rather
        // than partly filled.
        std::vector<double> X{9.0}, Y{9.0};
        const TParseResult Result = LoadAutomaticCutDebugFile(Path, X, Y);
        EXPECT_FALSE(Result.Ok()) << Case.Text;
        EXPECT_EQ(Result.Line, Case.Line) << Case.Text;
        EXPECT_NE(Result.Message().find("line " + std::to_string(Case.Line)), std::string::npos)
            << Result.Message();
        EXPECT_TRUE(X.empty()) << Case.Text;
        EXPECT_TRUE(Y.empty()) << Case.Text;
    }
}

TEST_F(AutomaticCutDebugFileTest, MissingFilesAndUnwritablePathsFail) {
    std::vector<double> X, Y;
    EXPECT_FALSE(LoadAutomaticCutDebugFile(Folder / "absent.txt", X, Y).Ok());
    Record.XAxisFunction = {1.0};
    Record.YAxisFunction = {2.0};
    // The parent folder does not exist, so the save must return false.
    EXPECT_FALSE(SaveAutomaticCutDebugFile(Folder / "no-such-folder" / "x.txt", Record));
}

TEST_F(AutomaticCutDebugFileTest, CalculateChartHoldsTheAbsoluteStepsCutsAndThresholds) {
    // Steps are absolute differences of neighbours: X gives |1-0| = 1, |3-1| = 2, |2.5-3| = 0.5,
    // and Y gives 1, 0.5, 0. So n samples give n - 1 steps.
    Record.XAxisFunction = {0.0, 1.0, 3.0, 2.5};
    Record.YAxisFunction = {5.0, 4.0, 4.5, 4.5};
    // listOfSeries is expected to come back unchanged as Cuts, and both thresholds are copied as
    // they are.
    Record.listOfSeries = {1, 3};
    Record.startDetectionThreshold = 0.75;
    Record.stopDetectionThreshold = 0.25;
    const TAutomaticCutChart Chart = AutomaticCutChartData(Record);
    EXPECT_EQ(Chart.X, Record.XAxisFunction);
    EXPECT_EQ(Chart.Y, Record.YAxisFunction);
    EXPECT_EQ(Chart.AbsDiffX, (std::vector<double>{1.0, 2.0, 0.5}));
    EXPECT_EQ(Chart.AbsDiffY, (std::vector<double>{1.0, 0.5, 0.0}));
    EXPECT_EQ(Chart.Cuts, (std::vector<int>{1, 3}));
    EXPECT_EQ(Chart.StartThreshold, 0.75);
    EXPECT_EQ(Chart.StopThreshold, 0.25);

    // After clearData there are no samples, so both step lists come out empty.
    Record.clearData();
    const TAutomaticCutChart Empty = AutomaticCutChartData(Record);
    EXPECT_TRUE(Empty.AbsDiffX.empty());
    EXPECT_TRUE(Empty.AbsDiffY.empty());
}

} // namespace
} // namespace kyr5
