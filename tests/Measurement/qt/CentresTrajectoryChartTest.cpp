// The centres chart (points, axes, the double-click rule) and the trajectory charts (axes,
// zero line).
#include <cmath>

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTest>
#include <QValueAxis>

#include "ChartsTests.h"
#include "Measurement/qt/CentresChart.h"
#include "Measurement/qt/TrajectoryChart.h"

namespace kyr5::test {

namespace {

// Makes one series per centre, numbered from 0 and titled Meas_1, Meas_2 and so on, each holding
// that single point. AxisMaximum is passed through unchanged so tests can probe the chart's axis
// rule.
TCentresChartData CentresData(const std::vector<TChartPoint>& Centres, double AxisMaximum) {
    TCentresChartData data;
    data.AxisMaximum = AxisMaximum;
    for (std::size_t i = 0; i < Centres.size(); ++i) {
        data.Series.push_back({int(i), "Meas_" + std::to_string(i + 1), {Centres[i]}});
    }
    return data;
}

// Returns the first axis of the given orientation as a value axis. QList::value yields null when
// the chart has none, and qobject_cast yields null for another axis type.
QValueAxis* Axis(QChart* Chart, Qt::Orientation Orientation) {
    return qobject_cast<QValueAxis*>(Chart->axes(Orientation).value(0));
}

} // namespace

class TCentresTrajectoryChartTest : public QObject {
    Q_OBJECT

private slots:
    // Three centres but only two colours. Each centre must become its own scatter series of one
    // point with 12-pixel markers, titled by position and coloured from the list where the list
    // reaches. Clear then removes every series.
    void centresAreSinglePointsInTheGivenColours() {
        TCentresChart chart;
        const std::vector<QColor> colours = {QColor(255, 0, 0), QColor(0, 0, 255)};
        chart.SetData(CentresData({{1, 2}, {-3, 0.5}, {0, -4}}, 5.0), colours);
        QCOMPARE(chart.SeriesCount(), 3);
        const QList<QAbstractSeries*> series = chart.Chart()->series();
        for (int i = 0; i < 3; ++i) {
            auto* points = qobject_cast<QScatterSeries*>(series[i]);
            QVERIFY(points != nullptr);
            QCOMPARE(points->count(), 1);
            QCOMPARE(points->markerSize(), 12.0);
            QCOMPARE(points->name(), QStringLiteral("Meas_%1").arg(i + 1));
        }
        QCOMPARE(qobject_cast<QScatterSeries*>(series[1])->at(0), QPointF(-3, 0.5));
        QCOMPARE(qobject_cast<QScatterSeries*>(series[0])->color(), colours[0]);
        QCOMPARE(qobject_cast<QScatterSeries*>(series[1])->color(), colours[1]);
        // No colour given: the third position's colour.
        QCOMPARE(qobject_cast<QScatterSeries*>(series[2])->color(), QColor(0, 0, 255));

        chart.Clear();
        QCOMPARE(chart.SeriesCount(), 0);
    }

    // Each row pairs the AxisMaximum handed in with the half-range both axes must show: 7 stays 7,
    // while 0.4 and 0 are raised to 1.
    void centresAxesAreSquareAndAtLeastOne_data() {
        QTest::addColumn<double>("axisMaximum");
        QTest::addColumn<double>("expected");
        QTest::newRow("large") << 7.0 << 7.0;
        QTest::newRow("below one") << 0.4 << 1.0;
        QTest::newRow("zero") << 0.0 << 1.0;
    }
    // Both axes are checked against the same bound, so the plot stays square: from -expected to
    // expected, horizontally and vertically.
    void centresAxesAreSquareAndAtLeastOne() {
        QFETCH(double, axisMaximum);
        QFETCH(double, expected);
        TCentresChart chart;
        chart.SetData(CentresData({{0.1, 0.2}}, axisMaximum), {});
        for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            QCOMPARE(Axis(chart.Chart(), orientation)->min(), -expected);
            QCOMPARE(Axis(chart.Chart(), orientation)->max(), expected);
        }
    }

    // The rows put the rule's edge at 400 ms inclusive: a double click 400 ms after a legend click
    // is still ignored, while one 401 ms later toggles full screen.
    void doubleClickSoonAfterALegendClickIsIgnored_data() {
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<bool>("toggled");
        QTest::newRow("right after") << qint64(50) << false;
        QTest::newRow("at 400 ms") << qint64(400) << false;
        QTest::newRow("later") << qint64(401) << true;
        QTest::newRow("much later") << qint64(5000) << true;
    }
    // The chart reads time through the injected lambda, so the test moves now by hand instead of
    // sleeping: the legend click lands at 10000 and the double click at 10000 + delay.
    void doubleClickSoonAfterALegendClickIsIgnored() {
        QFETCH(qint64, delay);
        QFETCH(bool, toggled);
        qint64 now = 10'000;
        TCentresChart chart(nullptr, [&now] { return now; });
        chart.SetData(CentresData({{1, 1}, {2, 2}}, 3.0), {});
        // A click on a legend marker stamps the time.
        QLegendMarker* marker = chart.Chart()->legend()->markers().value(1);
        QVERIFY(marker != nullptr);
        emit marker->clicked();
        now += delay;
        chart.DoubleClicked();
        QCOMPARE(chart.IsFullScreen(), toggled);
    }

