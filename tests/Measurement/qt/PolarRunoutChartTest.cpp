// The polar runout chart: zero circle, axes, colours, visibility, error band, legend, zoom
// and full screen.
#include "Measurement/qt/PolarRunoutChart.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QCategoryAxis>
#include <QChartView>
#include <QCheckBox>
#include <QLegend>
#include <QLineSeries>
#include <QPolarChart>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

#include "ChartsTests.h"
#include "Measurement/qt/AngularThinning.h"
#include "Measurement/qt/SeriesLegend.h"

namespace kyr5::test {

namespace {

// Rotation is declared first, so it exists when the chart is built from it, and the chart is
// destroyed before it.
struct TRig {
    TChartRotation Rotation;
    std::unique_ptr<TPolarRunoutChart> Chart = std::make_unique<TPolarRunoutChart>(Rotation);

    // Shows a 900 × 600 window and waits until it is exposed; visibility, clicks and
    // layout-dependent sizes need this first. A failed QVERIFY here returns from Show only.
    void Show() {
        Chart->resize(900, 600);
        Chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(Chart.get()));
    }
};

// Builds a wheel event at the widget's centre with a vertical angle delta only, where 120 is one
// notch, and delivers it synchronously with sendEvent.
void SendWheel(QWidget* target, int delta) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// The held buttons are given explicitly, so a right press can report the left button as still
// down.
void SendPress(QWidget* target, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// 3600 points at 0.1 degrees on a gentle wave, with a spike at 123.4 and a dip at 250.1.
std::vector<TChartPoint> DenseSeries() {
    // The wave 2 + sin(angle·π/90) repeats every 180 degrees and stays between 1 and 3, so the
    // values 50 and -40 are the only extremes far outside it. Index i is angle i/10, so index 1234
    // is 123.4 and index 2501 is 250.1.
    std::vector<TChartPoint> points;
    for (int i = 0; i < 3600; ++i) {
        const double angle = i / 10.0;
        points.push_back({angle, 2.0 + std::sin(angle * M_PI / 90.0)});
    }
    points[1234].Y = 50.0;
    points[2501].Y = -40.0;
    return points;
}

// Checks whether Point is among Points, using QPointF's == comparison.
bool Contains(const QList<QPointF>& Points, QPointF Point) {
    return std::any_of(Points.begin(), Points.end(), [&](const QPointF& p) { return p == Point; });
}

} // namespace

class TPolarRunoutChartTest : public QObject {
    Q_OBJECT

private slots:
    // The zero circle's points run from angle 0 through 360 at radius 0, which closes the circle.
    void zeroCircleHas361PointsAtRadiusZeroOutsideTheLegend() {
        TRig rig;
        rig.Chart->SetData(PolarData(2, 5.0), false);
        QLineSeries* zero = rig.Chart->ZeroCircle();
        QCOMPARE(zero->count(), 361);
        for (int i = 0; i < zero->count(); ++i) {
            QCOMPARE(zero->at(i), QPointF(i, 0.0));
        }
        // Two measured series plus the zero circle are drawn. The zero circle has no legend entry,
        // the chart's built-in legend is hidden, and the widget's own legend column names only
        // Meas_1 and Meas_2.
        QCOMPARE(rig.Chart->DrawnSeriesCount(), 3);
        QCOMPARE(rig.Chart->Legend()->Count(), 2);
        QCOMPARE(rig.Chart->Legend()->CheckBox(0)->text(), QStringLiteral("Meas_1"));
        QCOMPARE(rig.Chart->Legend()->CheckBox(1)->text(), QStringLiteral("Meas_2"));
        QVERIFY(!rig.Chart->Chart()->legend()->isVisible());
    }

