/*
 * Builds and feeds the runout chart: a polar chart with a 0 to 360 degree angular axis and a
 * radial axis symmetric about zero, a zero circle, one line series per measured series, optional
 * error bands and a legend column beside the view. SetData and SetDataAfterRemoval choose colours
 * and hand off to Draw. Draw resizes the set of measured series, sets their names, colours and
 * visibility, stores the data and thins them to the angular step the plot can resolve. When the
 * plot area changes, the stored data are thinned again unless the step changed only a little. The
 * view zooms through the shared chart rotation, and full screen is handled by TChartFullScreen
 * with the body widget.
 */
#include "Measurement/qt/PolarRunoutChart.h"

#include <algorithm>

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPolarChart>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "Common/qt/Icons.h"
#include "Measurement/qt/AngularThinning.h"
#include "Measurement/qt/ChartFullScreen.h"
#include "Measurement/qt/ChartLook.h"
#include "Measurement/qt/PolarChartView.h"
#include "Measurement/qt/SeriesLegend.h"

namespace kyr5 {

namespace {

// Whole degrees 0 through 360 inclusive, so the circle closes on itself.
constexpr int kZeroCirclePoints = 361;
// Positions 1 to 6 get their colour from SeriesColour on each call; higher positions are cached in
// FRandomColours.
constexpr int kFixedColourCount = 6;
const QColor kErrorZoneRed(220, 0, 0);

// Radius 0 at every whole degree.
QList<QPointF> ZeroCirclePoints() {
    QList<QPointF> points;
    points.reserve(kZeroCirclePoints);
    for (int angle = 0; angle < kZeroCirclePoints; ++angle) {
        points.append(QPointF(angle, 0.0));
    }
    return points;
}

void HideFromLegend(QChart& Chart, QAbstractSeries* Series) {
    for (QLegendMarker* marker : Chart.legend()->markers(Series)) {
        marker->setVisible(false);
    }
}

} // namespace

// BuildAxes must run before the view is made, because the view is given FRadialAxis. The view and
// the legend both sit in FBody, so full screen can handle them as one widget.
TPolarRunoutChart::TPolarRunoutChart(TChartRotation& Rotation, QWidget* parent)
    : QWidget(parent), FChart(new QPolarChart), FBody(new QWidget(this)) {
    setAccessibleName(QStringLiteral("Runout chart"));
    FBody->setAccessibleName(QStringLiteral("Runout chart"));
    ApplyChartLook(*FChart);
    // Room for the degree labels, which the polar layout leaves out of its reckoning.
    FChart->setMargins(QMargins(28, 4, 28, 4));
    // The legend column below replaces Qt's legend: it carries the remove buttons.
    FChart->legend()->hide();
    BuildAxes();

    // The lambda reads the full-screen state at the moment the view asks for it.
    FView = new TPolarChartView(
        FChart, Rotation, [this] { return IsFullScreen(); }, FBody);
    FView->setAccessibleName(QStringLiteral("Runout chart view"));
    ApplyViewLook(*FView);
    FView->SetRadialAxis(FRadialAxis);

    // Made without a parent; SetCornerWidget reparents it to the view.
    FZoomButton = new QToolButton;
    FZoomButton->setObjectName(QStringLiteral("ZoomPngBitBtn"));
    FZoomButton->setAccessibleName(QStringLiteral("Full screen"));
    FZoomButton->setToolTip(QStringLiteral("Full screen"));
    FZoomButton->setIcon(TIcons::Icon(TIcons::TKind::Zoom));
    FZoomButton->setIconSize(QSize(20, 20));
    FZoomButton->setAutoRaise(true);
    FView->SetCornerWidget(FZoomButton);
    connect(FZoomButton, &QToolButton::clicked, this, &TPolarRunoutChart::ToggleFullScreen);

    FLegend = new TSeriesLegend(FBody);
    FLegend->setFixedWidth(130);
    FLegend->hide();
    // The legend position is an index into FMeasured; positions out of range are ignored.
    connect(FLegend, &TSeriesLegend::VisibilityToggled, this, [this](int position, bool visible) {
        if (QLineSeries* series = MeasuredSeries(position)) {
            series->setVisible(visible);
        }
    });
    connect(FLegend, &TSeriesLegend::RemoveRequested, this,
            &TPolarRunoutChart::RemoveSeriesRequested);

    auto* bodyLayout = new QHBoxLayout(FBody);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(FView, 1);
    bodyLayout->addWidget(FLegend);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBody);
    // Made after FBody is in this widget's layout, since TChartFullScreen is given both.
    FFullScreen = std::make_unique<TChartFullScreen>(*this, *FBody);

