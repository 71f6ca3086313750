/*
 * Resets, copies and round-trips through XML the descriptive texts of a measurement. Each path
 * handles the same texts, except that FileName is left out of XML. PrintData, MachineSN and the
 * point-list flag are touched by none of these paths.
 */
#include "Records/MeasurementInfo.h"

#include "Records/XMLHelper.h"

namespace kyr5 {

TMeasurementInfo::TMeasurementInfo() {
    clearData();
}

void TMeasurementInfo::clearData() {
    FFileName = "--";
    FMachineName = "--";
    FAxis = "--";
    FOperator = "--";
    FCompany = "--";
    FComments = "--";
    // The placeholder time is kept as formatted text like any other acquisition time, so its
    // wording follows FormatShortDateLongTime.
    FAcquisitionDateTime = FormatShortDateLongTime(TDateTime{1998, 9, 2, 8, 0, 0});
    FConnectionInfo = "--";
    FRoll = "--";
    FPitch = "--";
}

// PrintData, MachineSN and pointListIncluded keep the values this object already had.
void TMeasurementInfo::Assign(const TMeasurementInfo& MeasurementInfo) {
    FFileName = MeasurementInfo.FFileName;
    FMachineName = MeasurementInfo.FMachineName;
    FAxis = MeasurementInfo.FAxis;
    FOperator = MeasurementInfo.FOperator;
    FCompany = MeasurementInfo.FCompany;
    FComments = MeasurementInfo.FComments;
    FAcquisitionDateTime = MeasurementInfo.FAcquisitionDateTime;
    FConnectionInfo = MeasurementInfo.FConnectionInfo;
    FRoll = MeasurementInfo.FRoll;
    FPitch = MeasurementInfo.FPitch;
}

void TMeasurementInfo::SaveToXML(pugi::xml_node Xml) const {
    // MachineName is written under the element name MachineDescription; FileName is not written.
    pugi::xml_node Node = Xml.append_child("MeasurementInfo");
    TXMLHelper::AddNewStringValue(Node, "MachineDescription", FMachineName);
    TXMLHelper::AddNewStringValue(Node, "Axis", FAxis);
    TXMLHelper::AddNewStringValue(Node, "Operator", FOperator);
    TXMLHelper::AddNewStringValue(Node, "Company", FCompany);
    TXMLHelper::AddNewStringValue(Node, "Comments", FComments);
    TXMLHelper::AddNewStringValue(Node, "AcquisitionDateTime", FAcquisitionDateTime);
    TXMLHelper::AddNewStringValue(Node, "ConnectionInfo", FConnectionInfo);
    TXMLHelper::AddNewStringValue(Node, "Roll", FRoll);
    TXMLHelper::AddNewStringValue(Node, "Pitch", FPitch);
}

void TMeasurementInfo::LoadFromXML(pugi::xml_node Xml) {
    // Each text is overwritten with what ReadStringValue yields, whether or not the element is
    // there; FileName keeps its value.
    const pugi::xml_node Node = Xml.child("MeasurementInfo");
    FMachineName = TXMLHelper::ReadStringValue(Node, "MachineDescription");
    FAxis = TXMLHelper::ReadStringValue(Node, "Axis");
    FOperator = TXMLHelper::ReadStringValue(Node, "Operator");
    FCompany = TXMLHelper::ReadStringValue(Node, "Company");
    FComments = TXMLHelper::ReadStringValue(Node, "Comments");
    FAcquisitionDateTime = TXMLHelper::ReadStringValue(Node, "AcquisitionDateTime");
    FConnectionInfo = TXMLHelper::ReadStringValue(Node, "ConnectionInfo");
    FRoll = TXMLHelper::ReadStringValue(Node, "Roll");
    FPitch = TXMLHelper::ReadStringValue(Node, "Pitch");
}

} // namespace kyr5