    // The chart is shown first, because isVisible is false for every child of a hidden window.
    // With no series the legend column is hidden, and one series brings it back.
    void legendColumnOnlyWithMeasuredSeries() {
        TRig rig;
        rig.Show();
        rig.Chart->SetData(PolarData(0, 0.0), false);
        QVERIFY(!rig.Chart->Legend()->isVisible());
        rig.Chart->SetData(PolarData(1, 2.0), false);
        QVERIFY(rig.Chart->Legend()->isVisible());
    }

    // An AxisMaximum of 0 with no series falls back to a radial range of -1 to 1. Other values are
    // used as they are, small ones included.
    void axesRunSymmetricWithDegreeLabels_data() {
        QTest::addColumn<double>("axisMaximum");
        QTest::addColumn<double>("expected");
        QTest::newRow("microns") << 12.5 << 12.5;
        QTest::newRow("small") << 0.02 << 0.02;
        QTest::newRow("no series") << 0.0 << 1.0;
    }
    void axesRunSymmetricWithDegreeLabels() {
        QFETCH(double, axisMaximum);
        QFETCH(double, expected);
        TRig rig;
        // With axisMaximum 0 the data has no series, as the "no series" row requires.
        rig.Chart->SetData(PolarData(axisMaximum > 0 ? 2 : 0, axisMaximum), false);
        QCOMPARE(rig.Chart->RadialAxis()->min(), -expected);
        QCOMPARE(rig.Chart->RadialAxis()->max(), expected);
        QCategoryAxis* angular = rig.Chart->AngularAxis();
        QCOMPARE(angular->min(), 0.0);
        QCOMPARE(angular->max(), 360.0);
        // The expected labels are twelve, from 0° to 330° in steps of 30.
        QStringList labels;
        for (int angle = 0; angle < 360; angle += 30) {
            labels << QStringLiteral("%1°").arg(angle);
        }
        QCOMPARE(angular->categoriesLabels(), labels);
    }

    // Positions 0 to 5 get the six fixed colours in order. Positions 6 and 7 get random ones,
    // which must be dark (no channel over 154) and not grey (some two channels differ by 50 or
    // more). Each drawn series' pen must match the colour the chart reports.
    void coloursFollowThePosition() {
        TRig rig;
        rig.Chart->SetData(PolarData(8, 10.0), false);
        const QList<QColor> fixed = {QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(0, 0, 255),
                                     QColor(0, 255, 255), QColor(255, 0, 255), QColor(255, 255, 0)};
        for (int i = 0; i < 8; ++i) {
            const QColor colour = rig.Chart->MeasuredSeriesColour(i);
            QCOMPARE(rig.Chart->MeasuredSeries(i)->pen().color(), colour);
            if (i < fixed.size()) {
                QCOMPARE(colour, fixed[i]);
            } else {
                // Random ones are dark and not grey.
                QVERIFY(colour.red() <= 154 && colour.green() <= 154 && colour.blue() <= 154);
                const bool grey = std::abs(colour.red() - colour.green()) < 50 &&
                                  std::abs(colour.green() - colour.blue()) < 50 &&
                                  std::abs(colour.red() - colour.blue()) < 50;
                QVERIFY(!grey);
            }
        }
        // A redraw keeps the random colours of the later positions.
        const QColor seventh = rig.Chart->MeasuredSeriesColour(6);
        rig.Chart->SetData(PolarData(8, 10.0), false);
        QCOMPARE(rig.Chart->MeasuredSeriesColour(6), seventh);
    }

