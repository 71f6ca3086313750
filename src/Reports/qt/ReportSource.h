#pragma once

#include <map>
#include <string>

#include "Records/MeasurementInfo.h"
#include "Reports/ReportAssembly.h"
#include "Reports/qt/ReportRenderer.h"

namespace kyr5 {

// What the report tab reads from its measurement screen: the type of report, the
// information record its edits write into, the data of the assembly and the screen's charts.
class TReportSource {
public:
    virtual ~TReportSource() = default;

    virtual TMeasurement_Type MeasurementType() const = 0;
    virtual TMeasurementInfo ReadInfo() const = 0;
    virtual void WriteInfo(const TMeasurementInfo& Info) = 0;
    // Straightness screens show the "point list" switch.
    virtual bool HasPointList() const { return false; }
    // The screen's current data; raises EReportError when there is nothing to report.
    virtual TReportInput Input(const TReportSettings& Settings) = 0;
    // The screen's charts by picture key.
    virtual std::map<std::string, TReportChart> Charts() = 0;
    // Back to the screen's page the report tab was opened from.
    virtual void Back() = 0;
};

} // namespace kyr5
