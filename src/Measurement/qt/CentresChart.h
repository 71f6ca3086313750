#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <QColor>
#include <QWidget>

#include "Measurement/CircleResultsDisplay.h"

class QChart;
class QChartView;
class QValueAxis;

namespace kyr5 {

class TChartFullScreen;

// The chart of the circle centres: one point per series in its polar series' colour, on
// square axes around zero. A double click shows it full screen (Esc returns), unless the
// click was aimed at the legend: a double click within 400 ms of a legend click is ignored.
class TCentresChart final : public QWidget {
    Q_OBJECT

public:
    using TMilliseconds = std::function<qint64()>; // monotonic milliseconds

    static constexpr qint64 kLegendClickGuardMs = 400;

    explicit TCentresChart(QWidget* parent = nullptr, TMilliseconds Now = {});
    ~TCentresChart() override;
    TCentresChart(const TCentresChart&) = delete;
    TCentresChart& operator=(const TCentresChart&) = delete;

    void SetTitles(const QString& Title, const QString& BottomTitle, const QString& LeftTitle);
    // One single-point series per entry, coloured with Colours[i] (else by position); both
    // axes run -AxisMaximum ... +AxisMaximum, at least -1 ... 1.
    void SetData(const TCentresChartData& Data, const std::vector<QColor>& Colours);
    void Clear();
    int SeriesCount() const;
    QChart* Chart() const { return FChart; }
    QChartView* View() const { return FView; }

    void ToggleFullScreen();
    bool IsFullScreen() const;
    void DoubleClicked();
    void LegendClicked();

private:
    QChart* FChart;
    QChartView* FView;
    QValueAxis* FAxisX;
    QValueAxis* FAxisY;
    TMilliseconds FNow;
    std::optional<qint64> FLastLegendClick;
    std::mt19937 FRandom;
    std::unique_ptr<TChartFullScreen> FFullScreen;
};

} // namespace kyr5
