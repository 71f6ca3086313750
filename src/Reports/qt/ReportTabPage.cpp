/*
 * Mounts a report tab on an existing page: the page's own controls are hidden, and the tab joins
 * the page's layout, a vertical one created when the page has none.
 */
#include "Reports/qt/ReportTabPage.h"

#include <QVBoxLayout>

namespace kyr5 {

TReportFrameRefactored* PlaceReportTab(QWidget* Page, std::initializer_list<QWidget*> Replaced,
                                       TReportTabContext Context,
                                       std::unique_ptr<TReportSource> Source) {
    for (QWidget* widget : Replaced)
        if (widget != nullptr)
            widget->hide();
    if (Page->layout() == nullptr)
        new QVBoxLayout(Page);
    auto* tab = new TReportFrameRefactored(std::move(Context), std::move(Source), Page);
    Page->layout()->addWidget(tab);
    return tab;
}

} // namespace kyr5
