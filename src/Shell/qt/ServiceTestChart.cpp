/*
 * Draws up to four line series against the sample number, plus two scatter series that mark
 * invalid samples on the first two lines. Data arrive either whole through ReplaceSeries or sample
 * by sample through AppendSample. ReplaceSeries, Clear and SetFixedAxes refit the axes themselves,
 * while appended samples wait for a FitAxes call. FitAxes either pins the axes to the fixed raw
 * ranges or spans every line point with a vertical margin. SaveFirstTwoSeries writes the Y values
 * of the first two lines as semicolon-separated text.
 */
#include "Shell/qt/ServiceTestChart.h"

#include <algorithm>
#include <fstream>

#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include "Common/Format.h"

namespace kyr5 {

namespace {
// One colour per series slot; the constructor's cap at kMaxSeries keeps every index inside this
// table.
const QColor kSeriesColours[TServiceTestChart::kMaxSeries] = {QColor(0x1d4ed8), QColor(0xb91c1c),
                                                              QColor(0x15803d), QColor(0xa16207)};
} // namespace

TServiceTestChart::TServiceTestChart(const QStringList& names, const QString& markName,
                                     QWidget* parent)
    : QChartView(parent), FInvalidX(new QScatterSeries), FInvalidY(new QScatterSeries),
      FAxisX(new QValueAxis), FAxisY(new QValueAxis) {
    setObjectName(QStringLiteral("TestChart"));
    setRenderHint(QPainter::Antialiasing);
    QChart* chart = this->chart();
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->addAxis(FAxisX, Qt::AlignBottom);
    chart->addAxis(FAxisY, Qt::AlignLeft);
    // Names beyond the fourth are dropped, so SeriesCount can be smaller than names.size().
    for (int i = 0; i < std::min<int>(static_cast<int>(names.size()), kMaxSeries); ++i) {
        auto* series = new QLineSeries;
        FSeries.push_back(series);
        series->setName(names[i]);
        series->setColor(kSeriesColours[i]);
        chart->addSeries(series);
        series->attachAxis(FAxisX);
        series->attachAxis(FAxisY);
    }
    for (QScatterSeries* marks : {FInvalidX, FInvalidY}) {
        marks->setName(markName);
        marks->setMarkerSize(7);
        marks->setBorderColor(Qt::transparent);
        chart->addSeries(marks);
        marks->attachAxis(FAxisX);
        marks->attachAxis(FAxisY);
    }
    FInvalidX->setColor(Qt::blue);
    FInvalidY->setColor(Qt::red);
    // One legend entry for the marks, none without a name.
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->show();
    // Both mark series carry markName, but only the blue one keeps a legend marker, so the name
    // appears once.
    chart->legend()->markers(FInvalidY).value(0)->setVisible(false);
    if (markName.isEmpty()) {
        chart->legend()->markers(FInvalidX).value(0)->setVisible(false);
    }
    FAxisX->setLabelFormat(QStringLiteral("%d"));
    FAxisY->setLabelFormat(QStringLiteral("%g"));
    FitAxes();
}

void TServiceTestChart::ReplaceSeries(int index, const std::vector<double>& values) {
    if (index < 0 || index >= SeriesCount()) {
        return;
    }
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        // X is the position in values: {3, 5} becomes (0, 3) and (1, 5).
        points.append(QPointF(static_cast<double>(i), values[i]));
    }
    FSeries[static_cast<std::size_t>(index)]->replace(points);
    FitAxes();
}

void TServiceTestChart::AppendSample(std::initializer_list<double> values, bool valid) {
    if (FSeries.empty()) {
        return;
    }
    // Every value of one sample takes the X given by the first series' current length, so the
    // series stay aligned only while this method feeds them together.
    const double at = static_cast<double>(FSeries[0]->count());
    std::size_t index = 0;
    for (const double value : values) {
        if (index >= FSeries.size()) {
            break;
        }
        FSeries[index]->append(at, value);
        // An invalid sample puts a blue mark on value 0 and a red mark on value 1 at the same X;
        // values 2 and 3 get no mark.
        if (!valid && index < 2) {
            (index == 0 ? FInvalidX : FInvalidY)->append(at, value);
        }
        ++index;
    }
}

void TServiceTestChart::Clear() {
    for (QLineSeries* series : FSeries) {
        series->clear();
    }
    FInvalidX->clear();
    FInvalidY->clear();
    FitAxes();
}

void TServiceTestChart::SetFixedAxes(bool fixed) {
    FFixedAxes = fixed;
    FitAxes();
}

int TServiceTestChart::PointCount(int index) const {
    return index >= 0 && index < SeriesCount()
               ? static_cast<int>(FSeries[static_cast<std::size_t>(index)]->count())
               : 0;
}

int TServiceTestChart::InvalidMarkCount() const {
    // Counts the blue marks: one per invalid sample that carried at least one value.
    return static_cast<int>(FInvalidX->count());
}

void TServiceTestChart::FitAxes() {
    if (FFixedAxes) {
        FAxisX->setRange(0, kFixedMaxX);
        FAxisY->setRange(0, kFixedMaxY);
        return;
    }
    bool any = false;
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    // Only the line series are scanned; the marks sit on their points and cannot widen the range.
    for (const QLineSeries* series : FSeries) {
        for (const QPointF& point : series->points()) {
            if (!any) {
                minX = maxX = point.x();
                minY = maxY = point.y();
                any = true;
            }
            minX = std::min(minX, point.x());
            maxX = std::max(maxX, point.x());
            minY = std::min(minY, point.y());
            maxY = std::max(maxY, point.y());
        }
    }
    if (!any) {
        FAxisX->setRange(0, 1);
        FAxisY->setRange(0, 1);
        return;
    }
    // The margin is 5% of the Y span on each side, or 1 when all Y are equal: Y from 100 to 300
    // gives 90 to 310, and a flat 50 gives 49 to 51. A single X widens to X to X + 1.
    const double marginY = maxY > minY ? (maxY - minY) * 0.05 : 1.0;
    FAxisX->setRange(minX, maxX > minX ? maxX : minX + 1);
    FAxisY->setRange(minY - marginY, maxY + marginY);
}

bool TServiceTestChart::SaveFirstTwoSeries(const std::filesystem::path& path) const {
    const QList<QPointF> first = FSeries.size() > 0 ? FSeries[0]->points() : QList<QPointF>();
    const QList<QPointF> second = FSeries.size() > 1 ? FSeries[1]->points() : QList<QPointF>();
    std::string text;
    // The line count follows the longer series: with 3 and 2 points, the third line reads like
    // "2.000000;;".
    const qsizetype lines = std::max(first.size(), second.size());
    for (qsizetype i = 0; i < lines; ++i) {
        text += i < first.size() ? Format("%f;", first[i].y()) : std::string(";");
        text += i < second.size() ? Format("%f;", second[i].y()) : std::string(";");
        text += '\n';
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    // The stream is checked after close, so a failed open, write or flush each return false.
    return static_cast<bool>(file);
}

} // namespace kyr5
