/*
 * Tests four report parts: the bracket expressions in report text, template parsing errors, the
 * page builder that breaks a long detail band over pages, and the assembly of axial, circular,
 * straightness and squareness reports from the built-in templates. Expression expansion and the
 * builder get hand-written input. The assembly tests share a fixture that loads the templates from
 * the source tree's Reports folder. It gives the settings a language, two unit converters and a
 * fixed date and time. Each test then builds a report from a few data rows and searches the page
 * texts, named table cells and picture keys of the document.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "Converter/ConverterUnit.h"
#include "Converter/ConverterUnit1.h"
#include "Lang/Lang.h"
#include "Reports/ReportAssembly.h"
#include "Reports/ReportBuilder.h"
#include "Reports/ReportError.h"
#include "Reports/ReportExpression.h"
#include "Reports/ReportTemplate.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

// Only "unit" is known to the lookup; any other name gets nullopt, which the cases below expand to
// nothing.
std::string Resolve(const std::string& text) {
    return ExpandExpression(text, [](const std::string& name) -> std::optional<std::string> {
        if (name == "unit")
            return "µm";
        return std::nullopt;
    });
}

// "[[" and "]]" stand for literal brackets, so "X [[[unit]]]" becomes "X [", then "µm" from
// "[unit]", then "]". A "[" with no closing bracket stays as written.
TEST(ReportExpression, VariablesBracketsAndQuotes) {
    struct TCase {
        const char* Text;
        const char* Expected;
    } cases[] = {{"X [[[unit]]]", "X [µm]"},
                 {"[unknown]-[unit]", "-µm"},
                 {"open [unit", "open [unit"},
                 {"[[literal]]", "[literal]"}};
    for (const TCase& c : cases)
        EXPECT_EQ(Resolve(c.Text), c.Expected) << c.Text;
    // A single-quoted value loses its quotes and a doubled quote inside becomes one, so
    // QuotedValue and ExpressionValue undo each other; an unquoted value passes unchanged.
    EXPECT_EQ(ExpressionValue("'it''s'"), "it's");
    EXPECT_EQ(ExpressionValue(QuotedValue("a'b")), "a'b");
    EXPECT_EQ(ExpressionValue("plain"), "plain");
}

TEST(ReportTemplate, ParseErrorsNameTheLine) {
    struct TCase {
        const char* Text;
        const char* Error;
    } cases[] = {{"band Body 10\n", "no \"report NAME\" line"},
                 {"report R\ntext A 0 0 10 5 \"x\"\n", "line 2: text outside a band"},
                 {"report R\nband Body 10\ntext A 0 0 -1 5 \"x\"\n", "line 3: width"},
                 {"report R\nband Detail 5\n", "line 2: a detail or table band needs"},
                 {"report R\nband Body 10\ntext A 0 0 10 5 \"open\n", "line 3: unterminated"},
                 {"report R\nband Table T 5 dataset=D\n", "table band T has no column"}};
    for (const TCase& c : cases) {
        std::string error;
        // A failed parse gives a false result and fills the error; each case only needs its
        // fragment, with the line number where one is expected, somewhere in the message.
        EXPECT_FALSE(ParseReportTemplate(c.Text, error)) << c.Text;
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
    }
}

// A template of a one-row header, a detail band over "Rows" and a footer with the page
// numbers: 200 rows of 5 mm do not fit one page.
const char* kTableTemplate = R"(report T
page 210 297 10
band PageHeader 10
text Head 0 0 100 5 "[title]"
band ColumnHeader 6
text H 0 0 50 6 "No."
band Detail 5 dataset=Rows
text Cell 0 0 50 5 "[row]"
band PageFooter 8
text Pages 0 2 60 5 "[Page#] / [TotalPages#]"
)";

TEST(ReportBuilder, LongTableRunsOverPagesWithPageNumbersOfTheWholeReport) {
    std::string error;
    const auto t = ParseReportTemplate(kTableTemplate, error);
    ASSERT_TRUE(t) << error;
    TReportValues values;
    // Variables hold expressions, so the quoted 'Table' prints as Table.
    values.Variables["title"] = "'Table'";
    values.DataSets["Rows"] = 200;
    values.Request = [](const std::string& name, int row) -> std::optional<std::string> {
        // The builder asks for "row" with a 0-based index; the cell shows it 1-based, so the cells
        // read 1 to 200.
        if (name == "row" && row >= 0)
            return std::to_string(row + 1);
        return std::nullopt;
    };
    // The date and time strings are fixed, so the output does not depend on the clock.
    TReportBuilder builder("01.02.2026", "10:00:00");
    builder.Append(*t, values);
    const std::size_t tablePages = builder.PageCount();
    // Usable height 297 - 20 - 10 - 8 = 259 mm: 6 mm header + 50 rows per page.
    EXPECT_EQ(tablePages, 4u);
    // A second report with no values adds one page. "[TotalPages#]" counts the whole document, so
    // every page, including the four table pages, must read "p / 5".
    builder.Append(*t, TReportValues{});
    const TReportDocument doc = builder.Finish();
    ASSERT_EQ(doc.Pages.size(), 5u);
    int rowsSeen = 0;
    for (std::size_t p = 0; p < doc.Pages.size(); ++p) {
        const std::string text = doc.PageText(p);
        EXPECT_NE(text.find(std::to_string(p + 1) + " / 5"), std::string::npos) << text;
        for (const TReportItem& item : doc.Pages[p].Items) {
            // No item may reach below the page height less its 10 mm margin; 1e-9 absorbs
            // rounding.
            EXPECT_LE(item.Y + item.H, 297 - 10 + 1e-9) << item.Name;
            if (item.Name == "Cell") {
                // Cells are counted in page order, so any lost, repeated or reordered row breaks
                // the 1, 2, 3 … sequence.
                EXPECT_EQ(item.Text, std::to_string(++rowsSeen));
            }
        }
        // Only the table pages must repeat the column header; the fifth page comes from the
        // second, empty report.
        if (p < tablePages) {
            EXPECT_NE(text.find("No.\n"), std::string::npos) << "header repeats, page " << p;
        }
    }
    EXPECT_EQ(rowsSeen, 200);
}

class ReportAssemblyTest : public ::testing::Test {
protected:
    // KYR5_SOURCE_DIR is a build-time macro, so the tests read the same template files the program
    // ships.
    ReportAssemblyTest() : Templates(std::filesystem::path(KYR5_SOURCE_DIR) / "Reports") {
        // Settings keep pointers to the fixture's own Lang, Mm and Um members, which live as long
        // as the fixture.
        Settings.Lang = &Lang;
        Settings.MmConverter = &Mm;
        Settings.UmConverter = &Um;
        Settings.Date = "13.12.2026";
        Settings.Time = "12:00:00";
    }

    // Series i gets a first field of i × 100, an X centre of 0.001 × (i + 1) mm and a Y centre of
    // -0.002 × (i + 1) mm. The 0.0005 shows as 0.5 in the circular deviation column, so series 3
    // prints Y as -6.0 µm.
    TCircleReportData Axial(int series) const {
        TCircleReportData data;
        data.Info.SetMachineName("DMU 50");
        for (int i = 0; i < series; ++i)
            data.Rows.push_back({i * 100.0, 0.001 * (i + 1), -0.002 * (i + 1), 0.0005, true});
        return data;
    }

    TLang Lang{std::vector<std::filesystem::path>{}};
    TUnitConverter Um;
    TUnitConverter1 Mm;
    TReportSettings Settings;
    TReportTemplates Templates;
};

TEST_F(ReportAssemblyTest, BuiltInTemplatesParse) {
    // An empty error list means every template in the folder parsed.
    EXPECT_TRUE(Templates.Errors().empty());
    for (const char* name :
         {"AllSeriesInOneReport", "StraightnessChartsReport", "AxialCentersChartfrxReport",
          "StraightnessTitle", "StraightnessTable", "SquarenessReport", "CircularReport"})
        EXPECT_TRUE(Templates.Has(name)) << name;
    EXPECT_TRUE(Templates.Get("AllSeriesInOneReport").FindObject("LogoPicture"));
    EXPECT_TRUE(Templates.Get("AllSeriesInOneReport").FindBand("TableObject1"));
}

TEST_F(ReportAssemblyTest, AxialWithAllSeriesHiddenHasTableButNoChartPicture) {
    TReportAssembly assembly(Templates, Settings);
    TCircleReportData data = Axial(3);
    data.AllSeriesPicture = false;
    const TReportDocument doc = assembly.AssembleAxialReport(data);
    ASSERT_EQ(doc.Pages.size(), 3u);
    int rows = 0;
    for (const TReportItem& item : doc.Pages[0].Items) {
        EXPECT_NE(item.PictureKey, ReportPicture::AllSeries);
        // This counts first-column cells ("….1") of TableObject1 outside its header row 0, one for
        // each data row.
        if (item.Name.rfind("TableObject1.", 0) == 0 &&
            item.Name.find(".0.") == std::string::npos &&
            item.Name.substr(item.Name.size() - 2) == ".1")
            ++rows;
    }
    EXPECT_EQ(rows, 3);
    const std::string page = doc.PageText(0);
    EXPECT_NE(page.find("X [µm]"), std::string::npos);
    EXPECT_NE(page.find("-6.0"), std::string::npos); // Y centre of series 3: -0.006 mm
    EXPECT_NE(page.find("1 / 3"), std::string::npos);
    data.AllSeriesPicture = true;
    // Turning the picture on again must give exactly one AllSeries picture.
    const auto keys = assembly.AssembleAxialReport(data).PictureKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), ReportPicture::AllSeries), 1);
}

// The text of a table cell, by band, 1-based row (0: header) and 1-based column.
std::string CellText(const TReportDocument& Doc, const std::string& Name) {
    // The first cell of that name on any page is returned. A missing cell returns a marker naming
    // it, so a failing EXPECT_EQ shows which cell was absent.
    for (const TReportPage& page : Doc.Pages)
        for (const TReportItem& item : page.Items)
            if (item.Name == Name)
                return item.Text;
    return "(no cell " + Name + ")";
}

// The axial and circular tables show each centre as "value ± U" (two digits of U, the value
// to the same decimal, never fewer than the table's one), the header saying so on a second
// line; the tilts carry theirs where the evaluation gave them.
TEST_F(ReportAssemblyTest, CircleReportsShowTheUncertaintyOfCentresAndTilts) {
    TReportAssembly assembly(Templates, Settings);
    TCircleReportData data = Axial(2);
    data.Rows[1].XCenterU = 0.0007;
    data.Rows[1].YCenterU = 0.0024;
    data.SlopeRad = 0.002;
    data.XSlopeRad = -0.0005;
    data.YSlopeRad = 0.0019;
    data.SlopeURad = 1e-4;
    data.XSlopeURad = 2.5e-5;
    data.YSlopeURad = 5e-5;
    const TReportDocument axial = assembly.AssembleAxialReport(data);
    // Centres are stored in mm and shown in µm. Row 2 X: 0.002 mm ± 0.0007 mm gives "2.00 ± 0.70",
    // the value following U's two digits. Row 2 Y: U 2.4 µm has one decimal, so -0.004 mm shows as
    // "-4.0". Row 1 keeps the table's one decimal.
    const std::vector<std::pair<std::string, std::string>> axialCells = {
        {"TableObject1.0.2", "X [µm]\r\n± U (k = 2)"},
        {"TableObject1.0.3", "Y [µm]\r\n± U (k = 2)"},
        {"TableObject1.0.4", "Circular deviation [µm]"},
        {"TableObject1.2.2", "2.00 ± 0.70"},
        {"TableObject1.2.3", "-4.0 ± 2.4"},
        {"TableObject1.1.2", "1.0 ± 0.0"},
        {"TableObject1.2.4", "0.5"}};
    for (const auto& [name, text] : axialCells)
        EXPECT_EQ(CellText(axial, name), text) << name;
    const std::string mmPerM = Mm.UnitToStr(TUnit::_mmPerM);
    const std::string page = axial.PageText(0);
    // Tilts in radians print in mm/m with U doubled. 0.002 rad is 2.000 mm/m, and the U of 1e-4
    // rad prints as 0.200, not 0.100. X: 2.5e-5 rad prints as 0.050.
    EXPECT_NE(page.find("Axial error: 2.000 ± 0.200 " + mmPerM + " (k = 2)"), std::string::npos)
        << page;
    EXPECT_NE(page.find("X error: -0.500 ± 0.050 " + mmPerM + " (k = 2)"), std::string::npos)
        << page;

    data.Circular = true;
    data.Rows[1].XCenter = 12345.678; // micrometres, thousands grouped
    data.Rows[1].XCenterU = 0.42;
    // The circular report uses ResultTable with tool-axis headers. 0.42 is two digits at the
    // second decimal, so the value prints as "12,345.68" with grouped thousands.
    const TReportDocument circular = assembly.AssembleCircularReport(data);
    EXPECT_EQ(CellText(circular, "ResultTable.0.3"), "Tool axis 1 error [µm]\r\n± U (k = 2)");
    EXPECT_EQ(CellText(circular, "ResultTable.0.4"), "Tool axis 2 error [µm]\r\n± U (k = 2)");
    EXPECT_EQ(CellText(circular, "ResultTable.2.3"), "12,345.68 ± 0.42");
    std::string text;
    for (std::size_t p = 0; p < circular.Pages.size(); ++p)
        text += circular.PageText(p);
    EXPECT_NE(text.find("Tool axis 2 error 1.900 ± 0.100 mm/m (k = 2)"), std::string::npos) << text;

    // No uncertainty of the tilts: the figures alone.
    data.SlopeURad = data.XSlopeURad = data.YSlopeURad = std::nullopt;
    data.Circular = false;
    // With no tilt uncertainty, no "±" may follow the mm/m label.
    EXPECT_EQ(assembly.AssembleAxialReport(data).PageText(0).find(mmPerM + " ±"),
              std::string::npos);
}

TEST_F(ReportAssemblyTest, LogoOnlyWhenTheFileExists) {
    test::TTempFolder folder;
    const auto logo = folder.Path() / "logo.png";
    // The file holds only three bytes of text; the logo key is expected from the file's existence
    // alone.
    std::ofstream(logo) << "png";
    for (const bool exists : {false, true}) {
        // A new assembly is built for each pass, so each pass uses that pass's LogoPath.
        Settings.LogoPath = exists ? logo.string() : (folder.Path() / "none.png").string();
        TReportAssembly assembly(Templates, Settings);
        const auto keys = assembly.AssembleAxialReport(Axial(2)).PictureKeys();
        EXPECT_EQ(std::count(keys.begin(), keys.end(), ReportPicture::Logo) > 0, exists);
    }
}

TEST_F(ReportAssemblyTest, UnknownMeasurementIndexIsAnError) {
    TReportAssembly assembly(Templates, Settings);
    TReportInput input;
    // Indices 0, 5 and 99 must all throw EReportError.
    for (const int index : {0, 5, 99}) {
        EXPECT_THROW(assembly.Assemble(index, input), EReportError) << index;
    }
    // Index 7 fails too, and here the message text is also checked.
    try {
        assembly.Assemble(7, input);
    } catch (const EReportError& error) {
        EXPECT_STREQ(error.what(), "Measurement type error");
    }
}

TEST_F(ReportAssemblyTest, MissingTemplateIsAnError) {
    test::TTempFolder empty;
    // Templates read from an empty folder hold none, so assembly must throw instead of producing
    // an empty document.
    TReportTemplates none(empty.Path());
    TReportAssembly assembly(none, Settings);
    EXPECT_THROW(assembly.AssembleAxialReport(Axial(1)), EReportError);
}

TEST_F(ReportAssemblyTest, StraightnessPointTableOnlyWhenIncluded) {
    TStraightnessReportData data;
    // Point i has coordinates (0.001 i, -0.0005 i, 10 i).
    for (int i = 0; i < 120; ++i)
        data.Points.emplace_back(0.001 * i, -0.0005 * i, 10.0 * i);
    TReportAssembly assembly(Templates, Settings);
    const std::size_t without = assembly.AssembleStraightnessReport(data).Pages.size();
    data.PointListIncluded = true;
    const TReportDocument with = assembly.AssembleStraightnessReport(data);
    // Without the point table the report has two pages; 120 rows must add more than one.
    EXPECT_EQ(without, 2u);
    ASSERT_GT(with.Pages.size(), without + 1); // the table needs more than one page
    const std::string last = with.PageText(with.Pages.size() - 1);
    // The last row reads 120, then 1190.000 from 10 × 119, 119.0 µm from 0.119 mm and -59.5 µm
    // from -0.0595 mm.
    EXPECT_NE(last.find("120\n1190.000\n119.0\n-59.5"), std::string::npos) << last;
}

// The results line of each profile carries the expanded uncertainty where the evaluation
// gave one, in the display units of the value; the angle of the squareness report too.
TEST_F(ReportAssemblyTest, ProfileResultsShowTheirUncertainty) {
    TStraightnessReportData data;
    // 0.0032 mm ± 0.0011 mm prints "3.2 ± 1.1 µm". The slope 1.2e-5 rad ± 4e-6 rad prints "0.0120
    // ± 0.0040 mm/m", with four decimals because U's two digits end there.
    data.X.StraightnessMm = 0.0032;
    data.X.SlopeRad = 0.000012;
    data.X.StraightnessUMm = 0.0011;
    data.X.SlopeURad = 0.000004;
    data.Y.StraightnessMm = 0.002;
    TReportAssembly assembly(Templates, Settings);
    std::string text;
    const TReportDocument doc = assembly.AssembleStraightnessReport(data);
    for (std::size_t p = 0; p < doc.Pages.size(); ++p)
        text += doc.PageText(p);
    // U with two digits, the value to the same decimal, never fewer decimals than usual.
    EXPECT_NE(text.find("X: straightness 3.2 ± 1.1 µm (k = 2), slope 0.0120 ± 0.0040 mm/m "
                        "(k = 2)"),
              std::string::npos)
        << text;
    // No uncertainty given: the value alone.
    EXPECT_NE(text.find("Y: straightness 2.0 µm"), std::string::npos) << text;
    // Y has no uncertainty, so no "±" may directly follow its value.
    EXPECT_EQ(text.find("Y: straightness 2.0 µm ±"), std::string::npos) << text;

    TSquarenessReportData square;
    // 324001.5″ is 90° (324000″) plus 1.5″. The angle prints with two decimals to match U's
    // "0.60", and on the second page (index 1).
    square.AlphaAsec = 324001.5;
    square.AlphaUAsec = 0.6;
    const TReportDocument sq = assembly.AssembleSquarenessReport(square);
    const std::string asec = Mm.UnitToStr(TUnit::_asec);
    EXPECT_NE(sq.PageText(1).find("324001.50 ± 0.60 " + asec + " (k = 2)"), std::string::npos)
        << sq.PageText(1);
    // The same error per metre: 1.5″ and 0.6″ are 7.272 and 2.909 µm/m.
    EXPECT_NE(sq.PageText(1).find("/ 7.272 ± 2.909 \xce\xbcm/m (k = 2)"), std::string::npos)
        << sq.PageText(1);
}

} // namespace
} // namespace kyr5
