/*
 * Tests that measurement files, CSV exports and plain-text point lists written by
 * TImportExportDataController read back as the same data. The file-extension tests go through
 * saveToFile and loadFromFileAndEvaluateData with a TFakeSeriesOwner, whose counters (Notified,
 * EvaluatedLast, EvaluatedAll) record how the controller drove evaluation. A measurement file is
 * also opened with TMeasurementFile to check its XML document stream and its point stream
 * separately. Text import is checked both as a parameterised table of whole files and by calling
 * ImportTextPoints directly to check the reported fault line and reason.
 */
#include <bit>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

#include "Common/Format.h"
#include "FakeSeriesOwner.h"
#include "Files/ImportExportDataController.h"
#include "Files/TextImport.h"
#include "Records/MeasurementFile.h"
#include "Records/XMLFileHelper.h"
#include "Records/XMLHelper.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TFakeSeriesOwner;
using test::TTempFolder;

// Compares raw bit patterns rather than doubles, so 0.0 against -0.0 or any change in the last bit
// fails; ASSERT stops at the first mismatch and prints its index.
void ExpectBitEqual(const TPointList& A, const TPointList& B) {
    ASSERT_EQ(A.size(), B.size());
    for (std::size_t i = 0; i < A.size(); ++i) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(A[i].X), std::bit_cast<std::uint64_t>(B[i].X)) << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(A[i].Y), std::bit_cast<std::uint64_t>(B[i].Y)) << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(A[i].Z), std::bit_cast<std::uint64_t>(B[i].Z)) << i;
    }
}

// Fixed seed, so each call with the same arguments gives the same list; X and Y are uniform in
// [-2, 2) and Z rises by 0.1 per point (point 3 has Z 0.3).
TPointList RandomPoints(std::size_t Count, unsigned Seed) {
    std::mt19937_64 Random(Seed);
    std::uniform_real_distribution<double> Micro(-2.0, 2.0);
    TPointList Points;
    for (std::size_t i = 0; i < Count; ++i)
        Points.emplace_back(Micro(Random), Micro(Random), 0.1 * static_cast<double>(i));
    return Points;
}

// Three series: 250 points with a roll of 0.5, an empty series, then 3 points; the non-ASCII
// operator and the feed rate 1/7, which has no exact binary form, test text encoding and bit-exact
// doubles.
void FillSample(TFakeSeriesOwner& Owner) {
    Owner.Info.SetMachineName("Mill 7");
    Owner.Info.SetMachineOperator("Zoë");
    Owner.Config.SetMeasurementType(_mt_circural);
    Owner.Config.SetLinearFeedRate(1.0 / 7.0);
    Owner.Add(RandomPoints(250, 1)).SetRoll(0.5);
    Owner.Add({});
    Owner.Add(RandomPoints(3, 2));
}

// Splits a file into lines that must each end in CR LF; a trailing piece without CR LF records a
// test failure and is dropped.
std::vector<std::string> Lines(const std::filesystem::path& Path) {
    const std::vector<std::uint8_t> Bytes = test::ReadBytes(Path);
    std::string Text(Bytes.begin(), Bytes.end());
    std::vector<std::string> Result;
    std::size_t Start = 0;
    while (Start < Text.size()) {
        const std::size_t End = Text.find("\r\n", Start);
        EXPECT_NE(End, std::string::npos) << "line without CR LF";
        if (End == std::string::npos)
            break;
        Result.push_back(Text.substr(Start, End - Start));
        Start = End + 2;
    }
    return Result;
}

TEST(MeasurementFiles, SeveralSeriesRoundTripBitExact) {
    TTempFolder Folder;
    TFakeSeriesOwner Source;
    FillSample(Source);
    TImportExportDataController Files;
    ASSERT_TRUE(Files.saveToFile(Folder / "run.kyr1", Source));
    EXPECT_EQ(Source.Info.FileName(), "run.kyr1");
    TFakeSeriesOwner Loaded;
    ASSERT_TRUE(Files.loadFromFileAndEvaluateData(Folder / "run.kyr1", Loaded));
    ASSERT_EQ(Loaded.Series.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        ExpectBitEqual(Loaded.Series[i]->PointListXYZRaw(), Source.Series[i]->PointListXYZRaw());
        // After loading, the evaluated list must equal the raw points bit for bit, and the XZ list
        // must have one entry per raw point.
        ExpectBitEqual(Loaded.Series[i]->PointListXYZ(), Source.Series[i]->PointListXYZRaw());
        EXPECT_EQ(Loaded.Series[i]->PointListXZ().size(),
                  Source.Series[i]->PointListXYZRaw().size());
    }
    // Each of the three series, the empty one included, is evaluated and notified once.
    EXPECT_EQ(Loaded.EvaluatedLast, 3);
    EXPECT_EQ(Loaded.Notified, 3);
    EXPECT_EQ(Loaded.Info.FileName(), "run.kyr1");
    EXPECT_EQ(Loaded.Info.MachineName(), "Mill 7");
    EXPECT_EQ(Loaded.Info.MachineOperator(), "Zoë");
    EXPECT_EQ(Loaded.Config.MeasurementType(), _mt_circural);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Loaded.Config.LinearFeedRate()),
              std::bit_cast<std::uint64_t>(1.0 / 7.0));
}

