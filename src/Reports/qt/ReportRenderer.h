#pragma once

#include <map>
#include <string>

#include <QImage>
#include <QSizeF>
#include <QString>

#include "Reports/ReportDocument.h"

class QChart;
class QPainter;
class QPrinter;

namespace kyr5 {

// A chart a report picture is drawn from, and how: legend shown or hidden, title replaced
// (empty: no title).
struct TReportChart {
    QChart* Chart = nullptr;
    bool Legend = false;
    QString Title;
};

// The drawn pictures of a report by key: charts drawn at their picture's size, the logo.
struct TReportPictures {
    std::map<std::string, QImage> Charts;
    QImage Logo;
};

// Draws Chart into a bitmap of Size (pixels at screen resolution, drawn at twice that for
// print): on white, without shadow or animation, with the legend and title as asked; every
// changed property and the chart's geometry are restored afterwards.
QImage RenderChartToPicture(const TReportChart& Chart, const QSizeF& Size);

// Draws every chart the document places (by its picture key, at the size of its picture
// object) and loads the logo; a missing or unreadable logo leaves it empty.
TReportPictures RenderReportPictures(const TReportDocument& Document,
                                     const std::map<std::string, TReportChart>& Charts,
                                     const QString& LogoPath);

// Paints prepared report pages on a painter: text, lines, charts and the logo.
class TReportRenderer {
public:
    TReportRenderer(TReportDocument Document, TReportPictures Pictures);

    int PageCount() const { return static_cast<int>(FDocument.Pages.size()); }
    // Page (from 0) onto a painter whose device has PixelsPerMm pixels per millimetre.
    void PaintPage(QPainter& Painter, int Page, double PixelsPerMm) const;
    // Writes a PDF titled Title: first to a temporary file beside Path, then renamed into
    // place, so a failure leaves no partial file. False on any failure.
    bool WritePdf(const QString& Path, const QString& Title) const;
    // Prints every page on Printer (also the print preview's printer).
    void Print(QPrinter& Printer) const;
    // One page as an image of Dpi dots per inch (the preview tests and screenshots).
    QImage PageImage(int Page, double Dpi) const;

private:
    void PaintItem(QPainter& Painter, const TReportItem& Item, double PixelsPerMm) const;

    TReportDocument FDocument;
    TReportPictures FPictures;
};

} // namespace kyr5