    // Removing position 1 of three keeps each survivor's colour. The former third series moves to
    // position 1 with its old colour, both on its line and in its legend icon, which is sampled at
    // the centre pixel (7, 7) of a 14-pixel pixmap.
    void removalKeepsTheRemainingColours() {
        TRig rig;
        rig.Chart->SetData(PolarData(3, 10.0), false);
        const QColor first = rig.Chart->MeasuredSeriesColour(0);
        const QColor third = rig.Chart->MeasuredSeriesColour(2);
        rig.Chart->SetDataAfterRemoval(PolarData(2, 10.0), 1);
        QCOMPARE(rig.Chart->DrawnSeriesCount(), 3);
        QCOMPARE(rig.Chart->MeasuredSeriesColour(0), first);
        QCOMPARE(rig.Chart->MeasuredSeriesColour(1), third);
        QCOMPARE(rig.Chart->MeasuredSeries(1)->pen().color(), third);
        QVERIFY(rig.Chart->Legend()->CheckBox(1)->icon().pixmap(14).toImage().pixelColor(7, 7) ==
                third);
        // A plain redraw colours by position again.
        rig.Chart->SetData(PolarData(2, 10.0), false);
        // QColor(0, 128, 0) is the fixed colour of position 1.
        QCOMPARE(rig.Chart->MeasuredSeriesColour(1), QColor(0, 128, 0));
    }

    // Keeping takes effect only when exactly one series was added. A hidden first series stays
    // hidden for 2 → 3 with keep, and is shown again without keep, for the same count, or when two
    // were added.
    void visibilityIsKeptWhenOneSeriesWasAdded_data() {
        QTest::addColumn<int>("nextCount");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("firstStaysHidden");
        QTest::newRow("one added, kept") << 3 << true << true;
        QTest::newRow("one added, not kept") << 3 << false << false;
        QTest::newRow("same count") << 2 << true << false;
        QTest::newRow("two added") << 4 << true << false;
    }
    void visibilityIsKeptWhenOneSeriesWasAdded() {
        QFETCH(int, nextCount);
        QFETCH(bool, keep);
        QFETCH(bool, firstStaysHidden);
        TRig rig;
        rig.Show();
        rig.Chart->SetData(PolarData(2, 10.0), false);
        QCheckBox* box = rig.Chart->Legend()->CheckBox(0);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QVERIFY(!rig.Chart->IsMeasuredSeriesVisible(0));
        QVERIFY(rig.Chart->IsMeasuredSeriesVisible(1));

        // After the redraw, the first series' visibility and its check box must agree. Every other
        // series and the zero circle are visible.
        rig.Chart->SetData(PolarData(nextCount, 10.0), keep);
        QCOMPARE(rig.Chart->IsMeasuredSeriesVisible(0), !firstStaysHidden);
        QCOMPARE(rig.Chart->Legend()->CheckBox(0)->isChecked(), !firstStaysHidden);
        for (int i = 1; i < nextCount; ++i) {
            QVERIFY(rig.Chart->IsMeasuredSeriesVisible(i));
        }
        QVERIFY(rig.Chart->ZeroCircle()->isVisible());
    }

    // Each AddErrorZone call adds a lower and an upper red line of 36 points with no markers.
    // DrawnSeriesCount stays at 4 (three measured plus the zero circle), so bands are counted
    // apart.
    void errorZoneAddsTwoRedLinesPerCall() {
        TRig rig;
        rig.Chart->SetData(PolarData(3, 10.0), false);
        TErrorZone zone;
        for (int angle = 0; angle < 360; angle += 10) {
            zone.Lower.push_back({double(angle), 1.0});
            zone.Upper.push_back({double(angle), 3.0});
        }
        rig.Chart->AddErrorZone(zone);
        QCOMPARE(rig.Chart->ErrorZoneSeriesCount(), 2);
        rig.Chart->AddErrorZone(zone);
        QCOMPARE(rig.Chart->ErrorZoneSeriesCount(), 4);
        QCOMPARE(rig.Chart->DrawnSeriesCount(), 4);
        int redLines = 0;
        for (QAbstractSeries* series : rig.Chart->Chart()->series()) {
            auto* line = qobject_cast<QLineSeries*>(series);
            if (line != nullptr && line->pen().color() == QColor(220, 0, 0)) {
                ++redLines;
                QVERIFY(!line->pointsVisible());
                QCOMPARE(line->count(), 36);
            }
        }
        QCOMPARE(redLines, 4);
        // A redraw drops the bands.
        rig.Chart->SetData(PolarData(3, 10.0), false);
        QCOMPARE(rig.Chart->ErrorZoneSeriesCount(), 0);
        // After the redraw only the four drawn series remain in the chart.
        QCOMPARE(rig.Chart->Chart()->series().size(), 4);
    }