// The reference file was built by tests/data/Files/make_reference.py, with zlib's CRC-32
// and a scrambler written out separately, not by this program.
TEST(MeasurementFiles, ReadsAReferenceFileBuiltIndependently) {
    TFakeSeriesOwner Loaded;
    TImportExportDataController Files;
    ASSERT_TRUE(Files.loadFromFileAndEvaluateData(
        std::filesystem::path(KYR5_TEST_DATA_DIR) / "Files" / "reference_two_series.kyr1", Loaded));
    ASSERT_EQ(Loaded.Series.size(), 2u);
    EXPECT_EQ(Loaded.Series[0]->PointListXYZRaw(),
              (TPointList{{0.001, -0.002, 0.0}, {0.0015, 0.0005, 10.0}, {1e-7, 3.5, 20.0}}));
    EXPECT_EQ(Loaded.Series[1]->PointListXYZRaw(), (TPointList{{1, 2, 3}}));
    EXPECT_EQ(Loaded.Info.MachineName(), "Mill");
    EXPECT_EQ(Loaded.Info.ConnectionInfo(), "USB");
    // Only the bare file name is kept, not the folder it was loaded from.
    EXPECT_EQ(Loaded.Info.FileName(), "reference_two_series.kyr1");
    EXPECT_EQ(Loaded.Config.MeasurementType(), _mt_axial);
    EXPECT_EQ(Loaded.Config.EndPosition(), 100.5);
    EXPECT_EQ(Loaded.Config.NumberOfStages(), 3);
    EXPECT_EQ(Loaded.Config.StageStep(), 50.25);
    EXPECT_TRUE(Loaded.Config.IsRadialAxis());
}

TEST(MeasurementFiles, DocumentCarriesFileInfoAndParameters) {
    TTempFolder Folder;
    TFakeSeriesOwner Source;
    FillSample(Source);
    TImportExportDataController Files;
    ASSERT_TRUE(Files.saveToFile(Folder / "run.kyr1", Source));
    TMemoryStream Document, Points;
    TMeasurementFile File;
    File.Add(&Document);
    File.Add(&Points);
    ASSERT_TRUE(File.LoadFromFile(Folder / "run.kyr1"));
    EXPECT_EQ(Points.ReadInt32(), 3);
    // The point stream is a 4-byte series count, then a 12-byte block per series followed by 24
    // bytes per point: 4 + 6012 + 12 + 84 = 6112 bytes for 250, 0 and 3 points.
    EXPECT_EQ(Points.Size(), 4 + (12 + 250 * 24) + 12 + (12 + 3 * 24));
    TXMLFileHelper Helper;
    const pugi::xml_node Root = Helper.LoadFromStream(&Document);
    ASSERT_TRUE(Root);
    const pugi::xml_node Info = Root.child("FileInfo");
    EXPECT_EQ(TXMLHelper::ReadIntegerAttribute(Info, "version"), 1);
    EXPECT_EQ(TXMLHelper::ReadStringValue(Info, "SoftwareVersion"), "2021.10.1");
    const TDateTime Created = TXMLHelper::ReadDateTimeValue(Info, "CreateDateTime");
    EXPECT_GE(Created.Year, 2021);
    EXPECT_TRUE(Root.child("MeasurementParameters").child("MeasurementInfo"));
    EXPECT_TRUE(Root.child("MeasurementParameters").child("MeasurementConfig"));
}

TEST(MeasurementFiles, ZeroSeriesLoadsParametersButReportsFalse) {
    TTempFolder Folder;
    TFakeSeriesOwner Source;
    Source.Info.SetCompany("ACME");
    TImportExportDataController Files;
    ASSERT_TRUE(Files.saveToFile(Folder / "empty.kyr4", Source));
    TFakeSeriesOwner Loaded;
    // With no series the call reports false, yet the info and the file name are still loaded into
    // the owner.
    EXPECT_FALSE(Files.loadFromFileAndEvaluateData(Folder / "empty.kyr4", Loaded));
    EXPECT_EQ(Loaded.Info.Company(), "ACME");
    EXPECT_EQ(Loaded.Info.FileName(), "empty.kyr4");
    EXPECT_TRUE(Loaded.Series.empty());
}

