#pragma once

#include <cstdint>
#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "Common/Subject.h"
#include "Converter/Unit.h"
#include "Records/MemoryStream.h"

namespace kyr5 {

// The user's program-wide choices: unit system and display units, language, report logo,
// the detector's averaging and the right-angle coefficient. One instance for the whole
// run; views read their display units from it whenever they format a value. Main thread.
class TGlobalConfig : public TSubject {
public:
    // ConfigFolder is where "KYR_5_config.dat" lives; empty means TAppDataHelper's folder.
    explicit TGlobalConfig(std::filesystem::path ConfigFolder = {});

    // Stores Value and, when it changes, switches the ten display units to its set.
    void SetUnitSystem(TUnitSystem Value);
    // Notifies all observers.
    void update() { NotifyAllObservers(); }

    // Writes the configuration file, creating its folder; false when that failed.
    bool saveToFile() const;
    // Takes the stored values from the configuration file when it is a valid one;
    // otherwise nothing changes. True when the file was taken.
    bool loadFromFile();
    std::filesystem::path ConfigFilePath() const;
    // The configuration file's bytes, and taking the values from such bytes (consumed).
    TMemoryStream SaveToContainer() const;
    bool LoadFromContainer(TMemoryStream& FileData);

    TUnitSystem UnitSystem() const { return FUnitSystem; }
    TUnit DistanceDisplayUnit() const { return FDistanceDisplayUnit; }
    void SetDistanceDisplayUnit(TUnit Value) { FDistanceDisplayUnit = Value; }
    TUnit DistanceDeviationDisplayUnit() const { return FDistanceDeviationDisplayUnit; }
    void SetDistanceDeviationDisplayUnit(TUnit Value) { FDistanceDeviationDisplayUnit = Value; }
    TUnit AngleDisplayUnit() const { return FAngleDisplayUnit; }
    void SetAngleDisplayUnit(TUnit Value) { FAngleDisplayUnit = Value; }
    TUnit AngleDeviationDisplayUnit() const { return FAngleDeviationDisplayUnit; }
    void SetAngleDeviationDisplayUnit(TUnit Value) { FAngleDeviationDisplayUnit = Value; }
    TUnit VelocityDisplayUnit() const { return FVelocityDisplayUnit; }
    void SetVelocityDisplayUnit(TUnit Value) { FVelocityDisplayUnit = Value; }
    TUnit AccelerationDisplayUnit() const { return FAccelerationDisplayUnit; }
    void SetAccelerationDisplayUnit(TUnit Value) { FAccelerationDisplayUnit = Value; }
    TUnit TemperatureDisplayUnit() const { return FTemperatureDisplayUnit; }
    void SetTemperatureDisplayUnit(TUnit Value) { FTemperatureDisplayUnit = Value; }
    TUnit PressureDisplayUnit() const { return FPressureDisplayUnit; }
    void SetPressureDisplayUnit(TUnit Value) { FPressureDisplayUnit = Value; }
    TUnit FeedRateDisplayUnit() const { return FFeedRateDisplayUnit; }
    void SetFeedRateDisplayUnit(TUnit Value) { FFeedRateDisplayUnit = Value; }
    TUnit TimeDisplayUnit() const { return FTimeDisplayUnit; }
    void SetTimeDisplayUnit(TUnit Value) { FTimeDisplayUnit = Value; }
    std::int32_t Averaging() const { return FAveraging; }
    void SetAveraging(std::int32_t Value) { FAveraging = Value; }
    const std::string& LanguageName() const { return FLanguageName; }
    void SetLanguageName(const std::string& Value) { FLanguageName = Value; }
    const std::string& LogoPath() const { return FLogoPath; }
    void SetLogoPath(const std::string& Value) { FLogoPath = Value; }
    // Right-angle coefficient in arc seconds.
    double EtalonAngle() const { return FEtaAngle; }
    void SetEtalonAngle(double Value) { FEtaAngle = Value; }
    // Its standard uncertainty in arc seconds; 0 in a file written without it.
    double EtalonAngleUncertainty() const { return FEtaAngleUncertainty; }
    void SetEtalonAngleUncertainty(double Value) { FEtaAngleUncertainty = Value; }

private:
    void SetUnitSet(TUnitSystem System);
    void WriteDocument(pugi::xml_node Root) const;
    bool ReadDocument(pugi::xml_node Root);

    std::filesystem::path FConfigFolder;
    TUnitSystem FUnitSystem = TUnitSystem::_metric;
    TUnit FDistanceDisplayUnit = TUnit::_mm;
    TUnit FDistanceDeviationDisplayUnit = TUnit::_um;
    TUnit FAngleDisplayUnit = TUnit::_deg;
    TUnit FAngleDeviationDisplayUnit = TUnit::_asec;
    TUnit FVelocityDisplayUnit = TUnit::_mmPerSec;
    TUnit FAccelerationDisplayUnit = TUnit::_mmPerSec2;
    TUnit FTemperatureDisplayUnit = TUnit::_st_C;
    TUnit FPressureDisplayUnit = TUnit::_hPa;
    TUnit FFeedRateDisplayUnit = TUnit::_mmPerMin;
    TUnit FTimeDisplayUnit = TUnit::_sec;
    std::int32_t FAveraging = 0;
    std::string FLanguageName;
    std::string FLogoPath;
    double FEtaAngle = 0.0;
    double FEtaAngleUncertainty = 0.0;
};

} // namespace kyr5
