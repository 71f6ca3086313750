/*
 * Keeps the program-wide settings and moves them to and from an XML configuration file or its
 * bytes in memory. WriteDocument and ReadDocument alone map fields to elements of a GlobalConfig
 * node; the file and container methods only wrap them with the XML helper. Choosing a unit system
 * replaces all ten display units at once. A read instead takes each stored unit on its own and
 * sets the system without touching the units.
 */
#include "Files/GlobalConfig.h"

#include <system_error>

#include "Files/AppDataHelper.h"
#include "Records/XMLFileHelper.h"
#include "Records/XMLHelper.h"

namespace kyr5 {

namespace {

// A stored display unit is taken when it names a unit of the field's family; anything
// else (an absent element reads as 0) keeps the current unit, so that no converter is
// ever asked for a unit it does not know.
template <typename TFamily> void TakeUnit(pugi::xml_node Node, const char* Name, TUnit& Field) {
    const std::int32_t Number = TXMLHelper::ReadIntegerValue(Node, Name);
    // kUnitCount bounds the enum, so the cast below only sees a number that names a unit.
    if (Number < 0 || Number >= kUnitCount)
        return;
    const auto Unit = static_cast<TUnit>(Number);
    // The family check means a distance element holding, say, a temperature unit is ignored.
    if (TFamily::Contains(Unit))
        Field = Unit;
}

void AddUnit(pugi::xml_node Node, const char* Name, TUnit Unit) {
    TXMLHelper::AddNewIntegerValue(Node, Name, UnitNumber(Unit));
}

} // namespace

TGlobalConfig::TGlobalConfig(std::filesystem::path ConfigFolder)
    : FConfigFolder(std::move(ConfigFolder)) {}

std::filesystem::path TGlobalConfig::ConfigFilePath() const {
    const std::filesystem::path Folder =
        FConfigFolder.empty() ? TAppDataHelper::GetAppDataFolderPath() : FConfigFolder;
    return Folder / kConfigFileName;
}

void TGlobalConfig::SetUnitSystem(TUnitSystem Value) {
    // Returning on an unchanged system keeps display units the user has set one by one.
    if (Value == FUnitSystem)
        return;
    FUnitSystem = Value;
    SetUnitSet(Value);
}

void TGlobalConfig::SetUnitSet(TUnitSystem System) {
    const bool Metric = System == TUnitSystem::_metric;
    // Distance, deviation, velocity, acceleration, temperature, pressure and feed rate follow the
    // system; angle, angle deviation and time get the same unit in both.
    FDistanceDisplayUnit = Metric ? TUnit::_mm : TUnit::_inch;
    FDistanceDeviationDisplayUnit = Metric ? TUnit::_um : TUnit::_mils;
    FAngleDisplayUnit = TUnit::_rad;
    FAngleDeviationDisplayUnit = TUnit::_asec;
    FVelocityDisplayUnit = Metric ? TUnit::_mmPerSec : TUnit::_inPerSec;
    FAccelerationDisplayUnit = Metric ? TUnit::_mmPerSec2 : TUnit::_inPerSec2;
    FTemperatureDisplayUnit = Metric ? TUnit::_st_C : TUnit::_st_F;
    FPressureDisplayUnit = Metric ? TUnit::_hPa : TUnit::_inHg;
    FFeedRateDisplayUnit = Metric ? TUnit::_mmPerMin : TUnit::_inPerMin;
    FTimeDisplayUnit = TUnit::_sec;
}

void TGlobalConfig::WriteDocument(pugi::xml_node Root) const {
    pugi::xml_node Node = Root.append_child("GlobalConfig");
    // The system is stored as its enum number, which ReadDocument takes back only for 0 and 1.
    TXMLHelper::AddNewIntegerValue(Node, "UnitSystem", static_cast<std::int32_t>(FUnitSystem));
    AddUnit(Node, "DistanceDisplayUnit", FDistanceDisplayUnit);
    AddUnit(Node, "DistanceDeviationDisplayUnit", FDistanceDeviationDisplayUnit);
    AddUnit(Node, "AngleDisplayUnit", FAngleDisplayUnit);
    AddUnit(Node, "AngleDeviationDisplayUnit", FAngleDeviationDisplayUnit);
    AddUnit(Node, "VelocityDisplayUnit", FVelocityDisplayUnit);
    AddUnit(Node, "AccelerationDisplayUnit", FAccelerationDisplayUnit);
    AddUnit(Node, "TemperatureDisplayUnit", FTemperatureDisplayUnit);
    AddUnit(Node, "PressureDisplayUnit", FPressureDisplayUnit);
    TXMLHelper::AddNewStringValue(Node, "LanguageID", FLanguageName);
    TXMLHelper::AddNewStringValue(Node, "LogoPath", FLogoPath);
    // The element names are the file format: FAveraging is stored as "BoundRate", FLanguageName as
    // "LanguageID" and FEtaAngle as "EtalonAngle"; renaming them would leave values in earlier
    // files unread.
    TXMLHelper::AddNewIntegerValue(Node, "BoundRate", FAveraging);
    TXMLHelper::AddNewDoubleValue(Node, "EtalonAngle", FEtaAngle);
    // The settings window lets the user choose it, so it is kept like the other units; last,
    // so that the elements before it stay as every earlier file has them. A file without it
    // keeps the unit set's feed rate.
    AddUnit(Node, "FeedRateDisplayUnit", FFeedRateDisplayUnit);
    // Added after the feed rate, for the same reason.
    TXMLHelper::AddNewDoubleValue(Node, "EtalonAngleUncertainty", FEtaAngleUncertainty);
}

bool TGlobalConfig::ReadDocument(pugi::xml_node Root) {
    const pugi::xml_node Node = Root.child("GlobalConfig");
    // Without a GlobalConfig node nothing is changed, and false tells the caller the file was not
    // taken.
    if (!Node)
        return false;
    const std::int32_t System = TXMLHelper::ReadIntegerValue(Node, "UnitSystem");
    // FUnitSystem is set directly rather than through SetUnitSystem, so the units read below, not
    // the system's set, decide what is displayed.
    if (System == 0 || System == 1)
        FUnitSystem = static_cast<TUnitSystem>(System);
    TakeUnit<TDistanceUnit>(Node, "DistanceDisplayUnit", FDistanceDisplayUnit);
    TakeUnit<TDistanceUnit>(Node, "DistanceDeviationDisplayUnit", FDistanceDeviationDisplayUnit);
    TakeUnit<TAngleUnit>(Node, "AngleDisplayUnit", FAngleDisplayUnit);
    TakeUnit<TAngleUnit>(Node, "AngleDeviationDisplayUnit", FAngleDeviationDisplayUnit);
    TakeUnit<TVelocityUnit>(Node, "VelocityDisplayUnit", FVelocityDisplayUnit);
    TakeUnit<TAccelerationUnit>(Node, "AccelerationDisplayUnit", FAccelerationDisplayUnit);
    TakeUnit<TTemperatureUnit>(Node, "TemperatureDisplayUnit", FTemperatureDisplayUnit);
    TakeUnit<TPressureUnit>(Node, "PressureDisplayUnit", FPressureDisplayUnit);
    TakeUnit<TVelocityUnit>(Node, "FeedRateDisplayUnit", FFeedRateDisplayUnit);
    // Unlike the units, these are taken as read, whether or not their element is present.
    FLanguageName = TXMLHelper::ReadStringValue(Node, "LanguageID");
    FLogoPath = TXMLHelper::ReadStringValue(Node, "LogoPath");
    FAveraging = TXMLHelper::ReadIntegerValue(Node, "BoundRate");
    FEtaAngle = TXMLHelper::ReadDoubleValue(Node, "EtalonAngle");
    FEtaAngleUncertainty = TXMLHelper::ReadDoubleValue(Node, "EtalonAngleUncertainty");
    return true;
}

bool TGlobalConfig::saveToFile() const {
    const std::filesystem::path Path = ConfigFilePath();
    std::error_code Error;
    // The error_code overload keeps a failure to create the folder from throwing; EndSaveToFile's
    // result then reports whether the write worked.
    std::filesystem::create_directories(Path.parent_path(), Error);
    TXMLFileHelper Helper;
    WriteDocument(Helper.BeginSaveToFile());
    return Helper.EndSaveToFile(Path);
}

TMemoryStream TGlobalConfig::SaveToContainer() const {
    TXMLFileHelper Helper;
    WriteDocument(Helper.BeginSaveToFile());
    return Helper.EndSaveToContainer();
}

bool TGlobalConfig::loadFromFile() {
    const std::filesystem::path Path = ConfigFilePath();
    std::error_code Error;
    // The folder is made here too, with any error ignored; success comes only from ReadDocument.
    std::filesystem::create_directories(Path.parent_path(), Error);
    TXMLFileHelper Helper;
    return ReadDocument(Helper.LoadFromFile(Path));
}

bool TGlobalConfig::LoadFromContainer(TMemoryStream& FileData) {
    TXMLFileHelper Helper;
    // A container without the GlobalConfig node changes nothing and returns false.
    return ReadDocument(Helper.LoadFromContainer(FileData));
}

} // namespace kyr5
