/*
 * Turns an assembled report document into drawn output. RenderReportPictures first draws each
 * chart the pages place into a bitmap and loads the logo. TReportRenderer then paints the
 * document's items page by page onto any painter. WritePdf, Print and PageImage differ only in the
 * device they open and its pixels per millimetre, which PaintPage passes down so every item
 * position and size in millimetres is multiplied into device units. Each page may carry its own
 * size and orientation, so the layout is set again before every later page. Charts are borrowed
 * live widgets whose look is changed for the snapshot and restored afterwards.
 */
#include "Reports/qt/ReportRenderer.h"

#include <algorithm>

#include <QChart>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace kyr5 {

namespace {

// The page size of the template (A4 for the shipped portrait templates), turned to
// landscape when it is wider than high: the toolkit names page sizes in portrait.
QPageLayout PageLayoutOf(const TReportPage& Page) {
    // QPageSize takes the smaller side as width; e.g. a 297 x 210 mm page becomes a 210 x 297 size
    // with Landscape orientation, which gives back the 297 mm wide sheet.
    const QSizeF portrait(std::min(Page.Width, Page.Height), std::max(Page.Width, Page.Height));
    // Zero margins put the painter's origin at the sheet's corner, so item coordinates measured
    // from the template's corner land where they were placed.
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       Page.Width > Page.Height ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// Charts are laid out at screen resolution, so their fonts and marks keep the proportions
// of the screen, and drawn scaled into the page.
constexpr double kChartPixelsPerMm = 96.0 / 25.4;

// Folds Windows line breaks into single newlines, so each break in template text is one \n when
// the text is measured and wrapped.
QString ToQ(const std::string& text) {
    QString out = QString::fromStdString(text);
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

// Horizontal alignment only; PaintItem adds the vertical centring. Left and any value the switch
// does not list fall through to AlignLeft.
Qt::Alignment Alignment(TReportAlign align) {
    switch (align) {
    case TReportAlign::Center:
        return Qt::AlignHCenter;
    case TReportAlign::Right:
        return Qt::AlignRight;
    case TReportAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

// Size is in screen pixels and the bitmap has twice as many each way; e.g. a 100 x 50 mm picture
// object at about 3.78 px/mm gives Size 378 x 189 and a 756 x 378 bitmap. A missing chart, or one
// in no scene, yields a plain white bitmap of that size.
QImage RenderChartToPicture(const TReportChart& Source, const QSizeF& Size) {
    constexpr double kScale = 2.0;
    QImage picture((Size * kScale).toSize(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QChart* chart = Source.Chart;
    if (chart == nullptr || chart->scene() == nullptr)
        return picture;
    // Each property changed below is saved first, so the on-screen chart looks as before once the
    // picture is taken.
    const QRectF oldGeometry = chart->geometry();
    const QBrush oldBrush = chart->backgroundBrush();
    const bool oldBackground = chart->isBackgroundVisible();
    const bool oldShadow = chart->isDropShadowEnabled();
    const bool oldLegend = chart->legend()->isVisible();
    const QString oldTitle = chart->title();
    const QChart::AnimationOptions oldAnimation = chart->animationOptions();

    // Animation is off so the scene is captured in its final state rather than part way through a
    // transition.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundVisible(true);
    chart->setDropShadowEnabled(false);
    chart->legend()->setVisible(Source.Legend);
    chart->setTitle(Source.Title);
    // Resizing to the picture size and activating the layout places axes, legend and title for
    // that size before drawing.
    chart->resize(Size);
    if (chart->layout() != nullptr)
        chart->layout()->activate();
    {
        // The painter is scoped so it has ended before the chart is restored and the bitmap
        // returned.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scale lets the scene be drawn in Size coordinates while filling the doubled bitmap.
        painter.scale(kScale, kScale);
        // Renders the chart's rectangle, mapped into scene coordinates, onto the whole target
        // area.
        chart->scene()->render(&painter, QRectF(QPointF(0, 0), Size),
                               chart->mapRectToScene(QRectF(QPointF(0, 0), Size)));
    }
    // Restoring the geometry and activating the layout again lays the chart out for its on-screen
    // size.
    chart->setTitle(oldTitle);
    chart->legend()->setVisible(oldLegend);
    chart->setDropShadowEnabled(oldShadow);
    chart->setBackgroundVisible(oldBackground);
    chart->setBackgroundBrush(oldBrush);
    chart->setGeometry(oldGeometry);
    if (chart->layout() != nullptr)
        chart->layout()->activate();
    chart->setAnimationOptions(oldAnimation);
    return picture;
}

// Only Picture items whose key names a supplied chart are drawn. A key is drawn once, at the size
// of its first placement, even if a later page places it at another size.
TReportPictures RenderReportPictures(const TReportDocument& Document,
                                     const std::map<std::string, TReportChart>& Charts,
                                     const QString& LogoPath) {
    TReportPictures pictures;
    for (const TReportPage& page : Document.Pages) {
        for (const TReportItem& item : page.Items) {
            if (item.Kind != TReportObjectKind::Picture || pictures.Charts.count(item.PictureKey))
                continue;
            const auto chart = Charts.find(item.PictureKey);
            if (chart == Charts.end())
                continue;
            // Item sizes are in millimetres; converting at screen resolution keeps chart fonts and
            // marks in their on-screen proportions.
            const QSizeF size(item.W * kChartPixelsPerMm, item.H * kChartPixelsPerMm);
            pictures.Charts[item.PictureKey] = RenderChartToPicture(chart->second, size);
        }
    }
    // An empty path, one that names no file, or an image that fails to load leaves Logo null, and
    // PaintItem then skips the logo.
    if (!LogoPath.isEmpty() && QFileInfo(LogoPath).isFile())
        pictures.Logo.load(LogoPath);
    return pictures;
}

// Both arguments are taken by value and moved in, so the renderer holds its own document and
// bitmaps.
TReportRenderer::TReportRenderer(TReportDocument Document, TReportPictures Pictures)
    : FDocument(std::move(Document)), FPictures(std::move(Pictures)) {}

// f is device units per millimetre and multiplies every coordinate; e.g. X = 20 mm at 600 dpi
// (about 23.6 per mm) starts at about 472.
void TReportRenderer::PaintItem(QPainter& Painter, const TReportItem& Item, double f) const {
    const QRectF rect(Item.X * f, Item.Y * f, Item.W * f, Item.H * f);
    switch (Item.Kind) {
    // A line runs from the box's top-left to its bottom-right corner, so a zero height gives a
    // horizontal line. The pen is 0.3 mm wide at any resolution.
    case TReportObjectKind::Line:
        Painter.setPen(QPen(Qt::black, 0.3 * f));
        Painter.drawLine(rect.topLeft(), rect.bottomRight());
        return;
    case TReportObjectKind::Picture: {
        // The picture key "logo" is served by the logo image, never by the chart map.
        if (Item.PictureKey == "logo") {
            if (FPictures.Logo.isNull())
                return;
            // The logo keeps its proportions, fits inside the box and is centred horizontally at
            // the box's top edge; e.g. a 485 x 163 image in a 60 x 30 mm box becomes about 60 x 20
            // mm.
            QSizeF size = QSizeF(FPictures.Logo.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            const QRectF target(rect.x() + (rect.width() - size.width()) / 2, rect.y(),
                                size.width(), size.height());
            Painter.drawImage(target, FPictures.Logo);
            return;
        }
        // A chart key with no drawn bitmap still gets its border when Border is set, leaving an
        // empty frame.
        const auto chart = FPictures.Charts.find(Item.PictureKey);
        if (chart != FPictures.Charts.end()) {
            // The bitmap is stretched to the box; it was drawn for the first box with this key.
            Painter.drawImage(rect, chart->second);
        }
        if (Item.Border) {
            Painter.setPen(QPen(Qt::darkGray, 0.2 * f));
            Painter.drawRect(rect);
        }
        return;
    }
    case TReportObjectKind::Text:
        break;
    }
    // For text items the border is drawn first, so the text lies over it.
    if (Item.Border) {
        Painter.setPen(QPen(Qt::black, 0.2 * f));
        Painter.drawRect(rect);
    }
    const QString text = ToQ(Item.Text);
    if (text.isEmpty())
        return;
    // The text shrinks until it fits its box, so nothing is cut.
    const QRectF inner = rect.adjusted(0.8 * f, 0.3 * f, -0.8 * f, -0.3 * f);
    // The text area is inset 0.8 mm left and right and 0.3 mm top and bottom from the box. The
    // flags wrap words and centre vertically.
    const int flags = static_cast<int>(Alignment(Item.Align)) | Qt::AlignVCenter | Qt::TextWordWrap;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(Item.Bold);
    double size = Item.FontSize;
    // Starts at the item's size and steps down 0.5 pt until the wrapped text's bounding rectangle
    // fits the inner area, with 0.5 unit slack. It stops at 4.5 pt or below even if the text still
    // overflows; e.g. 10 pt needing two steps is drawn at 9 pt.
    for (;; size -= 0.5) {
        font.setPointSizeF(size);
        Painter.setFont(font);
        const QRectF needed = Painter.boundingRect(inner, flags, text);
        if (size <= 4.5 ||
            (needed.width() <= inner.width() + 0.5 && needed.height() <= inner.height() + 0.5))
            break;
    }
    // The pen is set after the loop because the border branch leaves a widened pen behind.
    Painter.setPen(Qt::black);
    Painter.drawText(inner, flags, text);
}

// A page number outside the document paints nothing.
void TReportRenderer::PaintPage(QPainter& Painter, int Page, double PixelsPerMm) const {
    if (Page < 0 || Page >= PageCount())
        return;
    Painter.setRenderHint(QPainter::Antialiasing);
    for (const TReportItem& item : FDocument.Pages[static_cast<std::size_t>(Page)].Items)
        PaintItem(Painter, item, PixelsPerMm);
}

// An empty document returns false before any file is opened. Every return before commit() discards
// the temporary file.
bool TReportRenderer::WritePdf(const QString& Path, const QString& Title) const {
    if (PageCount() == 0)
        return false;
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        // The writer and painter live in this block, so the PDF is finished into the file before
        // commit() runs.
        QPdfWriter writer(&file);
        writer.setTitle(Title);
        writer.setCreator(QStringLiteral("KYR 5"));
        // 600 dpi makes f about 23.6 device units per millimetre for every item.
        writer.setResolution(600);
        if (PageCount() > 0)
            writer.setPageLayout(PageLayoutOf(FDocument.Pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        const double f = writer.resolution() / 25.4;
        for (int page = 0; page < PageCount(); ++page) {
            if (page > 0) {
                // Each later page takes its own layout before newPage(), so a landscape page
                // following portrait ones comes out landscape.
                writer.setPageLayout(PageLayoutOf(FDocument.Pages[page]));
                if (!writer.newPage())
                    return false;
            }
            PaintPage(painter, page, f);
        }
        painter.end();
    }
    return file.commit();
}

// Paints into whatever printer it is given, so a preview printer and a real one receive the same
// pages. A painter that cannot begin leaves the call without output or error.
void TReportRenderer::Print(QPrinter& Printer) const {
    if (PageCount() > 0)
        Printer.setPageLayout(PageLayoutOf(FDocument.Pages.front()));
    QPainter painter;
    if (!painter.begin(&Printer))
        return;
    const double f = Printer.resolution() / 25.4;
    for (int page = 0; page < PageCount(); ++page) {
        if (page > 0) {
            Printer.setPageLayout(PageLayoutOf(FDocument.Pages[page]));
            Printer.newPage();
        }
        PaintPage(painter, page, f);
    }
}

// A page number out of range throws from at(). The pixel size truncates; e.g. an A4 page of 210 x
// 297 mm at 96 dpi is 793 x 1122.
QImage TReportRenderer::PageImage(int Page, double Dpi) const {
    const double f = Dpi / 25.4;
    const TReportPage& page = FDocument.Pages.at(static_cast<std::size_t>(Page));
    QImage image(QSize(static_cast<int>(page.Width * f), static_cast<int>(page.Height * f)),
                 QImage::Format_RGB32);
    // Dots per metre record the resolution in the image; e.g. 96 dpi gives 3779.
    image.setDotsPerMeterX(static_cast<int>(f * 1000));
    image.setDotsPerMeterY(static_cast<int>(f * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, Page, f);
    return image;
}

} // namespace kyr5
