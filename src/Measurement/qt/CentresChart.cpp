/*
 * Shows the circle centres as one scatter series per polar series, on square axes around zero. The
 * view forwards double clicks to DoubleClicked, and legend markers report clicks to LegendClicked.
 * The time of the last legend click, read from an injectable millisecond clock, decides whether a
 * double click toggles full screen through TChartFullScreen. SetData rebuilds every series on each
 * call.
 */
#include "Measurement/qt/CentresChart.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include "Measurement/qt/ChartFullScreen.h"
#include "Measurement/qt/ChartLook.h"

namespace kyr5 {

namespace {

constexpr qreal kMarkerSize = 12.0;

// Hands the view's double clicks to the chart widget.
class TCentresChartView final : public QChartView {
public:
    TCentresChartView(QChart* Chart, std::function<void()> DoubleClicked, QWidget* parent)
        : QChartView(Chart, parent), FDoubleClicked(std::move(DoubleClicked)) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        FDoubleClicked();
        event->accept();
    }

private:
    std::function<void()> FDoubleClicked;
};

// Steady time is the default so that changes to the wall clock cannot shift the 400 ms guard.
TCentresChart::TMilliseconds SteadyMilliseconds() {
    return [] {
        return static_cast<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count());
    };
}

} // namespace

TCentresChart::TCentresChart(QWidget* parent, TMilliseconds Now)
    : QWidget(parent), FChart(new QChart), FAxisX(new QValueAxis), FAxisY(new QValueAxis),
      FNow(Now ? std::move(Now) : SteadyMilliseconds()) {
    setAccessibleName(QStringLiteral("Centres chart"));
    ApplyChartLook(*FChart);
    FChart->legend()->setAlignment(Qt::AlignRight);
    FChart->addAxis(FAxisX, Qt::AlignBottom);
    FChart->addAxis(FAxisY, Qt::AlignLeft);
    ApplyAxisLook(*FAxisX, QString());
    ApplyAxisLook(*FAxisY, QString());
    FAxisX->setRange(-1, 1);
    FAxisY->setRange(-1, 1);

    FView = new TCentresChartView(
        FChart, [this] { DoubleClicked(); }, this);
    FView->setAccessibleName(QStringLiteral("Centres chart view"));
    ApplyViewLook(*FView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
    // Created last, once FView sits in the layout, because the helper moves that view between this
    // widget's layout and its own window.
    FFullScreen = std::make_unique<TChartFullScreen>(*this, *FView);
}

TCentresChart::~TCentresChart() = default;

void TCentresChart::SetTitles(const QString& Title, const QString& BottomTitle,
                              const QString& LeftTitle) {
    FChart->setTitle(Title);
    FAxisX->setTitleText(BottomTitle);
    FAxisY->setTitleText(LeftTitle);
    setWindowTitle(Title);
}

void TCentresChart::SetData(const TCentresChartData& Data, const std::vector<QColor>& Colours) {
    // Old series are removed first so repeated calls do not stack. FRandom is never reseeded, so
    // positions past six get fresh random colours on each call.
    Clear();
    for (std::size_t i = 0; i < Data.Series.size(); ++i) {
        const TPolarSeriesData& entry = Data.Series[i];
        auto* series = new QScatterSeries;
        series->setName(QString::fromStdString(entry.Title));
        series->setMarkerSize(kMarkerSize);
        // A missing or invalid colour falls back to the position colour, so entry 0 gets the first
        // fixed colour.
        const QColor colour = i < Colours.size() && Colours[i].isValid()
                                  ? Colours[i]
                                  : ToQColor(SeriesColour(static_cast<int>(i) + 1, FRandom));
        series->setColor(colour);
        series->setBorderColor(colour.darker(140));
        // Only the first point of an entry is plotted. An entry without points still gets a legend
        // entry but no marker.
        if (!entry.Points.empty()) {
            series->append(entry.Points.front().X, entry.Points.front().Y);
        }
        FChart->addSeries(series);
        series->attachAxis(FAxisX);
        series->attachAxis(FAxisY);
        for (QLegendMarker* marker : FChart->legend()->markers(series)) {
            connect(marker, &QLegendMarker::clicked, this, &TCentresChart::LegendClicked);
        }
    }
    // Example: AxisMaximum 0.4 gives axes of -1 ... 1, and 3.5 gives -3.5 ... 3.5.
    const double maximum = std::max(Data.AxisMaximum, 1.0);
    FAxisX->setRange(-maximum, maximum);
    FAxisY->setRange(-maximum, maximum);
}

void TCentresChart::Clear() {
    FChart->removeAllSeries();
}

int TCentresChart::SeriesCount() const {
    return static_cast<int>(FChart->series().size());
}

void TCentresChart::ToggleFullScreen() {
    FFullScreen->Toggle();
}

bool TCentresChart::IsFullScreen() const {
    return FFullScreen->IsActive();
}

void TCentresChart::DoubleClicked() {
    // The first click of a double click on the legend already counts as a legend click.
    if (FLastLegendClick && FNow() - *FLastLegendClick <= kLegendClickGuardMs) {
        return;
    }
    ToggleFullScreen();
}

void TCentresChart::LegendClicked() {
    FLastLegendClick = FNow();
}

} // namespace kyr5
