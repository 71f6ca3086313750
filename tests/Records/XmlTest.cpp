/*
 * Tests the XML helpers and the records saved through them. It covers TXMLHelper's text conversion
 * of doubles, integers, booleans and dates, including the defaults it gives for absent or
 * malformed values. It checks TMeasurementConfig and TMeasurementInfo for defaults, Assign and XML
 * round trips. It also tests TXMLFileHelper, which forces a '.' decimal separator while alive,
 * writes UTF-16 with a byte order mark, and loads from streams or files. Because the decimal
 * separator is process-wide, tests that change it hold a TSeparatorGuard.
 */
#include <bit>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

#include "Common/DecimalSeparator.h"
#include "Records/MeasurementConfig.h"
#include "Records/MeasurementInfo.h"
#include "Records/XMLFileHelper.h"
#include "Records/XMLHelper.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TTempFolder;

// Restores the process-wide separator a test changes.
class TSeparatorGuard {
public:
    // Captures the separator on construction and restores it in the destructor, so a failing
    // assertion cannot leave a comma set for later tests.
    TSeparatorGuard() : FOld(DecimalSeparator()) {}
    ~TSeparatorGuard() { SetDecimalSeparator(FOld); }

private:
    char FOld;
};

// Output uses the shortest text that reads back exactly. Plain notation holds from 0.00001 up to
// 15-digit integers; outside that range it switches to an uppercase E with no plus sign or padding
// (1E-6, 1E15). The separator is set to a comma to show that a point is written and parsed
// regardless.
TEST(XMLHelper, WritesDoublesInShortestGeneralFormWithAPoint) {
    const std::pair<double, const char*> Cases[] = {
        {0.0, "0"},
        {1.5, "1.5"},
        {-0.25, "-0.25"},
        {2000.0, "2000"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {-1.25e-7, "-1.25E-7"},
        {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
    };
    TSeparatorGuard Guard;
    SetDecimalSeparator(',');
    for (const auto& [Value, Text] : Cases) {
        EXPECT_EQ(TXMLHelper::DoubleToText(Value), Text);
        EXPECT_EQ(TXMLHelper::TextToDouble(Text), Value) << Text;
    }
}

// The fixed seed makes failures repeatable. Raw random bit patterns reach subnormals and extreme
// exponents, and NaN draws are skipped. On even iterations the value is replaced by its fractional
// part scaled by 2^-20 to 2^19, giving values of ordinary size.
TEST(XMLHelper, DoublesRoundTripBitExact) {
    std::mt19937_64 Random(20211001);
    pugi::xml_document Document;
    pugi::xml_node Root = Document.append_child("File");
    for (int i = 0; i < 20000; ++i) {
        double Value = std::bit_cast<double>(Random());
        if (std::isnan(Value))
            continue;
        if (i % 2 == 0) // also values of everyday size
            Value = std::ldexp(Value - std::trunc(Value), static_cast<int>(Random() % 40) - 20);
        pugi::xml_node Node = TXMLHelper::AddNewDoubleValue(Root, "V", Value);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(TXMLHelper::ReadDoubleValue(Node)),
                  std::bit_cast<std::uint64_t>(Value))
            << TXMLHelper::DoubleToText(Value);
    }
}

// Malformed input reads as a default: trailing text ("12abc"), values beyond 32 bits (2^32), a
// decimal comma, capitalised "True" and an impossible 31 February. A malformed date gives
// 1900-01-01 00:00:00, while an absent date gives a default TDateTime.
TEST(XMLHelper, ReadRulesGiveDefaultsForAbsentOrMalformedValues) {
    pugi::xml_document Document;
    pugi::xml_node Node = Document.append_child("Node");
    TXMLHelper::AddNewStringValue(Node, "Int", "12abc");
    TXMLHelper::AddNewStringValue(Node, "Big", "4294967296");
    TXMLHelper::AddNewStringValue(Node, "Real", "1,5");
    TXMLHelper::AddNewStringValue(Node, "Bool", "True");
    TXMLHelper::AddNewStringValue(Node, "Date", "31-02-2021 10:00:00");
    TXMLHelper::AddNewStringValue(Node, "Mixed", "mixed");
    EXPECT_EQ(TXMLHelper::ReadIntegerValue(Node, "Int"), 0);
    EXPECT_EQ(TXMLHelper::ReadIntegerValue(Node, "Big"), 0);
    EXPECT_EQ(TXMLHelper::ReadDoubleValue(Node, "Real"), 0.0);
    EXPECT_FALSE(TXMLHelper::ReadBooleanValue(Node, "Bool"));
    EXPECT_EQ(TXMLHelper::ReadDateTimeValue(Node, "Date"), (TDateTime{1900, 1, 1, 0, 0, 0}));
    EXPECT_EQ(TXMLHelper::ReadStringValue(Node, "Absent"), "");
    EXPECT_EQ(TXMLHelper::ReadIntegerValue(Node, "Absent"), 0);
    EXPECT_EQ(TXMLHelper::ReadDoubleValue(Node, "Absent"), 0.0);
    EXPECT_EQ(TXMLHelper::ReadDateTimeValue(Node, "Absent"), TDateTime{});
    EXPECT_EQ(TXMLHelper::ReadIntegerAttribute(Node, "absent"), 0);
    EXPECT_EQ(TXMLHelper::ReadStringAttribute(Node, "absent"), "");
}

// The minimum int32 is spelled -2147483647 - 1 so the literal stays in int range. Dates are stored
// as zero-padded dd-MM-yyyy HH:mm:ss. Attribute text with <, >, & and quotes must come back
// unchanged after escaping.
TEST(XMLHelper, TypedValuesRoundTrip) {
    pugi::xml_document Document;
    pugi::xml_node Node = Document.append_child("Node");
    const TDateTime Moment{2021, 10, 1, 23, 5, 9};
    TXMLHelper::AddNewIntegerValue(Node, "Int", -2147483647 - 1);
    TXMLHelper::AddNewBooleanValue(Node, "Bool", true);
    TXMLHelper::AddNewDateTimeValue(Node, "Date", Moment);
    TXMLHelper::AddIntegerAttribute(Node, "version", 3);
    TXMLHelper::AddStringAttribute(Node, "name", "a<b>&\"c\"");
    EXPECT_EQ(TXMLHelper::ReadStringValue(Node, "Date"), "01-10-2021 23:05:09");
    EXPECT_EQ(TXMLHelper::ReadIntegerValue(Node, "Int"), -2147483647 - 1);
    EXPECT_TRUE(TXMLHelper::ReadBooleanValue(Node, "Bool"));
    EXPECT_EQ(TXMLHelper::ReadDateTimeValue(Node, "Date"), Moment);
    EXPECT_EQ(TXMLHelper::ReadIntegerAttribute(Node, "version"), 3);
    EXPECT_EQ(TXMLHelper::ReadStringAttribute(Node, "name"), "a<b>&\"c\"");
}

// The sample includes a non-ASCII label, a 17-significant-digit start position, a repeating
// fraction and a value that prints in E form, to exercise text encoding and number conversion.
TMeasurementConfig SampleConfig() {
    TMeasurementConfig Config(_mt_straightness);
    Config.SetIsManualMeasurement(true);
    Config.SetAxisLabelZ("Y2 ä");
    Config.SetStartPosition(-12.345678901234567);
    Config.SetEndPosition(1.0 / 3.0);
    Config.SetDistance(1e-7);
    Config.SetLinearFeedRate(1234.5);
    Config.SetNumberOfStages(17);
    Config.SetStageStep(0.001);
    Config.SetSpindleAxis("C");
    Config.SetSpindleRotationSpeed(-3);
    Config.SetIsRadialAxis(true);
    return Config;
}

// Compares only the fields that SaveToXML writes, with doubles compared bitwise so any rounding in
// the text form fails the test.
void ExpectSameStoredFields(const TMeasurementConfig& A, const TMeasurementConfig& B) {
    EXPECT_EQ(A.MeasurementType(), B.MeasurementType());
    EXPECT_EQ(A.IsManualMeasurement(), B.IsManualMeasurement());
    EXPECT_EQ(A.AxisLabelZ(), B.AxisLabelZ());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(A.StartPosition()),
              std::bit_cast<std::uint64_t>(B.StartPosition()));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(A.EndPosition()),
              std::bit_cast<std::uint64_t>(B.EndPosition()));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(A.Distance()),
              std::bit_cast<std::uint64_t>(B.Distance()));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(A.LinearFeedRate()),
              std::bit_cast<std::uint64_t>(B.LinearFeedRate()));
    EXPECT_EQ(A.NumberOfStages(), B.NumberOfStages());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(A.StageStep()),
              std::bit_cast<std::uint64_t>(B.StageStep()));
    EXPECT_EQ(A.SpindleAxis(), B.SpindleAxis());
    EXPECT_EQ(A.SpindleRotationSpeed(), B.SpindleRotationSpeed());
    EXPECT_EQ(A.IsRadialAxis(), B.IsRadialAxis());
}

