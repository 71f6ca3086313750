#pragma once

#include <filesystem>
#include <initializer_list>
#include <vector>

#include <QChartView>

class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace kyr5 {

// A chart of the service pages: named line series over the sample number (the raw signal
// channels 0 to 3, or the beam's X and Y, or accelerometer axes), with blue and red marks on
// the first two where a sample was not valid. Axes follow the data, or stay fixed at
// X 0 to 1023 and Y 0 to 4096 (a raw chart).
class TServiceTestChart final : public QChartView {
    Q_OBJECT

public:
    static constexpr int kMaxSeries = 4;
    static constexpr double kFixedMaxX = 1023;
    static constexpr double kFixedMaxY = 4096;

    // At most four series; the marks take markName.
    explicit TServiceTestChart(const QStringList& names, const QString& markName = QString(),
                               QWidget* parent = nullptr);

    void ReplaceSeries(int index, const std::vector<double>& values);
    // One sample appended to the first series (a value each); FitAxes after a batch.
    void AppendSample(std::initializer_list<double> values, bool valid);
    void FitAxes();
    void Clear();
    void SetFixedAxes(bool fixed);
    bool HasFixedAxes() const { return FFixedAxes; }
    int SeriesCount() const { return static_cast<int>(FSeries.size()); }
    int PointCount(int index) const;
    int InvalidMarkCount() const;
    // The first two series, one line per sample, each value "%f;" (";" alone where a series
    // is shorter). False when the file cannot be written.
    bool SaveFirstTwoSeries(const std::filesystem::path& path) const;

private:
    std::vector<QLineSeries*> FSeries;
    QScatterSeries* FInvalidX;
    QScatterSeries* FInvalidY;
    QValueAxis* FAxisX;
    QValueAxis* FAxisY;
    bool FFixedAxes = false;
};

} // namespace kyr5
