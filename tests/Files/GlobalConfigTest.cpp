/*
 * Tests TGlobalConfig. It covers the first-start defaults, switching the unit system, and observer
 * notification. It also covers the configuration file: values survive a save and load across a
 * change of decimal separator, elements are written in a fixed order, and bad unit codes are
 * rejected field by field. Missing elements either keep or zero their value, and damaged or
 * foreign files are refused, leaving every default in place. Files are written through
 * TXMLFileHelper's container, whose 32-bit checksum field starts six bytes before the end.
 */
#include "Files/GlobalConfig.h"

#include <gtest/gtest.h>

#include "Common/DecimalSeparator.h"
#include "Records/Checksum.h"
#include "Records/XMLFileHelper.h"
#include "Records/XMLHelper.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TTempFolder;

// Counts Notify calls so the test can check that update reaches each observer once.
class TCountingObserver : public TObserver {
public:
    void Notify(TObject*) override { ++Count; }
    int Count = 0;
};

void ExpectMetricDefaults(const TGlobalConfig& Config) {
    EXPECT_EQ(Config.UnitSystem(), TUnitSystem::_metric);
    EXPECT_EQ(Config.DistanceDisplayUnit(), TUnit::_mm);
    EXPECT_EQ(Config.DistanceDeviationDisplayUnit(), TUnit::_um);
    EXPECT_EQ(Config.AngleDisplayUnit(), TUnit::_deg);
    EXPECT_EQ(Config.AngleDeviationDisplayUnit(), TUnit::_asec);
    EXPECT_EQ(Config.VelocityDisplayUnit(), TUnit::_mmPerSec);
    EXPECT_EQ(Config.AccelerationDisplayUnit(), TUnit::_mmPerSec2);
    EXPECT_EQ(Config.TemperatureDisplayUnit(), TUnit::_st_C);
    EXPECT_EQ(Config.PressureDisplayUnit(), TUnit::_hPa);
    EXPECT_EQ(Config.FeedRateDisplayUnit(), TUnit::_mmPerMin);
    EXPECT_EQ(Config.TimeDisplayUnit(), TUnit::_sec);
    EXPECT_EQ(Config.Averaging(), 0);
    EXPECT_EQ(Config.LanguageName(), "");
    EXPECT_EQ(Config.LogoPath(), "");
    EXPECT_EQ(Config.EtalonAngle(), 0.0);
    EXPECT_EQ(Config.EtalonAngleUncertainty(), 0.0);
}

// Every stored value away from its default.
void SetNonDefaults(TGlobalConfig& Config) {
    Config.SetUnitSystem(TUnitSystem::_imperial);
    Config.SetDistanceDisplayUnit(TUnit::_mils);
    Config.SetDistanceDeviationDisplayUnit(TUnit::_m);
    Config.SetAngleDisplayUnit(TUnit::_urad);
    Config.SetAngleDeviationDisplayUnit(TUnit::_deg);
    Config.SetVelocityDisplayUnit(TUnit::_mPerMin);
    Config.SetAccelerationDisplayUnit(TUnit::_milsPerMin2);
    Config.SetTemperatureDisplayUnit(TUnit::_st_F);
    Config.SetPressureDisplayUnit(TUnit::_mmHg);
    Config.SetAveraging(-7);
    Config.SetLanguageName("Deutsch");
    Config.SetLogoPath("/home/user/Bilder/Logo Müller.png");
    Config.SetEtalonAngle(-1.0 / 3.0);
    Config.SetEtalonAngleUncertainty(0.1 / 3.0);
}