// Assign copies every field, including the ones never written to XML, except IsManualMeasurement.
// The test sets that flag by hand before comparing the stored fields.
TEST(MeasurementConfig, DefaultsAndAssign) {
    TMeasurementConfig Config(_mt_axial);
    EXPECT_EQ(Config.MeasurementType(), _mt_axial);
    EXPECT_EQ(Config.AxisLabelZ(), "Z");
    EXPECT_EQ(Config.SpindleAxis(), "S");
    EXPECT_EQ(Config.LinearFeedRate(), 2000.0);
    EXPECT_EQ(Config.NumberOfStages(), 2);
    EXPECT_EQ(Config.SpindleRotationSpeed(), 20);
    TMeasurementConfig Source = SampleConfig();
    Source.SetAxisLabelX("X1");
    Source.SetFirstStartPositionX(4.5);
    Source.SecondStartPositionFirstAxis = 6.5;
    Source.SetPointCaptureMethod(pcm_auto);
    Config.Assign(Source);
    EXPECT_FALSE(Config.IsManualMeasurement()); // not copied
    Config.SetIsManualMeasurement(true);
    ExpectSameStoredFields(Config, Source);
    EXPECT_EQ(Config.AxisLabelX(), "X1");
    EXPECT_EQ(Config.FirstStartPositionX(), 4.5);
    EXPECT_EQ(Config.SecondStartPositionFirstAxis, 6.5);
    EXPECT_EQ(Config.PointCaptureMethod(), pcm_auto);
}

