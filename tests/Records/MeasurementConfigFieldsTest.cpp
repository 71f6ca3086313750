#include "Records/MeasurementConfigFields.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace kyr5 {
namespace {

// A value of the field's type that differs from what a new configuration holds.
TConfigValue OtherValue(const TMeasurementConfigField& Field) {
    switch (Field.Type) {
    case TConfigFieldType::Integer:
        return Field.Max;
    case TConfigFieldType::Number:
        return 42.25;
    case TConfigFieldType::Text:
        return std::string("Q");
    case TConfigFieldType::Flag:
        return true;
    }
    return {};
}

// Each field's setter changes that field, and only it, to what its getter reads back; a
// getter or setter wired to the wrong member fails here.
TEST(MeasurementConfigFields, EachSetterWritesOnlyItsOwnField) {
    const TMeasurementConfig Fresh(_mt_axial);
    std::set<std::string> Names;
    for (const TMeasurementConfigField& Field : MeasurementConfigFields()) {
        SCOPED_TRACE(Field.Name);
        EXPECT_TRUE(Names.insert(Field.Name).second) << "named twice";
        EXPECT_EQ(Field.Get(Fresh).index(), static_cast<std::size_t>(Field.Type));
        TMeasurementConfig Config = Fresh;
        const TConfigValue Value = OtherValue(Field);
        ASSERT_NE(Field.Get(Config), Value);
        Field.Set(Config, Value);
        for (const TMeasurementConfigField& Other : MeasurementConfigFields())
            EXPECT_EQ(Other.Get(Config), &Other == &Field ? Value : Other.Get(Fresh)) << Other.Name;
        EXPECT_EQ(FindMeasurementConfigField(Field.Name), &Field);
    }
    EXPECT_EQ(Names.size(), 16U);
    EXPECT_EQ(FindMeasurementConfigField("measurementtype"), nullptr);
    EXPECT_EQ(FindMeasurementConfigField(""), nullptr);
}

TEST(MeasurementConfigFields, IntegerRangesMatchTheEnumerations) {
    const TMeasurementConfigField* Type = FindMeasurementConfigField("MeasurementType");
    const TMeasurementConfigField* Capture = FindMeasurementConfigField("PointCaptureMethod");
    ASSERT_TRUE(Type && Capture);
    EXPECT_EQ(Type->Min, _mt_none);
    EXPECT_EQ(Type->Max, _mt_coaxial);
    EXPECT_EQ(Capture->Min, pcm_manual);
    EXPECT_EQ(Capture->Max, pcm_auto);
    // A stored type number beyond 8 bits keeps its low byte, as files have always been read.
    TMeasurementConfig Config;
    Type->Set(Config, std::int64_t{0x102});
    EXPECT_EQ(Config.MeasurementType(), _mt_straightness);
}

// The element text of a configuration, pinned to what measurement files have always held:
// the stored fields in this order, nothing else, numbers in their shortest form.
TEST(MeasurementConfigFields, XmlTextIsUnchanged) {
    TMeasurementConfig Config(_mt_straightness);
    Config.SetIsManualMeasurement(true);
    Config.SetAxisLabelZ("Y2");
    Config.SetStartPosition(-12.5);
    Config.SetEndPosition(1.0 / 3.0);
    Config.SetDistance(1e-7);
    Config.SetLinearFeedRate(1234.5);
    Config.SetNumberOfStages(17);
    Config.SetStageStep(0.001);
    Config.SetSpindleAxis("C");
    Config.SetSpindleRotationSpeed(-3);
    Config.SetIsRadialAxis(true);
    Config.SetAxisLabelX("X");
    Config.SetFirstStartPositionX(4.0);
    Config.SecondStartPositionFirstAxis = 5.0;
    Config.SetPointCaptureMethod(pcm_auto);
    pugi::xml_document Document;
    Config.SaveToXML(Document);
    std::ostringstream Text;
    Document.first_child().print(Text, "", pugi::format_raw);
    EXPECT_EQ(Text.str(), "<MeasurementConfig><MeasurementType>2</MeasurementType>"
                          "<IsManualMeasurement>true</IsManualMeasurement>"
                          "<AxisLabelZ>Y2</AxisLabelZ><StartPosition>-12.5</StartPosition>"
                          "<EndPosition>0.3333333333333333</EndPosition>"
                          "<Distance>1E-7</Distance><LinearFeedRate>1234.5</LinearFeedRate>"
                          "<NumberOfStages>17</NumberOfStages><StageStep>0.001</StageStep>"
                          "<SpindleAxis>C</SpindleAxis>"
                          "<SpindleRotationSpeed>-3</SpindleRotationSpeed>"
                          "<IsRadialAxis>true</IsRadialAxis></MeasurementConfig>");
}

} // namespace
} // namespace kyr5
