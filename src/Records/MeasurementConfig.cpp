#include "Records/MeasurementConfig.h"

#include <cfenv>
#include <cmath>

#include "Records/XMLHelper.h"

namespace kyr5 {

TMeasurementConfig::TMeasurementConfig(TMeasurementType aMeasurmentType) {
    clearData();
    FMeasurementType = aMeasurmentType;
}

void TMeasurementConfig::clearData() {
    FIsManualMeasurement = false;
    FAxisLabelZ = "Z";
    FStartPosition = 0.0;
    FEndPosition = 0.0;
    FLinearFeedRate = 2000.0;
    FNumberOfStages = 2;
    FStageStep = 0.0;
    FSpindleAxis = "S";
    FSpindleRotationSpeed = 20;
    FIsRadialAxis = false;
}

void TMeasurementConfig::Assign(const TMeasurementConfig& src) {
    FMeasurementType = src.FMeasurementType;
    FLinearFeedRate = src.FLinearFeedRate;
    FAxisLabelZ = src.FAxisLabelZ;
    FSpindleAxis = src.FSpindleAxis;
    FSpindleRotationSpeed = src.FSpindleRotationSpeed;
    FDistance = src.FDistance;
    FNumberOfStages = src.FNumberOfStages;
    FStageStep = src.FStageStep;
    FPointCaptureMethod = src.FPointCaptureMethod;
    FStartPosition = src.FStartPosition;
    FEndPosition = src.FEndPosition;
    FIsRadialAxis = src.FIsRadialAxis;
    FAxisLabelX = src.FAxisLabelX;
    FirststartPositionSecondAxis = src.FirststartPositionSecondAxis;
    SecondStartPositionFirstAxis = src.SecondStartPositionFirstAxis;
}

void TMeasurementConfig::evaluateDistance() {
    FDistance = std::fabs(FEndPosition - FStartPosition);
}

void TMeasurementConfig::evaluateStageStepFromNumberOfStages() {
    if (FNumberOfStages <= 0) {
        FStageStep = -1.0;
        return;
    }
    const double Step = (FEndPosition - FStartPosition) / (FNumberOfStages - 1);
    // Nearest multiple of 0.001, halves to even (the default rounding mode).
    const int OldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    FStageStep = std::nearbyint(Step * 1000.0) / 1000.0;
    std::fesetround(OldMode);
}

void TMeasurementConfig::SaveToXML(pugi::xml_node Xml) const {
    pugi::xml_node Node = Xml.append_child("MeasurementConfig");
    TXMLHelper::AddNewIntegerValue(Node, "MeasurementType", FMeasurementType);
    TXMLHelper::AddNewBooleanValue(Node, "IsManualMeasurement", FIsManualMeasurement);
    TXMLHelper::AddNewStringValue(Node, "AxisLabelZ", FAxisLabelZ);
    TXMLHelper::AddNewDoubleValue(Node, "StartPosition", FStartPosition);
    TXMLHelper::AddNewDoubleValue(Node, "EndPosition", FEndPosition);
    TXMLHelper::AddNewDoubleValue(Node, "Distance", FDistance);
    TXMLHelper::AddNewDoubleValue(Node, "LinearFeedRate", FLinearFeedRate);
    TXMLHelper::AddNewIntegerValue(Node, "NumberOfStages", FNumberOfStages);
    TXMLHelper::AddNewDoubleValue(Node, "StageStep", FStageStep);
    TXMLHelper::AddNewStringValue(Node, "SpindleAxis", FSpindleAxis);
    TXMLHelper::AddNewIntegerValue(Node, "SpindleRotationSpeed", FSpindleRotationSpeed);
    TXMLHelper::AddNewBooleanValue(Node, "IsRadialAxis", FIsRadialAxis);
}

void TMeasurementConfig::LoadFromXML(pugi::xml_node Xml) {
    // An absent element (or an absent "MeasurementConfig") reads as 0, empty or false.
    const pugi::xml_node Node = Xml.child("MeasurementConfig");
    // The stored type number is taken as it is; the value range of the type is 8 bits.
    FMeasurementType =
        static_cast<TMeasurementType>(TXMLHelper::ReadIntegerValue(Node, "MeasurementType") & 0xFF);
    FIsManualMeasurement = TXMLHelper::ReadBooleanValue(Node, "IsManualMeasurement");
    FAxisLabelZ = TXMLHelper::ReadStringValue(Node, "AxisLabelZ");
    FStartPosition = TXMLHelper::ReadDoubleValue(Node, "StartPosition");
    FEndPosition = TXMLHelper::ReadDoubleValue(Node, "EndPosition");
    FDistance = TXMLHelper::ReadDoubleValue(Node, "Distance");
    FLinearFeedRate = TXMLHelper::ReadDoubleValue(Node, "LinearFeedRate");
    FNumberOfStages = TXMLHelper::ReadIntegerValue(Node, "NumberOfStages");
    FStageStep = TXMLHelper::ReadDoubleValue(Node, "StageStep");
    FSpindleAxis = TXMLHelper::ReadStringValue(Node, "SpindleAxis");
    FSpindleRotationSpeed = TXMLHelper::ReadIntegerValue(Node, "SpindleRotationSpeed");
    FIsRadialAxis = TXMLHelper::ReadBooleanValue(Node, "IsRadialAxis");
}

} // namespace kyr5