// The expected values fit the end position spread over NumberOfStages minus one intervals and
// rounded to thousandths: 10 / 3 gives 3.333. Zero stages yields the marker -1.0. evaluateDistance
// gives StartPosition minus EndPosition.
TEST(MeasurementConfig, StageStepFromNumberOfStages) {
    TMeasurementConfig Config;
    Config.SetEndPosition(10.0);
    Config.SetNumberOfStages(4);
    Config.evaluateStageStepFromNumberOfStages();
    EXPECT_DOUBLE_EQ(Config.StageStep(), 3.333);
    Config.SetNumberOfStages(0);
    Config.evaluateStageStepFromNumberOfStages();
    EXPECT_EQ(Config.StageStep(), -1.0);
    // 0.0625 mm is 62.5 thousandths exactly: the half goes to the even 62.
    Config.SetEndPosition(0.0625);
    Config.SetNumberOfStages(2);
    Config.evaluateStageStepFromNumberOfStages();
    EXPECT_DOUBLE_EQ(Config.StageStep(), 0.062);
    Config.SetStartPosition(20.0);
    Config.evaluateDistance();
    EXPECT_DOUBLE_EQ(Config.Distance(), 20.0 - 0.0625);
}

// SaveToXML adds a MeasurementConfig child under the node it is given, and LoadFromXML reads that
// child. Loading overwrites only the stored fields; AxisLabelX, FirstStartPositionX,
// SecondStartPositionFirstAxis and PointCaptureMethod keep the values set beforehand.
TEST(MeasurementConfig, XmlRoundTripKeepsTheUnstoredFields) {
    pugi::xml_document Document;
    pugi::xml_node Root = Document.append_child("File");
    const TMeasurementConfig Source = SampleConfig();
    Source.SaveToXML(Root);
    TMeasurementConfig Loaded(_mt_axial);
    Loaded.SetAxisLabelX("keep");
    Loaded.SetFirstStartPositionX(9.0);
    Loaded.SecondStartPositionFirstAxis = 8.0;
    Loaded.SetPointCaptureMethod(pcm_semiAuto);
    Loaded.LoadFromXML(Root);
    ExpectSameStoredFields(Loaded, Source);
    EXPECT_EQ(Loaded.AxisLabelX(), "keep");
    EXPECT_EQ(Loaded.FirstStartPositionX(), 9.0);
    EXPECT_EQ(Loaded.SecondStartPositionFirstAxis, 8.0);
    EXPECT_EQ(Loaded.PointCaptureMethod(), pcm_semiAuto);
    // Element order as written.
    std::vector<std::string> Names;
    for (pugi::xml_node Child : Root.child("MeasurementConfig").children())
        Names.emplace_back(Child.name());
    EXPECT_EQ(Names, (std::vector<std::string>{
                         "MeasurementType", "IsManualMeasurement", "AxisLabelZ", "StartPosition",
                         "EndPosition", "Distance", "LinearFeedRate", "NumberOfStages", "StageStep",
                         "SpindleAxis", "SpindleRotationSpeed", "IsRadialAxis"}));
}

