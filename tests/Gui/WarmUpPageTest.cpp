// The live page's warm-up check on the simulated set, through the real link threads: a laser
// that settles exponentially after switch-on is reported stable when the scenario says.
#include "Axial/qt/WarmUpPage.h"

#include <cmath>

#include <QChartView>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "Axial/qt/LiveMeasureDisplayFrame.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedSet.h"

namespace kyr5::test {

namespace {

constexpr double kMin = 60000.0;
constexpr double kTauMin = 8.0;

} // namespace

class TWarmUpPageTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void cleanup() { CloseWindow(); }
    void aSettlingLaserIsStableWhenTheScenarioSays();

private:
    TLiveMeasureDisplayFrame* OpenWarmUpPage();
    // Moves the machine on by ms in steps of a second (the positions of a step arrive together
    // and are timed together), redrawing the page after each.
    void Run(double ms, TWarmUpPage* page);
    void SaveScreenshots();
};

TLiveMeasureDisplayFrame* TWarmUpPageTest::OpenWarmUpPage() {
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("live_measure_btn"),
                      Qt::LeftButton);
    auto* frame = FForm->Pages()->currentWidget()->findChild<TLiveMeasureDisplayFrame*>();
    if (frame == nullptr) {
        return nullptr;
    }
    QTest::mouseClick(frame->btnWarmUp, Qt::LeftButton);
    return frame;
}

void TWarmUpPageTest::Run(double ms, TWarmUpPage* page) {
    const double end = FSet->ScenarioMs() + ms;
    while (FSet->ScenarioMs() < end) {
        FSimClock.Advance(1000);
        QVERIFY(Barrier());
        page->Draw();
    }
}

// Warm-up drift of (40, -25) um with a time constant of 8 minutes: the rate
// |A| / tau * exp(-t / tau) falls to 1 um/min at tau * ln(|A| / tau), and with the page's
// default hold of 2 minutes the scenario says "stable" 2 minutes later.
void TWarmUpPageTest::aSettlingLaserIsStableWhenTheScenarioSays() {
    TMainForm::TOptions options;
    options.WarmUpClock = [this] { return &FSimClock; };
    ShowWindow(TScenarioBuilder("warm-up")
                   .Static(150, -80)
                   .Noise(0.3)
                   .WarmUp(40, -25, kTauMin * kMin)
                   .Hold(60000)
                   .Loop()
                   .Build(),
               options);
    ConnectDetector();
    TLiveMeasureDisplayFrame* frame = OpenWarmUpPage();
    QVERIFY(frame != nullptr);
    QCOMPARE(frame->pgcTabSheet1->currentWidget(), frame->tsWarmUp);
    QVERIFY(!frame->btnWarmUp->isVisible());
    TWarmUpPage* page = frame->WarmUp();
    QList<QWidget*> controls{page->chtDrift,        page->lblDriftRate,      page->lblDriftState,
                             page->edtDriftWindow,  page->edtDriftThreshold, page->edtDriftHold,
                             page->btnDriftRestart, frame->btnWarmUp};
    for (QLabel* label : page->findChildren<QLabel*>()) {
        controls << label;
    }
    for (QWidget* control : controls) {
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    QCOMPARE(page->edtDriftWindow->value(), 2);
    // The threshold in the distance display unit (millimetres by default): 1 um/min.
    QCOMPARE(page->edtDriftThreshold->suffix(), QStringLiteral(" mm/min"));
    QCOMPARE(page->edtDriftThreshold->value(), 0.001);

    // The check starts over when asked, from the machine's present time.
    Run(2000, page);
    QTest::mouseClick(page->btnDriftRestart, Qt::LeftButton);
    const double startMin = FSet->ScenarioMs() / kMin;
    Run(60000, page);
    QVERIFY2(page->lblDriftState->text().startsWith(QStringLiteral("Watching the beam")),
             qPrintable(page->lblDriftState->text()));
    Run(9 * kMin, page);
    QVERIFY2(page->lblDriftState->text().startsWith(QStringLiteral("Settling")),
             qPrintable(page->lblDriftState->text()));
    QVERIFY2(page->lblDriftRate->text().contains(QStringLiteral("mm/min")),
             qPrintable(page->lblDriftRate->text()));
    auto* series = page->chtDrift->chart()->series().at(0);
    QVERIFY(static_cast<QLineSeries*>(series)->count() > 100);

    const double amplitude = std::hypot(40.0, -25.0);
    const double expected = kTauMin * std::log(amplitude / kTauMin) + 2.0;
    while (!page->Monitor().Status().Stable && FSet->ScenarioMs() < 30 * kMin) {
        Run(5000, page);
    }
    const TDriftStatus status = page->Monitor().Status();
    QVERIFY(status.Stable);
    const double stableAt = startMin + static_cast<double>(*status.StableAfterMs) / kMin;
    QVERIFY2(
        std::abs(stableAt - expected) <= 0.1 * expected,
        qPrintable(QStringLiteral("stable at %1 min, expected %2").arg(stableAt).arg(expected)));
    QVERIFY2(page->lblDriftState->text().startsWith(QStringLiteral("Stable (after ")),
             qPrintable(page->lblDriftState->text()));
    Run(60000, page);
    SaveScreenshots();
}

// With KYR5_SCREENSHOT_DIR set, the warm-up page at both sizes and in German.
void TWarmUpPageTest::SaveScreenshots() {
    const QString folder = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    auto Save = [&](int width, int height, const QString& name) {
        FForm->resize(width, height);
        QApplication::processEvents();
        QVERIFY(FForm->grab().save(QDir(folder).filePath(name)));
    };
    Save(1920, 1080, QStringLiteral("warmup-1920x1080.png"));
    Save(1280, 720, QStringLiteral("warmup-1280x720.png"));
    FForm->Manager().Lang().SetLanguage("de");
    FForm->Translate();
    FForm->SelectPageByName(QStringLiteral("tsMethodChoice"));
    TLiveMeasureDisplayFrame* frame = OpenWarmUpPage();
    QVERIFY(frame != nullptr);
    Run(3 * kMin, frame->WarmUp());
    Save(1920, 1080, QStringLiteral("warmup-de-1920x1080.png"));
    FForm->Manager().Lang().SetLanguage("en");
}

int RunWarmUpPageTests(int argc, char** argv) {
    TWarmUpPageTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "WarmUpPageTest.moc"