void ExpectSameStoredValues(const TGlobalConfig& A, const TGlobalConfig& B) {
    EXPECT_EQ(A.UnitSystem(), B.UnitSystem());
    EXPECT_EQ(A.DistanceDisplayUnit(), B.DistanceDisplayUnit());
    EXPECT_EQ(A.DistanceDeviationDisplayUnit(), B.DistanceDeviationDisplayUnit());
    EXPECT_EQ(A.AngleDisplayUnit(), B.AngleDisplayUnit());
    EXPECT_EQ(A.AngleDeviationDisplayUnit(), B.AngleDeviationDisplayUnit());
    EXPECT_EQ(A.VelocityDisplayUnit(), B.VelocityDisplayUnit());
    EXPECT_EQ(A.AccelerationDisplayUnit(), B.AccelerationDisplayUnit());
    EXPECT_EQ(A.TemperatureDisplayUnit(), B.TemperatureDisplayUnit());
    EXPECT_EQ(A.PressureDisplayUnit(), B.PressureDisplayUnit());
    EXPECT_EQ(A.Averaging(), B.Averaging());
    EXPECT_EQ(A.LanguageName(), B.LanguageName());
    EXPECT_EQ(A.LogoPath(), B.LogoPath());
    // Doubles are compared bit for bit, so the text written to the file must reproduce them
    // exactly.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(A.EtalonAngle()),
              std::bit_cast<std::uint64_t>(B.EtalonAngle()));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(A.EtalonAngleUncertainty()),
              std::bit_cast<std::uint64_t>(B.EtalonAngleUncertainty()));
}

TEST(GlobalConfig, FirstStartWithoutFileKeepsTheDefaults) {
    TTempFolder Folder;
    TGlobalConfig Config(Folder / "kyr5");
    EXPECT_FALSE(Config.loadFromFile());
    ExpectMetricDefaults(Config);
    // Loading creates the folder even though the file is missing, and still returns false.
    EXPECT_TRUE(std::filesystem::is_directory(Folder / "kyr5")); // created on loading
    EXPECT_EQ(Config.ConfigFilePath(), Folder / "kyr5" / "KYR_5_config.dat");
}

// Time stays in seconds in both sets. Going back to metric gives the metric set's rad, so only a
// first start shows deg.
TEST(GlobalConfig, UnitSystemSwitchSetsTheWholeSet) {
    TGlobalConfig Config;
    Config.SetUnitSystem(TUnitSystem::_metric); // same value: nothing changes
    EXPECT_EQ(Config.AngleDisplayUnit(), TUnit::_deg);
    Config.SetUnitSystem(TUnitSystem::_imperial);
    EXPECT_EQ(Config.DistanceDisplayUnit(), TUnit::_inch);
    EXPECT_EQ(Config.DistanceDeviationDisplayUnit(), TUnit::_mils);
    EXPECT_EQ(Config.AngleDisplayUnit(), TUnit::_rad);
    EXPECT_EQ(Config.AngleDeviationDisplayUnit(), TUnit::_asec);
    EXPECT_EQ(Config.VelocityDisplayUnit(), TUnit::_inPerSec);
    EXPECT_EQ(Config.AccelerationDisplayUnit(), TUnit::_inPerSec2);
    EXPECT_EQ(Config.TemperatureDisplayUnit(), TUnit::_st_F);
    EXPECT_EQ(Config.PressureDisplayUnit(), TUnit::_inHg);
    EXPECT_EQ(Config.FeedRateDisplayUnit(), TUnit::_inPerMin);
    EXPECT_EQ(Config.TimeDisplayUnit(), TUnit::_sec);
    Config.SetUnitSystem(TUnitSystem::_metric);
    EXPECT_EQ(Config.AngleDisplayUnit(), TUnit::_rad); // not the first-start _deg
    EXPECT_EQ(Config.DistanceDisplayUnit(), TUnit::_mm);
    EXPECT_EQ(Config.FeedRateDisplayUnit(), TUnit::_mmPerMin);
}

TEST(GlobalConfig, UpdateNotifiesObservers) {
    TGlobalConfig Config;
    TCountingObserver Observer;
    Config.AddObserver(&Observer);
    Config.update();
    EXPECT_EQ(Observer.Count, 1);
    Config.RemoveObserver(&Observer);
}