// Missing elements read as zero instead of keeping the constructor defaults, so NumberOfStages
// becomes 0 rather than the axial default of 2. Capitalised "True" reads as false and clears a
// flag that was set.
TEST(MeasurementConfig, MissingOrMiswrittenElementsReadAsDefaults) {
    pugi::xml_document Document;
    ASSERT_TRUE(
        Document.load_string("<File><MeasurementConfig><MeasurementType>2</MeasurementType>"
                             "<IsRadialAxis>True</IsRadialAxis></MeasurementConfig></File>"));
    TMeasurementConfig Config(_mt_axial);
    Config.SetIsRadialAxis(true);
    Config.LoadFromXML(Document.child("File"));
    EXPECT_EQ(Config.MeasurementType(), _mt_straightness);
    EXPECT_EQ(Config.NumberOfStages(), 0);
    EXPECT_FALSE(Config.IsRadialAxis());
}

// Markup characters, non-ASCII names, a newline, and roll and pitch kept as comma strings must all
// survive both the XML round trip and Assign.
TEST(MeasurementInfo, DefaultsAssignAndXmlRoundTrip) {
    TMeasurementInfo Info;
    EXPECT_EQ(Info.MachineName(), "--");
    EXPECT_EQ(Info.FileName(), "--");
    EXPECT_EQ(Info.AcquisitionDateTime(), FormatShortDateLongTime({1998, 9, 2, 8, 0, 0}));
    Info.SetFileName("run.kyr1");
    Info.SetMachineName("DMU 50 <Halle 3> & \"B\"");
    Info.SetAxis("Z");
    Info.SetMachineOperator("Jürgen Müller");
    Info.SetCompany("Łódź Sp. z o.o.");
    Info.SetComments("line one\nline two µm");
    Info.SetAcquisitionDateTime("01.10.2021 12:00:00");
    Info.SetConnectionInfo("USB");
    Info.SetRoll("0,5");
    Info.SetPitch("-1,25");
    pugi::xml_document Document;
    Info.SaveToXML(Document.append_child("MeasurementParameters"));
    TMeasurementInfo Loaded;
    Loaded.LoadFromXML(Document.child("MeasurementParameters"));
    EXPECT_EQ(Loaded.FileName(), "--"); // the file name is not stored
    Info.SetFileName("--");
    TMeasurementInfo Copy;
    Copy.Assign(Info);
    for (const TMeasurementInfo* Other : {&Loaded, &Copy}) {
        EXPECT_EQ(Other->MachineName(), Info.MachineName());
        EXPECT_EQ(Other->Axis(), Info.Axis());
        EXPECT_EQ(Other->MachineOperator(), Info.MachineOperator());
        EXPECT_EQ(Other->Company(), Info.Company());
        EXPECT_EQ(Other->Comments(), Info.Comments());
        EXPECT_EQ(Other->AcquisitionDateTime(), Info.AcquisitionDateTime());
        EXPECT_EQ(Other->ConnectionInfo(), Info.ConnectionInfo());
        EXPECT_EQ(Other->Roll(), Info.Roll());
        EXPECT_EQ(Other->Pitch(), Info.Pitch());
    }
}

// The helper saves the current separator in FOldSeparator, forces '.' while it lives, and puts the
// saved one back when destroyed.
TEST(XMLFileHelper, HoldsThePointAndRestoresTheUserSeparator) {
    TSeparatorGuard Guard;
    SetDecimalSeparator(',');
    {
        TXMLFileHelper Helper;
        EXPECT_EQ(Helper.FOldSeparator, ',');
        EXPECT_EQ(DecimalSeparator(), '.');
    }
    EXPECT_EQ(DecimalSeparator(), ',');
}

