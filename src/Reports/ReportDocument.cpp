/*
 * Reads a prepared document back: the texts of one page joined line by line, and the picture keys
 * of all pages in page and placement order.
 */
#include "Reports/ReportDocument.h"

namespace kyr5 {

std::string TReportDocument::PageText(std::size_t page) const {
    std::string text;
    // A page index past the end gives an empty string rather than failing.
    if (page >= Pages.size())
        return text;
    for (const TReportItem& item : Pages[page].Items)
        if (item.Kind == TReportObjectKind::Text)
            text += item.Text + "\n";
    return text;
}

std::vector<std::string> TReportDocument::PictureKeys() const {
    std::vector<std::string> keys;
    for (const TReportPage& page : Pages)
        for (const TReportItem& item : page.Items)
            if (item.Kind == TReportObjectKind::Picture)
                keys.push_back(item.PictureKey);
    return keys;
}

} // namespace kyr5