TEST(GlobalConfig, SavesAndLoadsTheFourteenStoredValues) {
    TTempFolder Folder;
    const char OldSeparator = DecimalSeparator();
    // Saving with ',' and loading with '.' shows the file does not depend on the separator
    // setting.
    SetDecimalSeparator(',');
    TGlobalConfig Saved(Folder / "a" / "b");
    SetNonDefaults(Saved);
    Saved.SetFeedRateDisplayUnit(TUnit::_mPerMin);
    Saved.SetTimeDisplayUnit(TUnit::_hour);
    // The results are asserted only after the separator is restored, since a failing ASSERT
    // returns at once and would leave the global setting changed.
    const bool Written = Saved.saveToFile();
    SetDecimalSeparator('.');
    TGlobalConfig Loaded(Folder / "a" / "b");
    const bool Read = Loaded.loadFromFile();
    SetDecimalSeparator(OldSeparator);
    ASSERT_TRUE(Written);
    ASSERT_TRUE(Read);
    ExpectSameStoredValues(Loaded, Saved);
    EXPECT_EQ(Loaded.FeedRateDisplayUnit(), TUnit::_mPerMin);
    // The hour time unit is not read back; loading yields seconds.
    EXPECT_EQ(Loaded.TimeDisplayUnit(), TUnit::_sec);
}

TEST(GlobalConfig, WritesTheElementsInTheirOrder) {
    TTempFolder Folder;
    TGlobalConfig Config(Folder.Path());
    ASSERT_TRUE(Config.saveToFile());
    TXMLFileHelper Helper;
    const pugi::xml_node Root = Helper.LoadFromFile(Config.ConfigFilePath());
    std::vector<std::string> Names;
    for (pugi::xml_node Child : Root.child("GlobalConfig").children())
        Names.emplace_back(Child.name());
    EXPECT_EQ(Names, (std::vector<std::string>{
                         "UnitSystem", "DistanceDisplayUnit", "DistanceDeviationDisplayUnit",
                         "AngleDisplayUnit", "AngleDeviationDisplayUnit", "VelocityDisplayUnit",
                         "AccelerationDisplayUnit", "TemperatureDisplayUnit", "PressureDisplayUnit",
                         "LanguageID", "LogoPath", "BoundRate", "EtalonAngle",
                         "FeedRateDisplayUnit", "EtalonAngleUncertainty"}));
    // Units are stored as integer codes; the default angle unit writes 9.
    EXPECT_EQ(TXMLHelper::ReadIntegerValue(Root.child("GlobalConfig"), "AngleDisplayUnit"), 9);
}

// Writes a configuration document with the given body as a container.
void WriteConfigDocument(const std::filesystem::path& Path, const char* Body) {
    TXMLFileHelper Helper;
    pugi::xml_node Root = Helper.BeginSaveToFile();
    pugi::xml_document Parsed;
    ASSERT_TRUE(Parsed.load_string(Body));
    for (pugi::xml_node Child : Parsed.children())
        Root.append_copy(Child);
    ASSERT_TRUE(Helper.EndSaveToFile(Path));
}

// Code 9, which the file uses for the angle unit, is rejected as a distance unit, and 7 and 200
// are rejected too. Each field keeps its current value, and the load still succeeds. The valid
// pressure code 31 is taken, and BoundRate feeds Averaging.
TEST(GlobalConfig, UnitsOutsideTheirFamilyKeepTheCurrentUnit) {
    TTempFolder Folder;
    TGlobalConfig Config(Folder.Path());
    WriteConfigDocument(Config.ConfigFilePath(),
                        "<GlobalConfig><UnitSystem>7</UnitSystem><DistanceDisplayUnit>9"
                        "</DistanceDisplayUnit><AngleDisplayUnit>200</AngleDisplayUnit>"
                        "<PressureDisplayUnit>31</PressureDisplayUnit><BoundRate>12"
                        "</BoundRate></GlobalConfig>");
    ASSERT_TRUE(Config.loadFromFile());
    EXPECT_EQ(Config.UnitSystem(), TUnitSystem::_metric);
    EXPECT_EQ(Config.DistanceDisplayUnit(), TUnit::_mm);
    EXPECT_EQ(Config.AngleDisplayUnit(), TUnit::_deg);
    EXPECT_EQ(Config.DistanceDeviationDisplayUnit(), TUnit::_um); // absent
    EXPECT_EQ(Config.PressureDisplayUnit(), TUnit::_inHg);
    EXPECT_EQ(Config.Averaging(), 12);
    EXPECT_EQ(Config.LanguageName(), ""); // absent text reads empty
}