    // Queued: the plot area changes inside the chart's layout pass.
    connect(FChart, &QChart::plotAreaChanged, this, &TPolarRunoutChart::RethinAfterResize,
            Qt::QueuedConnection);

    // The zero circle is the first series in the chart; measured series and band lines are added
    // after it.
    FZeroCircle = AddLineSeries(QColor(0x33, 0x41, 0x55), 1.0);
    FZeroCircle->replace(ZeroCirclePoints());
}

TPolarRunoutChart::~TPolarRunoutChart() = default;

// Labels go every 30 degrees from 0° to 330°; no label is added at 360, where the circle returns
// to 0.
void TPolarRunoutChart::BuildAxes() {
    FAngularAxis = new QCategoryAxis;
    // Degree labels need a category axis: value-axis label formats cannot print the sign.
    FAngularAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int angle = 0; angle < 360; angle += 30) {
        FAngularAxis->append(QStringLiteral("%1°").arg(angle), angle);
    }
    FAngularAxis->setRange(0, 360);
    ApplyAxisLook(*FAngularAxis, QString());
    FChart->addAxis(FAngularAxis, QPolarChart::PolarOrientationAngular);

    FRadialAxis = new QValueAxis;
    // A placeholder range; Draw sets the real one.
    FRadialAxis->setRange(-1, 1);
    FRadialAxis->setTickCount(5);
    FRadialAxis->setLabelFormat(QStringLiteral("%.3g"));
    ApplyAxisLook(*FRadialAxis, QString());
    FChart->addAxis(FRadialAxis, QPolarChart::PolarOrientationRadial);
}

// A cosmetic pen keeps the line width in pixels whatever the scale. The series has to be in the
// chart before it can be attached to the axes.
QLineSeries* TPolarRunoutChart::AddLineSeries(const QColor& Colour, qreal Width) {
    auto* series = new QLineSeries;
    QPen pen(Colour, Width);
    pen.setCosmetic(true);
    series->setPen(pen);
    FChart->addSeries(series);
    series->attachAxis(FAngularAxis);
    series->attachAxis(FRadialAxis);
    return series;
}

// For example, "Runout" with "µm" gives the chart title "Runout µm", while an empty axis title
// leaves just "Runout".
void TPolarRunoutChart::SetTitles(const QString& Title, const QString& AxisTitle) {
    // Qt draws a radial axis title across the labels at the centre line, so the unit joins
    // the chart title instead.
    FChart->setTitle(AxisTitle.isEmpty() ? Title : Title + QLatin1Char(' ') + AxisTitle);
    FRadialAxis->setTitleText(AxisTitle);
    FRadialAxis->setTitleVisible(false);
    setWindowTitle(Title);
}

// Positions are 1-based. For Count 8, positions 1 to 6 come from SeriesColour each time, and
// positions 7 and 8 draw from FRandom only the first time they appear and are reused after that.
std::vector<QColor> TPolarRunoutChart::ColoursByPosition(std::size_t Count) {
    std::vector<QColor> colours;
    colours.reserve(Count);
    for (std::size_t i = 0; i < Count; ++i) {
        const int position = static_cast<int>(i) + 1;
        if (position <= kFixedColourCount) {
            colours.push_back(ToQColor(SeriesColour(position, FRandom)));
            continue;
        }
        auto cached = FRandomColours.find(position);
        if (cached == FRandomColours.end()) {
            cached =
                FRandomColours.emplace(position, ToQColor(SeriesColour(position, FRandom))).first;
        }
        colours.push_back(cached->second);
    }
    return colours;
}

