#pragma once

#include <string>
#include <vector>

#include "Reports/ReportTemplate.h"

namespace kyr5 {

// A prepared report: pages of placed items in millimetres from the page's top left corner,
// every expression already replaced by its text. A picture item names the picture (chart
// or logo) that the renderer draws into its rectangle.
struct TReportItem {
    TReportObjectKind Kind = TReportObjectKind::Text;
    std::string Name; // the template object's name; table cells are TABLE.row.column
    double X = 0, Y = 0, W = 0, H = 0;
    double FontSize = 10;
    bool Bold = false;
    bool Border = false;
    TReportAlign Align = TReportAlign::Left;
    std::string Text;       // text items
    std::string PictureKey; // picture items
};

struct TReportPage {
    double Width = 210, Height = 297;
    std::vector<TReportItem> Items;
};

struct TReportDocument {
    std::vector<TReportPage> Pages;

    // Every text of a page, one per line, in the order placed (tests and search).
    std::string PageText(std::size_t page) const;
    // The picture keys placed on any page, in order.
    std::vector<std::string> PictureKeys() const;
};

} // namespace kyr5
