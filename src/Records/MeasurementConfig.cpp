/*
 * Holds a measurement's setup with its defaults, copying, derived values and XML storage. Saving
 * and loading both walk the field table MeasurementConfigFields(). Each entry gives a name, a
 * value type, a Stored flag, and a getter and setter that work through the TConfigValue variant,
 * so only Stored fields reach the XML. Values are written as child elements of one
 * "MeasurementConfig" node.
 */
#include "Records/MeasurementConfig.h"

#include <cfenv>
#include <cmath>

#include "Records/MeasurementConfigFields.h"
#include "Records/XMLHelper.h"

namespace kyr5 {

TMeasurementConfig::TMeasurementConfig(TMeasurementType aMeasurmentType) {
    // clearData does not touch the type, so the type is set here.
    clearData();
    FMeasurementType = aMeasurmentType;
}

void TMeasurementConfig::clearData() {
    FIsManualMeasurement = false;
    FAxisLabelZ = "Z";
    FStartPosition = 0.0;
    FEndPosition = 0.0;
    // These defaults replace the member initialisers, e.g. the feed rate 0 becomes 2000 and the
    // stage count 0 becomes 2.
    FLinearFeedRate = 2000.0;
    FNumberOfStages = 2;
    FStageStep = 0.0;
    FSpindleAxis = "S";
    FSpindleRotationSpeed = 20;
    FIsRadialAxis = false;
}

// FIsManualMeasurement keeps this object's own value.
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
    // Absolute, so a run from 50 to 10 gives 40.
    FDistance = std::fabs(FEndPosition - FStartPosition);
}

void TMeasurementConfig::evaluateStageStepFromNumberOfStages() {
    // A stage count of zero or below sets the step to -1.
    if (FNumberOfStages <= 0) {
        FStageStep = -1.0;
        return;
    }
    // Example: start 0, end 10 and 4 stages give 10 / 3 = 3.3333...
    const double Step = (FEndPosition - FStartPosition) / (FNumberOfStages - 1);
    // Nearest multiple of 0.001, halves to even (the default rounding mode).
    const int OldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // 3333.33 rounds to 3333, so the step becomes 3.333; the caller's rounding mode is restored
    // right after.
    FStageStep = std::nearbyint(Step * 1000.0) / 1000.0;
    std::fesetround(OldMode);
}

void TMeasurementConfig::SaveToXML(pugi::xml_node Xml) const {
    pugi::xml_node Node = Xml.append_child("MeasurementConfig");
    for (const TMeasurementConfigField& Field : MeasurementConfigFields()) {
        if (!Field.Stored)
            continue;
        const TConfigValue Value = Field.Get(*this);
        switch (Field.Type) {
        case TConfigFieldType::Integer:
            // Integer fields travel as 64-bit values in TConfigValue and are narrowed to 32 bits
            // for the XML.
            TXMLHelper::AddNewIntegerValue(
                Node, Field.Name, static_cast<std::int32_t>(std::get<std::int64_t>(Value)));
            break;
        case TConfigFieldType::Number:
            TXMLHelper::AddNewDoubleValue(Node, Field.Name, std::get<double>(Value));
            break;
        case TConfigFieldType::Text:
            TXMLHelper::AddNewStringValue(Node, Field.Name, std::get<std::string>(Value));
            break;
        case TConfigFieldType::Flag:
            TXMLHelper::AddNewBooleanValue(Node, Field.Name, std::get<bool>(Value));
            break;
        }
    }
}

namespace {

// Returns the variant alternative that matches Field.Type, so Field.Set receives the kind of value
// the getter produced on save.
TConfigValue ReadXMLValue(pugi::xml_node Node, const TMeasurementConfigField& Field) {
    switch (Field.Type) {
    case TConfigFieldType::Integer:
        return std::int64_t{TXMLHelper::ReadIntegerValue(Node, Field.Name)};
    case TConfigFieldType::Number:
        return TXMLHelper::ReadDoubleValue(Node, Field.Name);
    case TConfigFieldType::Text:
        return TXMLHelper::ReadStringValue(Node, Field.Name);
    case TConfigFieldType::Flag:
        return TXMLHelper::ReadBooleanValue(Node, Field.Name);
    }
    // Reached only for a Type outside the four listed cases.
    return {};
}

} // namespace

void TMeasurementConfig::LoadFromXML(pugi::xml_node Xml) {
    // An absent element (or an absent "MeasurementConfig") reads as 0, empty or false. A
    // stored number is taken as it is: the type number keeps its low 8 bits.
    const pugi::xml_node Node = Xml.child("MeasurementConfig");
    // Fields not marked Stored are neither written nor read.
    for (const TMeasurementConfigField& Field : MeasurementConfigFields())
        if (Field.Stored)
            Field.Set(*this, ReadXMLValue(Node, Field));
}

} // namespace kyr5
