/*
 * Holds the descriptive texts of a measurement behind getters and setters. It also holds a print
 * date, a machine serial number and a point-list flag, which lie outside the reset, copy and XML
 * paths of the class.
 */
#pragma once

#include <pugixml.hpp>
#include <string>

#include "Records/DateTime.h"

namespace kyr5 {

// Descriptive text of a measurement, shown on screens and printed in reports.
class TMeasurementInfo {
public:
    // Starts with the placeholders of clearData; PrintData is default-constructed, MachineSN is
    // empty and the flag is false.
    TMeasurementInfo();

    // Sets every text to "--" and the acquisition time to 2 September 1998 08:00:00.
    void clearData();
    // Copies the ten texts from FileName to Pitch.
    void Assign(const TMeasurementInfo& MeasurementInfo);

    // Appends a "MeasurementInfo" child to Xml / reads its nine texts back.
    void SaveToXML(pugi::xml_node Xml) const;
    // FileName is not part of the XML, so it keeps whatever was set before.
    void LoadFromXML(pugi::xml_node Xml);

    // Set by the caller only; neither XML method reads or writes it.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    // Appears in XML as MachineDescription.
    const std::string& MachineName() const { return FMachineName; }
    void SetMachineName(const std::string& Value) { FMachineName = Value; }
    const std::string& Axis() const { return FAxis; }
    void SetAxis(const std::string& Value) { FAxis = Value; }
    // Backed by FOperator, which appears in XML as Operator.
    const std::string& MachineOperator() const { return FOperator; }
    void SetMachineOperator(const std::string& Value) { FOperator = Value; }
    const std::string& Company() const { return FCompany; }
    void SetCompany(const std::string& Value) { FCompany = Value; }
    const std::string& Comments() const { return FComments; }
    void SetComments(const std::string& Value) { FComments = Value; }
    // Plain text, not a TDateTime; the placeholder from clearData is already formatted.
    const std::string& AcquisitionDateTime() const { return FAcquisitionDateTime; }
    void SetAcquisitionDateTime(const std::string& Value) { FAcquisitionDateTime = Value; }
    const std::string& ConnectionInfo() const { return FConnectionInfo; }
    void SetConnectionInfo(const std::string& Value) { FConnectionInfo = Value; }
    const std::string& Roll() const { return FRoll; }
    void SetRoll(const std::string& Value) { FRoll = Value; }
    const std::string& Pitch() const { return FPitch; }
    void SetPitch(const std::string& Value) { FPitch = Value; }
    // Not reset by clearData, not copied by Assign and not in the XML.
    const TDateTime& PrintData() const { return FPrintData; }
    void SetPrintData(const TDateTime& Value) { FPrintData = Value; }
    const std::string& MachineSN() const { return FMachineSN; }
    void SetMachineSN(const std::string& Value) { FMachineSN = Value; }
    // False on construction and, like PrintData, outside clearData, Assign and the XML.
    bool pointListIncluded() const { return FpointListIncluded; }
    void SetpointListIncluded(bool Value) { FpointListIncluded = Value; }

private:
    std::string FFileName;
    std::string FMachineName;
    std::string FAxis;
    std::string FOperator;
    std::string FCompany;
    std::string FComments;
    std::string FAcquisitionDateTime;
    std::string FConnectionInfo;
    std::string FRoll;
    std::string FPitch;
    TDateTime FPrintData;
    std::string FMachineSN;
    bool FpointListIncluded = false;
};

} // namespace kyr5