// The stream is returned rewound to position 0. It starts with the FF FE byte order mark, and each
// declaration character follows as a low byte, then a high byte. Non-ASCII text must read back the
// same. The xmllint step is skipped when the tool is absent; an exit status of 0 means it parsed
// the bytes without error.
TEST(XMLFileHelper, WritesUtf16WithByteOrderMarkThatXmllintAccepts) {
    TTempFolder Folder;
    std::unique_ptr<TMemoryStream> Stream;
    {
        TXMLFileHelper Helper;
        pugi::xml_node Root = Helper.BeginSaveToStream();
        SampleConfig().SaveToXML(Root);
        TXMLHelper::AddNewStringValue(Root, "Text", "Grüße µm ≤ 5");
        Stream = Helper.EndSaveToStream();
    }
    ASSERT_GE(Stream->Size(), 4u);
    EXPECT_EQ(Stream->Position(), 0u);
    EXPECT_EQ(Stream->Bytes()[0], 0xFF);
    EXPECT_EQ(Stream->Bytes()[1], 0xFE);
    EXPECT_EQ(Stream->Bytes()[2], '<');
    EXPECT_EQ(Stream->Bytes()[3], 0);
    const std::u16string Expected = u"<?xml version=\"1.0\" encoding=\"utf-16\"?>";
    for (std::size_t i = 0; i < Expected.size(); ++i) {
        ASSERT_EQ(Stream->Bytes()[2 + 2 * i], Expected[i] & 0xFF);
        ASSERT_EQ(Stream->Bytes()[3 + 2 * i], Expected[i] >> 8);
    }
    {
        TXMLFileHelper Helper;
        const pugi::xml_node Root = Helper.LoadFromStream(Stream.get());
        ASSERT_TRUE(Root);
        EXPECT_EQ(TXMLHelper::ReadStringValue(Root, "Text"), "Grüße µm ≤ 5");
    }
    if (!std::filesystem::exists("/usr/bin/xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    test::WriteBytes(Folder / "doc.xml", Stream->Bytes());
    const std::string Command = "/usr/bin/xmllint --noout '" + (Folder / "doc.xml").string() + "'";
    EXPECT_EQ(std::system(Command.c_str()), 0);
}

// UTF-8 without a byte order mark is accepted. An unclosed element, a root other than File, an
// empty stream and a null stream each yield a node that tests false.
TEST(XMLFileHelper, ReadsUtf8AndRejectsMalformedDocuments) {
    TXMLFileHelper Helper;
    TMemoryStream Utf8(test::Bytes("<?xml version=\"1.0\"?><File><A>1.5</A></File>"));
    pugi::xml_node Root = Helper.LoadFromStream(&Utf8);
    ASSERT_TRUE(Root);
    EXPECT_EQ(TXMLHelper::ReadDoubleValue(Root, "A"), 1.5);
    TMemoryStream Broken(test::Bytes("<File><A>1.5</File>"));
    EXPECT_FALSE(Helper.LoadFromStream(&Broken));
    TMemoryStream OtherRoot(test::Bytes("<Other/>"));
    EXPECT_FALSE(Helper.LoadFromStream(&OtherRoot));
    TMemoryStream Empty;
    EXPECT_FALSE(Helper.LoadFromStream(&Empty));
    EXPECT_FALSE(Helper.LoadFromStream(nullptr));
}

// The file is written under a decimal comma and read back under a point. The stored text must use
// a point with all 17 digits, and every stored field must reload bitwise. A file that does not
// exist loads as an empty node.
TEST(XMLFileHelper, FileWrittenUnderADecimalCommaReadsBackUnderAPoint) {
    TSeparatorGuard Guard;
    TTempFolder Folder;
    const TMeasurementConfig Source = SampleConfig();
    SetDecimalSeparator(',');
    {
        TXMLFileHelper Helper;
        Source.SaveToXML(Helper.BeginSaveToFile());
        ASSERT_TRUE(Helper.EndSaveToFile(Folder / "config.dat"));
    }
    SetDecimalSeparator('.');
    TMeasurementConfig Loaded;
    {
        TXMLFileHelper Helper;
        const pugi::xml_node Root = Helper.LoadFromFile(Folder / "config.dat");
        ASSERT_TRUE(Root);
        EXPECT_EQ(TXMLHelper::ReadStringValue(Root.child("MeasurementConfig"), "StartPosition"),
                  "-12.345678901234567");
        Loaded.LoadFromXML(Root);
    }
    ExpectSameStoredFields(Loaded, Source);
    TXMLFileHelper Helper;
    EXPECT_FALSE(Helper.LoadFromFile(Folder / "absent.dat"));
}

} // namespace
} // namespace kyr5