// A file written before the right-angle coefficient had an uncertainty reads it as 0.
TEST(GlobalConfig, FileWithoutTheCoefficientsUncertaintyReadsZero) {
    TTempFolder Folder;
    TGlobalConfig Config(Folder.Path());
    // Setting 0.5 first shows that a missing uncertainty element resets the value to zero, whereas
    // a bad unit keeps its current unit.
    Config.SetEtalonAngleUncertainty(0.5);
    WriteConfigDocument(Config.ConfigFilePath(),
                        "<GlobalConfig><EtalonAngle>2.5</EtalonAngle></GlobalConfig>");
    ASSERT_TRUE(Config.loadFromFile());
    EXPECT_EQ(Config.EtalonAngle(), 2.5);
    EXPECT_EQ(Config.EtalonAngleUncertainty(), 0.0);
}

struct TForeignFile {
    const char* Name;
    std::function<void(std::vector<std::uint8_t>&)> Change;
};

class GlobalConfigIgnores : public testing::TestWithParam<TForeignFile> {};

// Each damaged file must fail to load and leave all defaults, not part of the saved values.
TEST_P(GlobalConfigIgnores, ForeignOrDamagedFile) {
    TTempFolder Folder;
    TGlobalConfig Saved(Folder.Path());
    SetNonDefaults(Saved);
    ASSERT_TRUE(Saved.saveToFile());
    std::vector<std::uint8_t> Bytes = test::ReadBytes(Saved.ConfigFilePath());
    GetParam().Change(Bytes);
    test::WriteBytes(Saved.ConfigFilePath(), Bytes);
    TGlobalConfig Loaded(Folder.Path());
    EXPECT_FALSE(Loaded.loadFromFile());
    ExpectMetricDefaults(Loaded);
}

// Writes Value in little-endian byte order, lowest byte first.
void WriteLE32(std::vector<std::uint8_t>& Data, std::size_t At, std::uint32_t Value) {
    for (int i = 0; i < 4; ++i)
        Data[At + i] = static_cast<std::uint8_t>(Value >> (8 * i));
}

// The changes are: one bit flipped a third of the way in, the last byte dropped, all bytes
// removed, and plain XML without the container.
const TForeignFile kForeignFiles[] = {
    {"ByteChanged", [](auto& B) { B[B.size() / 3] ^= 0x04; }},
    {"Truncated", [](auto& B) { B.resize(B.size() - 1); }},
    {"Empty", [](auto& B) { B.clear(); }},
    {"PlainXml",
     [](auto& B) {
         B = test::Bytes("<File><GlobalConfig><BoundRate>5</BoundRate></GlobalConfig></File>");
     }},
    {"OtherChecksumMask",
     [](auto& B) {
         // Writes the checksum of every byte before the field, XORed with 0x12345678. The load
         // must still refuse it.
         const std::size_t Field = B.size() - 6;
         WriteLE32(B, Field, ComputeChecksum({B.data(), Field}) ^ 0x12345678u);
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, GlobalConfigIgnores, testing::ValuesIn(kForeignFiles),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A well-formed container whose root is not GlobalConfig is ignored and the defaults stay.
TEST(GlobalConfig, ValidContainerWithoutConfigurationIsIgnored) {
    TTempFolder Folder;
    TGlobalConfig Config(Folder.Path());
    WriteConfigDocument(Config.ConfigFilePath(), "<MeasurementParameters/>");
    EXPECT_FALSE(Config.loadFromFile());
    ExpectMetricDefaults(Config);
}

TEST(GlobalConfig, SaveIntoAnImpossibleFolderFails) {
    TTempFolder Folder;
    test::WriteBytes(Folder / "file", test::Bytes("x"));
    // The plain file stands where the configuration folder must go, so neither save nor load can
    // create it.
    TGlobalConfig Config(Folder / "file" / "kyr5");
    EXPECT_FALSE(Config.saveToFile());
    EXPECT_FALSE(Config.loadFromFile());
}

} // namespace
} // namespace kyr5