    // The remove button's signal carries the entry's position. Because the handler removes at
    // once, the former Meas_3 moves up into row 1, and its button again reports 1.
    void legendRemoveButtonRequestsItsPosition() {
        TRig rig;
        rig.Show();
        rig.Chart->SetData(PolarData(3, 10.0), false);
        QSignalSpy spy(rig.Chart.get(), &TPolarRunoutChart::RemoveSeriesRequested);
        // The screen removes the series at once, freeing the clicked entry's row.
        connect(
            rig.Chart.get(), &TPolarRunoutChart::RemoveSeriesRequested, rig.Chart.get(),
            [&rig](int position) { rig.Chart->SetDataAfterRemoval(PolarData(2, 10.0), position); });
        QToolButton* remove = rig.Chart->Legend()->RemoveButton(1);
        QCOMPARE(remove->accessibleName(), QStringLiteral("Remove Meas_2"));
        QCOMPARE(remove->toolTip(), QStringLiteral("Remove Meas_2"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 1);
        QCOMPARE(rig.Chart->Legend()->Count(), 2);
        QTest::mouseClick(rig.Chart->Legend()->RemoveButton(1), Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), 1);
    }

    // The first left press ends the rotation's first-enter state. Then one wheel notch up widens
    // the radial range symmetrically beyond 10, two notches down narrow it below 10, and a right
    // press while the left button is held restores -10 to 10.
    void wheelZoomsAndLeftRightRestores() {
        TRig rig;
        rig.Show();
        rig.Chart->SetData(PolarData(2, 10.0), false);
        QWidget* viewport = rig.Chart->View()->viewport();
        SendPress(viewport, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!rig.Rotation.IsFirstEnter());
        QTest::mouseRelease(viewport, Qt::LeftButton);

        SendWheel(viewport, 120);
        const double widened = rig.Chart->RadialAxis()->max();
        QVERIFY2(widened > 10.0, qPrintable(QString::number(widened)));
        QCOMPARE(rig.Chart->RadialAxis()->min(), -widened);
        SendWheel(viewport, -240);
        QVERIFY(rig.Chart->RadialAxis()->max() < 10.0);

        SendPress(viewport, Qt::LeftButton, Qt::LeftButton);
        SendPress(viewport, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        QCOMPARE(rig.Chart->RadialAxis()->min(), -10.0);
        QCOMPARE(rig.Chart->RadialAxis()->max(), 10.0);
    }

    // One middle click triples the rotation's sensitivity from its initial value.
    void middleButtonRaisesTheSensitivity() {
        TRig rig;
        rig.Show();
        rig.Chart->SetData(PolarData(1, 10.0), false);
        QTest::mouseClick(rig.Chart->View()->viewport(), Qt::MiddleButton);
        QCOMPARE(rig.Rotation.Sensitive(), 3 * TChartRotation::kInitialSensitive);
    }

    // The button is found by its object name. It moves the view and the legend into a separate
    // visible window, and Escape on the view returns the view to the chart widget, visible again.
    void zoomButtonTogglesFullScreenAndEscReturns() {
        TRig rig;
        rig.Show();
        rig.Chart->SetData(PolarData(2, 10.0), false);
        QToolButton* zoom = rig.Chart->findChild<QToolButton*>(QStringLiteral("ZoomPngBitBtn"));
        QVERIFY(zoom != nullptr);
        QCOMPARE(zoom->accessibleName(), QStringLiteral("Full screen"));
        QTest::mouseClick(zoom, Qt::LeftButton);
        QVERIFY(rig.Chart->IsFullScreen());
        QWidget* window = rig.Chart->View()->window();
        QVERIFY(window != rig.Chart.get());
        QVERIFY(window->isVisible());
        // The legend travels with the chart.
        QCOMPARE(rig.Chart->Legend()->window(), window);

        QTest::keyClick(rig.Chart->View(), Qt::Key_Escape);
        QVERIFY(!rig.Chart->IsFullScreen());
        QCOMPARE(rig.Chart->View()->window(), rig.Chart.get());
        QVERIFY(rig.Chart->View()->isVisible());
    }

    // While in full screen, the shown chart and the full-screen window are both top-level, two
    // more than before. Destroying the rig in the inner scope must remove both.
    void destroyedWhileFullScreenLeavesNoWindow() {
        const int before = QApplication::topLevelWidgets().size();
        {
            TRig rig;
            rig.Show();
            rig.Chart->ToggleFullScreen();
            QVERIFY(rig.Chart->IsFullScreen());
            QCOMPARE(QApplication::topLevelWidgets().size(), before + 2);
        }
        QCOMPARE(QApplication::topLevelWidgets().size(), before);
    }

    // With step 0 all 3600 points stay. Otherwise the bounds allow one to two points per step over
    // 360 degrees: 360 to 720 for 1 degree, and 1440 to 2880 for 0.25 degree.
    void thinningKeepsOrderAndExtremes_data() {
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        QTest::newRow("no step") << 0.0 << 3600 << 3600;
        QTest::newRow("one degree") << 1.0 << 360 << 720;
        QTest::newRow("quarter degree") << 0.25 << 1440 << 2880;
    }
    void thinningKeepsOrderAndExtremes() {
        QFETCH(double, step);
        QFETCH(int, fewest);
        QFETCH(int, most);
        // The spike and the dip must survive thinning, and the x values must stay ascending.
        const QList<QPointF> thinned = ThinToAngularStep(DenseSeries(), step);
        QVERIFY2(thinned.size() >= fewest && thinned.size() <= most,
                 qPrintable(QString::number(thinned.size())));
        QVERIFY(Contains(thinned, QPointF(123.4, 50.0)));
        QVERIFY(Contains(thinned, QPointF(250.1, -40.0)));
        QVERIFY(std::is_sorted(thinned.begin(), thinned.end(),
                               [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    }

    // Before layout the chart has no size to thin to. Shown at 640 × 400, it draws fewer points
    // but keeps the spike. Enlarging it to 1800 × 1400 must raise the count with no new SetData;
    // QTRY_VERIFY polls while events run, because the redraw follows the resize.
    void shownChartThinsToItsSizeAndAgainWhenResized() {
        TRig rig;
        TPolarChartData data;
        data.AxisMaximum = 60.0;
        data.Series.push_back({0, "Meas_1", DenseSeries()});
        // Not laid out yet: every point.
        rig.Chart->SetData(data, false);
        QCOMPARE(rig.Chart->MeasuredSeries(0)->count(), 3600);

        rig.Chart->resize(640, 400);
        rig.Chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.Chart.get()));
        rig.Chart->SetData(data, false);
        QLineSeries* series = rig.Chart->MeasuredSeries(0);
        const int small = int(series->count());
        QVERIFY2(small < 3600, qPrintable(QString::number(small)));
        QVERIFY(Contains(series->points(), QPointF(123.4, 50.0)));

        rig.Chart->resize(1800, 1400);
        QTRY_VERIFY(series->count() > small);
    }

    // Besides every control being named, each legend check box is named by its series title.
    void everyControlHasAnAccessibleName() {
        TRig rig;
        rig.Chart->SetData(PolarData(3, 10.0), false);
        QCOMPARE(UnnamedControls(*rig.Chart), QStringList());
        QCOMPARE(rig.Chart->Legend()->CheckBox(2)->accessibleName(), QStringLiteral("Meas_3"));
    }
};

// qExec returns the number of failed test functions, which main adds up.
int RunPolarRunoutChartTests(int argc, char** argv) {
    TPolarRunoutChartTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "PolarRunoutChartTest.moc"