TEST(MeasurementFiles, MissingOrDamagedFilesLoadNothing) {
    TTempFolder Folder;
    TFakeSeriesOwner Source;
    FillSample(Source);
    TImportExportDataController Files;
    ASSERT_TRUE(Files.saveToFile(Folder / "run.kyr1", Source));
    std::vector<std::uint8_t> Bytes = test::ReadBytes(Folder / "run.kyr1");
    // Flipping one bit halfway through the file must make the whole load fail.
    Bytes[Bytes.size() / 2] ^= 0x10;
    test::WriteBytes(Folder / "damaged.kyr1", Bytes);
    TFakeSeriesOwner Loaded;
    EXPECT_FALSE(Files.loadFromFileAndEvaluateData(Folder / "damaged.kyr1", Loaded));
    EXPECT_FALSE(Files.loadFromFileAndEvaluateData(Folder / "absent.kyr1", Loaded));
    EXPECT_TRUE(Loaded.Series.empty());
    // Neither failed load touched the owner: no series and the default machine name.
    EXPECT_EQ(Loaded.Info.MachineName(), "--");
}

// The extension check ignores case, and the file's last two bytes must be 'Q' then 'J'.
TEST(MeasurementFiles, CsvInCapitalsWritesTheMeasurementFormat) {
    TTempFolder Folder;
    TFakeSeriesOwner Source;
    FillSample(Source);
    TImportExportDataController Files;
    ASSERT_TRUE(Files.saveToFile(Folder / "run.CSV", Source));
    const std::vector<std::uint8_t> Bytes = test::ReadBytes(Folder / "run.CSV");
    ASSERT_GE(Bytes.size(), 2u);
    EXPECT_EQ(Bytes[Bytes.size() - 2], 'Q');
    EXPECT_EQ(Bytes.back(), 'J');
}

TEST(CsvExport, RowsPadShortSeriesAndValuesReadBackExactly) {
    TTempFolder Folder;
    TFakeSeriesOwner Source;
    const TPointList First = {{0.001234567, -1.5, 0.0}, {1.0 / 3.0, 2e-7, 10.0}, {3, 4, 20}};
    Source.Add(First);
    Source.Add({{9.87654321, 0.0, -0.125}});
    TImportExportDataController Files;
    ASSERT_TRUE(Files.saveToFile(Folder / "run.csv", Source));
    const std::vector<std::string> Table = Lines(Folder / "run.csv");
    ASSERT_EQ(Table.size(), 4u);
    // One X;Y;Z header triple per series, each cell followed by ';', the last one included.
    EXPECT_EQ(Table[0], "Serie_0_X;Serie_0_Y;Serie_0_Z;Serie_1_X;Serie_1_Y;Serie_1_Z;");
    // Series 1 has one point, so from row 2 on its three cells are empty, which leaves four
    // separators at the row's end.
    EXPECT_EQ(Table[2].substr(Table[2].size() - 4), ";;;;");
    EXPECT_EQ(Table[3], "3;4;20;;;;");
    // Row 1 in full: every cell reads back to the very same double.
    std::vector<std::string> Cells;
    std::stringstream Row(Table[1]);
    for (std::string Cell; std::getline(Row, Cell, ';');)
        Cells.push_back(Cell);
    ASSERT_EQ(Cells.size(), 6u);
    const double Expected[6] = {0.001234567, -1.5, 0.0, 9.87654321, 0.0, -0.125};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ParseFloat(Cells[i], '.'), Expected[i]) << Cells[i];
    // 1/3 must read back exactly, so the export writes enough digits to round-trip a double.
    EXPECT_EQ(ParseFloat(Table[2].substr(0, Table[2].find(';')), '.'), 1.0 / 3.0);
}

// One text-import case: whether the load succeeds, the series count, the point count of the last
// series, and how many times the owner evaluated all series.
struct TTextCase {
    const char* Name;
    const char* Content;
    bool Result;
    std::size_t Series;
    std::size_t PointsInLast;
    int Evaluated;
};

class TextImport : public testing::TestWithParam<TTextCase> {};

TEST_P(TextImport, LoadsSeriesAndReportsBadLines) {
    const TTextCase& Case = GetParam();
    TTempFolder Folder;
    if (Case.Content != nullptr)
        test::WriteBytes(Folder / "points.txt", test::Bytes(Case.Content));
    TFakeSeriesOwner Owner;
    TImportExportDataController Files;
    EXPECT_EQ(Files.loadFromFileAndEvaluateData(Folder / "points.txt", Owner), Case.Result);
    // The owner is notified once per text load, even when the load fails or the file is absent.
    EXPECT_EQ(Owner.Notified, 1); // also after an error
    EXPECT_EQ(Owner.EvaluatedAll, Case.Evaluated);
    ASSERT_EQ(Owner.Series.size(), Case.Series);
    if (Case.Series > 0) {
        EXPECT_EQ(Owner.Series.back()->PointListXYZRaw().size(), Case.PointsInLast);
    }
}

