#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>

namespace kyr5 {

enum TMeasurementType : std::uint8_t {
    _mt_none = 0,
    _mt_axial = 1,
    _mt_straightness = 2,
    _mt_squareness = 3,
    _mt_circural = 4,
    _mt_coaxial = 5,
};

enum TPointCaptureMethod : std::uint8_t {
    pcm_manual = 0,
    pcm_semiAuto = 1,
    pcm_auto = 2,
};

// What the user set up for a measurement; also the input of CNC program generation.
// Positions and distances are millimetres, the feed rate mm/min.
class TMeasurementConfig {
public:
    explicit TMeasurementConfig(TMeasurementType aMeasurmentType = _mt_none);

    // Resets the fields a new measurement starts from; type, X label, the second-axis
    // positions, the distance and the capture method stay.
    void clearData();
    // Copies everything but FIsManualMeasurement.
    void Assign(const TMeasurementConfig& src);
    void evaluateDistance();
    // StageStep = (End - Start) / (NumberOfStages - 1) on a 0.001 grid; -1 without stages.
    void evaluateStageStepFromNumberOfStages();

    // Appends a "MeasurementConfig" child to Xml / reads it back (absent values unchanged).
    void SaveToXML(pugi::xml_node Xml) const;
    void LoadFromXML(pugi::xml_node Xml);

    TMeasurementType MeasurementType() const { return FMeasurementType; }
    void SetMeasurementType(TMeasurementType Value) { FMeasurementType = Value; }
    bool IsManualMeasurement() const { return FIsManualMeasurement; }
    void SetIsManualMeasurement(bool Value) { FIsManualMeasurement = Value; }
    const std::string& AxisLabelZ() const { return FAxisLabelZ; }
    void SetAxisLabelZ(const std::string& Value) { FAxisLabelZ = Value; }
    const std::string& AxisLabelX() const { return FAxisLabelX; }
    void SetAxisLabelX(const std::string& Value) { FAxisLabelX = Value; }
    double FirstStartPositionX() const { return FirststartPositionSecondAxis; }
    void SetFirstStartPositionX(double Value) { FirststartPositionSecondAxis = Value; }
    double StartPosition() const { return FStartPosition; }
    void SetStartPosition(double Value) { FStartPosition = Value; }
    double EndPosition() const { return FEndPosition; }
    void SetEndPosition(double Value) { FEndPosition = Value; }
    double Distance() const { return FDistance; }
    void SetDistance(double Value) { FDistance = Value; }
    double LinearFeedRate() const { return FLinearFeedRate; }
    void SetLinearFeedRate(double Value) { FLinearFeedRate = Value; }
    std::int32_t NumberOfStages() const { return FNumberOfStages; }
    void SetNumberOfStages(std::int32_t Value) { FNumberOfStages = Value; }
    double StageStep() const { return FStageStep; }
    void SetStageStep(double Value) { FStageStep = Value; }
    const std::string& SpindleAxis() const { return FSpindleAxis; }
    void SetSpindleAxis(const std::string& Value) { FSpindleAxis = Value; }
    std::int32_t SpindleRotationSpeed() const { return FSpindleRotationSpeed; }
    void SetSpindleRotationSpeed(std::int32_t Value) { FSpindleRotationSpeed = Value; }
    bool IsRadialAxis() const { return FIsRadialAxis; }
    void SetIsRadialAxis(bool Value) { FIsRadialAxis = Value; }
    TPointCaptureMethod PointCaptureMethod() const { return FPointCaptureMethod; }
    void SetPointCaptureMethod(TPointCaptureMethod Value) { FPointCaptureMethod = Value; }

    // Start position of the first axis of a two-axis run (squareness); a plain field.
    double SecondStartPositionFirstAxis = 0.0;

private:
    TMeasurementType FMeasurementType = _mt_none;
    bool FIsManualMeasurement = false;
    std::string FAxisLabelZ;
    std::string FAxisLabelX;
    double FirststartPositionSecondAxis = 0.0;
    double FStartPosition = 0.0;
    double FEndPosition = 0.0;
    double FDistance = 0.0;
    double FLinearFeedRate = 0.0;
    std::int32_t FNumberOfStages = 0;
    double FStageStep = 0.0;
    std::string FSpindleAxis;
    std::int32_t FSpindleRotationSpeed = 0;
    bool FIsRadialAxis = false;
    TPointCaptureMethod FPointCaptureMethod = pcm_manual;
};

} // namespace kyr5