void TPolarRunoutChart::SetData(const TPolarChartData& Data, bool KeepVisibility) {
    Draw(Data, ColoursByPosition(Data.Series.size()), KeepVisibility);
}

// For example, colours {a, b, c, d} with RemovedPosition 1 keep {a, c, d}, so three new series are
// coloured a, c, d, and any extra series get colours by position. If the position is out of range,
// nothing is erased and the old colours are reused in order.
void TPolarRunoutChart::SetDataAfterRemoval(const TPolarChartData& Data, int RemovedPosition) {
    std::vector<QColor> kept = FColours;
    if (RemovedPosition >= 0 && RemovedPosition < static_cast<int>(kept.size())) {
        kept.erase(kept.begin() + RemovedPosition);
    }
    std::vector<QColor> colours = ColoursByPosition(Data.Series.size());
    std::copy_n(kept.begin(), std::min(kept.size(), colours.size()), colours.begin());
    Draw(Data, colours, false);
}

void TPolarRunoutChart::Draw(const TPolarChartData& Data, const std::vector<QColor>& Colours,
                             bool KeepVisibility) {
    RemoveErrorZones();
    const std::size_t count = Data.Series.size();
    // One series added since the last drawing (the zero circle makes up the difference).
    const bool keep = KeepVisibility && DrawnSeriesCount() == static_cast<int>(count);
    const std::size_t keptSeries = keep ? count - 1 : 0;
    if (!keep) {
        // The zero circle is shown again only when visibility is not kept.
        FZeroCircle->setVisible(true);
    }
    // The range first: a range change redraws every series, so it comes before the points.
    const double maximum = Data.AxisMaximum > 0 ? Data.AxisMaximum : 1.0;
    FRadialAxis->setRange(-maximum, maximum);
    // Extra series go from the end; new ones start black and get their colour in the loop below.
    // Colours has at least count entries because both callers build it by
    // ColoursByPosition(count).
    ResizeMeasured(count);
    for (std::size_t i = 0; i < count; ++i) {
        QLineSeries* series = FMeasured[i];
        series->setName(QString::fromStdString(Data.Series[i].Title));
        QPen pen = series->pen();
        pen.setColor(Colours[i]);
        series->setPen(pen);
        if (i >= keptSeries) {
            series->setVisible(true);
        }
    }
    FColours = Colours;
    FData = Data;
    // The step is taken from the current plot area before the points are replaced.
    FThinningStep = CurrentThinningStep();
    ReplacePoints();
    UpdateLegend();
}

// Half the plot's shorter side is used as the radius. For example, a 400 by 300 plot area gives a
// radius of 150.
double TPolarRunoutChart::CurrentThinningStep() const {
    const QRectF area = FChart->plotArea();
    return ResolvableAngularStep(std::min(area.width(), area.height()) / 2.0);
}

// Bounded by both sizes, so a mismatch between series and data skips the surplus.
void TPolarRunoutChart::ReplacePoints() {
    for (std::size_t i = 0; i < FMeasured.size() && i < FData.Series.size(); ++i) {
        FMeasured[i]->replace(ThinToAngularStep(FData.Series[i].Points, FThinningStep));
    }
}

// For example, with a stored step of 2.0, a new step of 1.6 lies inside the band (1.5, 2.66) and
// the points are kept, while 1.4 lies outside and the data are thinned again. Error bands are not
// thinned again here.
void TPolarRunoutChart::RethinAfterResize() {
    const double step = CurrentThinningStep();
    // Small changes keep the points: a redraw costs more than a slightly finer line.
    const bool similar =
        step > 0 && FThinningStep > 0 && step > 0.75 * FThinningStep && step < 1.33 * FThinningStep;
    if (step == FThinningStep || similar) {
        return;
    }
    FThinningStep = step;
    ReplacePoints();
}