// A point line before the first "***" is dropped without error, and any bad line leaves the series
// it belongs to without points and the data unevaluated.
const TTextCase kTextCases[] = {
    {"OneSeries", "***\n0.1 2.5 -1.0\n", true, 1, 1, 1},
    {"CrLfEmptyLinesAndTwoSeries", "***\r\n0 1 2\r\n\r\n0.5 1 2\r\n***\r\n1 1 1\r\n", true, 2, 1,
     1},
    {"ExtraFieldsIgnored", "***\n0 1 2 comment\n", true, 1, 1, 1},
    {"PointBeforeFirstSeries", "0.1 2.5 -1.0\n***\n0 1 2\n", true, 0, 0, 0},
    {"TooFewFields", "***\n0 1 2\n0.1 2.5\n", false, 1, 1, 0},
    {"DoubleSpaceGivesAnEmptyField", "***\n0.1  2.5 -1.0\n", false, 1, 0, 0},
    {"DecimalComma", "***\n0,1 2,5 1\n", false, 1, 0, 0},
    {"MissingFile", nullptr, false, 0, 0, 0},
};

// The case's Name becomes the test name, so each name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Table, TextImport, testing::ValuesIn(kTextCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The fault names the line counted from 1, blank lines included, and the field at fault.
TEST(TextImport, FaultNamesLineAndReason) {
    const struct {
        const char* Content;
        std::size_t Line;
        const char* Reason;
    } Cases[] = {
        {"***\n0 1 2\n\n0.1 2.5\n", 4, "a point needs position, x and y"},
        {"\xEF\xBB\xBF***\r\n0 1 y\r\n", 2, "\"y\" is not a number"},
        {"***\n0,5 1 2\n", 2, "\"0,5\" is not a number"},
    };
    for (const auto& Case : Cases) {
        TFakeSeriesOwner Owner;
        const TParseResult Result = ImportTextPoints(Case.Content, Owner, true);
        EXPECT_EQ(Result.Line, Case.Line) << Case.Content;
        EXPECT_EQ(Result.Reason, Case.Reason) << Case.Content;
        EXPECT_EQ(Owner.EvaluatedAll, 0) << Case.Content;
    }
    TFakeSeriesOwner Owner;
    EXPECT_TRUE(ImportTextPoints("***\n0 1 2\n", Owner, true).Ok());
    EXPECT_EQ(Owner.EvaluatedAll, 1);
}

// The first field is a position and the next two are X and Y: 0.1 becomes Z 100.0, and the YZ and
// XZ lists put that position first.
TEST(TextImport, PointBecomesPositionScaledSample) {
    TTempFolder Folder;
    test::WriteBytes(Folder / "points.txt", test::Bytes("***\n0.1 2.5 -1.0\n"));
    TFakeSeriesOwner Owner;
    TImportExportDataController Files;
    ASSERT_TRUE(Files.loadFromFileAndEvaluateData(Folder / "points.txt", Owner));
    const TSeriesData& Series = *Owner.Series.at(0);
    EXPECT_EQ(Series.PointListXYZRaw().at(0), (TDPoint3D{2.5, -1.0, 100.0}));
    EXPECT_EQ(Series.PointListXYZ().at(0), (TDPoint3D{2.5, -1.0, 100.0}));
    EXPECT_EQ(Series.PointListYZ().at(0), (TDPoint3D{100.0, -1.0, 0.0}));
    EXPECT_EQ(Series.PointListXZ().at(0), (TDPoint3D{100.0, 2.5, 0.0}));
}

TEST(ImportExportDataController, StringsAreByteCountAndUtf16Units) {
    TMemoryStream Stream;
    const std::string Text = "Zoë µm 𝄞";
    TImportExportDataController::writeString(Stream, Text);
    Stream.SetPosition(0);
    EXPECT_EQ(Stream.ReadUInt32(), 2u * 9); // 7 BMP characters, one surrogate pair
    Stream.SetPosition(0);
    EXPECT_EQ(TImportExportDataController::readString(Stream), Text);
    TMemoryStream Short;
    Short.WriteUInt32(1000);
    Short.SetPosition(0);
    // The prefix claims 1000 bytes but none follow, so reading must throw rather than return a
    // short string.
    EXPECT_THROW(TImportExportDataController::readString(Short), EReadError);
}

} // namespace
} // namespace kyr5