    // A real double click on the shown view's viewport. Full screen moves the view into another
    // window, and Escape on the view puts it back into the chart widget.
    void doubleClickOnTheViewTogglesFullScreen() {
        TCentresChart chart;
        chart.resize(600, 400);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QTest::mouseDClick(chart.View()->viewport(), Qt::LeftButton);
        QVERIFY(chart.IsFullScreen());
        QVERIFY(chart.View()->window() != &chart);
        QTest::keyClick(chart.View(), Qt::Key_Escape);
        QVERIFY(!chart.IsFullScreen());
        QCOMPARE(chart.View()->window(), &chart);
    }

    // Rows give the data, the optional fixed limit and the expected value-axis range. With a limit
    // the axis runs exactly from minus to plus the limit, and a zero limit still opens to ±1e-6,
    // so the range is never empty.
    void trajectoryAxes_data() {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<double>("limit"); // NaN: none
        QTest::addColumn<double>("expectedMinimum");
        QTest::addColumn<double>("expectedMaximum");
        // The same three points serve both modes. Their y runs from -3 to 5, a span of 8, so the
        // absolute margin of 8/20 = 0.4 gives the expected -3.4 and 5.4.
        const QList<QPointF> relative = {{0, 0}, {100, -3}, {200, 5}};
        QTest::newRow("relative") << relative << 5.0 << -5.0 << 5.0;
        QTest::newRow("relative flat") << QList<QPointF>{{0, 0}, {100, 0}} << 0.0 << -1e-6 << 1e-6;
        // Absolute: at least the data with a margin of a twentieth of their span (rounded out
        // to nice numbers), at most twice their span.
        QTest::newRow("absolute") << relative << qQNaN() << -3.4 << 5.4;
        // With no points and no limit, the axis falls back to exactly -1 to 1.
        QTest::newRow("empty") << QList<QPointF>{} << qQNaN() << -1.0 << 1.0;
    }
    // For absolute data the test allows rounding out: the axis must cover the expected range and
    // be no wider than twice it, here 2 × 8.8 = 17.6. The other rows must match to 1e-9, and the
    // position axis must have positive width and hold every x.
    void trajectoryAxes() {
        QFETCH(QList<QPointF>, points);
        QFETCH(double, limit);
        QFETCH(double, expectedMinimum);
        QFETCH(double, expectedMaximum);
        TTrajectoryChart chart;
        std::vector<TChartPoint> data;
        for (const QPointF& p : points) {
            data.push_back({p.x(), p.y()});
        }
        chart.SetData(data, std::isnan(limit) ? std::nullopt : std::optional<double>(limit));
        // Every given point is plotted; none are dropped.
        QCOMPARE(chart.PointCount(), int(points.size()));
        const double minimum = chart.ValueAxis()->min();
        const double maximum = chart.ValueAxis()->max();
        if (std::isnan(limit) && !points.isEmpty()) {
            QVERIFY(minimum <= expectedMinimum + 1e-9 && maximum >= expectedMaximum - 1e-9);
            QVERIFY(maximum - minimum <= 2 * (expectedMaximum - expectedMinimum));
        } else {
            QVERIFY(qAbs(minimum - expectedMinimum) < 1e-9);
            QVERIFY(qAbs(maximum - expectedMaximum) < 1e-9);
        }
        QVERIFY(chart.PositionAxis()->min() < chart.PositionAxis()->max());
        for (const QPointF& p : points) {
            QVERIFY(chart.PositionAxis()->min() <= p.x() && p.x() <= chart.PositionAxis()->max());
        }
    }

    // The zero line is off by default and is recognised among the series as a line drawn without
    // point markers. It must run from the position axis's minimum to its maximum at y = 0, and
    // hiding it hides that same series object.
    void trajectoryZeroLineSpansTheAxis() {
        TTrajectoryChart chart;
        chart.SetTitles(QStringLiteral("Tool trajectory"), QStringLiteral("Tool axis 1 error"),
                        QStringLiteral("Tool position"));
        QVERIFY(!chart.IsZeroLineVisible());
        chart.SetZeroLineVisible(true);
        chart.SetData({{10, 1}, {20, 2}}, 2.0);
        QVERIFY(chart.IsZeroLineVisible());
        QLineSeries* zero = nullptr;
        for (QAbstractSeries* series : chart.Chart()->series()) {
            auto* line = qobject_cast<QLineSeries*>(series);
            if (line != nullptr && !line->pointsVisible()) {
                zero = line;
            }
        }
        QVERIFY(zero != nullptr);
        QCOMPARE(zero->count(), 2);
        QCOMPARE(zero->at(0), QPointF(chart.PositionAxis()->min(), 0));
        QCOMPARE(zero->at(1), QPointF(chart.PositionAxis()->max(), 0));
        chart.SetZeroLineVisible(false);
        QVERIFY(!zero->isVisible());
    }

    // The centres chart is filled first, so controls created with data are checked too; an empty
    // list means every button and scroll area has an accessible name.
    void everyControlHasAnAccessibleName() {
        TCentresChart centres;
        centres.SetData(CentresData({{1, 1}}, 2.0), {});
        QCOMPARE(UnnamedControls(centres), QStringList());
        TTrajectoryChart trajectory;
        QCOMPARE(UnnamedControls(trajectory), QStringList());
    }
};

// qExec returns the number of failed test functions, which main adds up.
int RunCentresTrajectoryChartTests(int argc, char** argv) {
    TCentresTrajectoryChartTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "CentresTrajectoryChartTest.moc"
