#pragma once

#include "Reports/qt/ReportFrameRefactored.h"

namespace kyr5 {

class TCircleMeasurementFrame;
class TCoAxial;
class TSquareness;
class TStraightnessAllFrame;
class TTStraightnessFrame;

// Puts the report tab on a measurement screen's report page (the series straightness screen
// gets a report page and a "Report" button in its command bar). The tab reads the screen's
// controller, information and charts when a report is made. Returns the tab, owned by the
// page.
TReportFrameRefactored* InstallReportTab(TCircleMeasurementFrame& Screen,
                                         TReportTabContext Context);
TReportFrameRefactored* InstallReportTab(TTStraightnessFrame& Screen, TReportTabContext Context);
TReportFrameRefactored* InstallReportTab(TStraightnessAllFrame& Screen, TReportTabContext Context);
TReportFrameRefactored* InstallReportTab(TSquareness& Screen, TReportTabContext Context);
TReportFrameRefactored* InstallReportTab(TCoAxial& Screen, TReportTabContext Context);

} // namespace kyr5
