#pragma once

#include <initializer_list>
#include <memory>

#include "Reports/qt/ReportFrameRefactored.h"

namespace kyr5 {

// Puts a report tab on Page in place of the page's own controls (hidden, kept for their
// connections).
TReportFrameRefactored* PlaceReportTab(QWidget* Page, std::initializer_list<QWidget*> Replaced,
                                       TReportTabContext Context,
                                       std::unique_ptr<TReportSource> Source);

} // namespace kyr5