// Series are removed from the end, so those that stay keep their pens and visibility.
void TPolarRunoutChart::ResizeMeasured(std::size_t Count) {
    while (FMeasured.size() > Count) {
        FChart->removeSeries(FMeasured.back());
        delete FMeasured.back();
        FMeasured.pop_back();
    }
    while (FMeasured.size() < Count) {
        FMeasured.push_back(AddLineSeries(Qt::black, 1.0));
    }
}

// Needs one FColours entry per measured series, which Draw provides. The legend is hidden when
// there is no measured series.
void TPolarRunoutChart::UpdateLegend() {
    std::vector<TSeriesLegend::TItem> items;
    items.reserve(FMeasured.size());
    for (std::size_t i = 0; i < FMeasured.size(); ++i) {
        items.push_back({FMeasured[i]->name(), FColours[i], FMeasured[i]->isVisible()});
    }
    FLegend->SetItems(items);
    FLegend->setVisible(!items.empty());
}

// The band is thinned at the current step and not stored, so a resize does not thin it again.
void TPolarRunoutChart::AddErrorZone(const TErrorZone& Zone) {
    const double step = CurrentThinningStep();
    const QList<QPointF> lower = ThinToAngularStep(Zone.Lower, step);
    const QList<QPointF> upper = ThinToAngularStep(Zone.Upper, step);
    auto* fill = new QAreaSeries;
    // Both boundary series are children of the fill, so deleting the fill also deletes them.
    auto* fillUpper = new QLineSeries(fill);
    auto* fillLower = new QLineSeries(fill);
    fillUpper->replace(upper);
    fillLower->replace(lower);
    fill->setUpperSeries(fillUpper);
    fill->setLowerSeries(fillLower);
    fill->setPen(Qt::NoPen);
    QColor translucent = kErrorZoneRed;
    translucent.setAlpha(60);
    fill->setBrush(translucent);
    FChart->addSeries(fill);
    fill->attachAxis(FAngularAxis);
    fill->attachAxis(FRadialAxis);
    HideFromLegend(*FChart, fill);
    FErrorZoneFills.push_back(fill);

    // Each call adds two lines, so ErrorZoneSeriesCount grows by 2.
    for (const QList<QPointF>* bound : {&lower, &upper}) {
        QLineSeries* line = AddLineSeries(kErrorZoneRed, 1.0);
        line->setPointsVisible(false);
        line->replace(*bound);
        HideFromLegend(*FChart, line);
        FErrorZoneLines.push_back(line);
    }
}

// removeSeries hands ownership back to the caller, so each series is then deleted here; deleting a
// fill takes its child boundary series with it.
void TPolarRunoutChart::RemoveErrorZones() {
    for (auto* list : {&FErrorZoneLines, &FErrorZoneFills}) {
        for (QAbstractSeries* series : *list) {
            FChart->removeSeries(series);
            delete series;
        }
        list->clear();
    }
}

int TPolarRunoutChart::DrawnSeriesCount() const {
    return 1 + static_cast<int>(FMeasured.size());
}

// Returns null for a position outside the measured series.
QLineSeries* TPolarRunoutChart::MeasuredSeries(int Position) const {
    return Position >= 0 && Position < static_cast<int>(FMeasured.size())
               ? FMeasured[static_cast<std::size_t>(Position)]
               : nullptr;
}

// Returns an invalid QColor for a position that has no stored colour.
QColor TPolarRunoutChart::MeasuredSeriesColour(int Position) const {
    return Position >= 0 && Position < static_cast<int>(FColours.size())
               ? FColours[static_cast<std::size_t>(Position)]
               : QColor();
}

bool TPolarRunoutChart::IsMeasuredSeriesVisible(int Position) const {
    const QLineSeries* series = MeasuredSeries(Position);
    return series != nullptr && series->isVisible();
}

int TPolarRunoutChart::ErrorZoneSeriesCount() const {
    return static_cast<int>(FErrorZoneLines.size());
}

QChartView* TPolarRunoutChart::View() const {
    return FView;
}

void TPolarRunoutChart::ToggleFullScreen() {
    FFullScreen->Toggle();
}

bool TPolarRunoutChart::IsFullScreen() const {
    return FFullScreen->IsActive();
}

} // namespace kyr5
