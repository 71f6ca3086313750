// The live measurement page on the simulated set, through the real link threads: the
// spindle turns with the laser off its axis, and the page shows the centre it turns about.
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "Axial/qt/LiveMeasureDisplayFrame.h"
#include "Axial/qt/Measure.h"
#include "Common/ServiceMode.h"
#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "Shell/qt/ObjectHandler.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatorPhyLayer.h"

namespace kyr5::test {

namespace {

constexpr double kCentreX = 120;
constexpr double kCentreY = -80;

// A length of the page ("-80,1 µm", "0,120 mm") in micrometres; NaN when it is none.
double Micrometres(const QString& number, const QString& unit) {
    bool ok = false;
    const double value = QString(number).replace(',', '.').toDouble(&ok);
    if (!ok) {
        return std::nan("");
    }
    return unit == QStringLiteral("mm") ? value * 1000 : value;
}

} // namespace

class TLiveMeasurementTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pageShowsTheCentreTheSpindleTurnsAbout();

private:
    void OpenLivePage();
    void SaveScreenshots();
    TMeasure* Page() const;
    QString CurrentPage() const { return FForm->Pages()->currentWidget()->objectName(); }

    std::unique_ptr<TQtMainLoop> FLoop;
    std::unique_ptr<TMainForm> FForm;
};

void TLiveMeasurementTest::initTestCase() {
    // The laser sits 1.2 mm off the spindle axis; the spot circles the axis.
    TSpindleGeometry geometry;
    geometry.CentreX = kCentreX;
    geometry.CentreY = kCentreY;
    geometry.Runout = 1200;
    EnableSimulation(
        TScenarioBuilder("live").Spindle(geometry).Noise(0.5).Spin(600000, 120).Loop().Build());
}

void TLiveMeasurementTest::cleanupTestCase() {
    DisableSimulation();
}

void TLiveMeasurementTest::init() {
    FLoop = std::make_unique<TQtMainLoop>();
    FForm = MakeMainForm(*FLoop);
    FForm->Manager().Lang().SetLanguage("en");
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

void TLiveMeasurementTest::cleanup() {
    FForm.reset();
    FLoop.reset();
}

TMeasure* TLiveMeasurementTest::Page() const {
    return FForm->Pages()->currentWidget()->findChild<TMeasure*>();
}

void TLiveMeasurementTest::OpenLivePage() {
    QListWidget* list = FForm->ConnectionPanel()->lstDetectorDevices;
    QCOMPARE(list->count(), 1);
    list->item(0)->setSelected(true);
    QTest::mouseClick(FForm->ConnectionPanel()->btnConnectDetector, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(FForm->Manager().DetectorConnection().CheckConnection(), 10000);
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("live_measure_btn"),
                      Qt::LeftButton);
    QCOMPARE(CurrentPage(), QStringLiteral("LiveMeasurement"));
    QVERIFY(Page() != nullptr);
}

void TLiveMeasurementTest::pageShowsTheCentreTheSpindleTurnsAbout() {
    OpenLivePage();
    TMeasure* page = Page();
    for (QWidget* control : page->findChildren<QWidget*>()) {
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    QCOMPARE(page->TrackBar1->value(), 50);

    // The readout follows the spot around the circle.
    QTRY_VERIFY_WITH_TIMEOUT(page->lbl1->text() != QStringLiteral("X: NaN"), 10000);
    const QRegularExpression readout(QStringLiteral("^X: (-?[0-9,]+) (µm|mm)$"));
    const auto position = readout.match(page->lbl1->text());
    QVERIFY2(position.hasMatch(), qPrintable(page->lbl1->text()));
    const double x = Micrometres(position.captured(1), position.captured(2));
    QVERIFY2(std::abs(x - kCentreX) < 1250, qPrintable(page->lbl1->text()));

    // Once the 500 newest positions lie on the circle, the centre is the spindle axis.
    const QRegularExpression centre(
        QStringLiteral("^X:(-?[0-9,]+) (µm|mm), Y:(-?[0-9,]+) (µm|mm)$"));
    auto CentreNear = [&] {
        const auto m = centre.match(page->CircleCenterResult->text());
        return m.hasMatch() && std::abs(Micrometres(m.captured(1), m.captured(2)) - kCentreX) < 5 &&
               std::abs(Micrometres(m.captured(3), m.captured(4)) - kCentreY) < 5;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(CentreNear(), qPrintable(page->CircleCenterResult->text()), 30000);

    // Relative to the centre, the readout shows the spot's offset from the axis.
    QTest::mouseClick(page->CircleRelatedPosSpeedButton1, Qt::LeftButton);
    QVERIFY(page->CircleRelatedPosSpeedButton1->isChecked());
    QTRY_VERIFY(!page->btn1->isEnabled() && page->btn1->isChecked());
    QVERIFY(page->FrezzedPos->text().contains(QStringLiteral("X: ")));

    SaveScreenshots();

    // Leaving the page while the beam streams frees the page.
    auto* frame = FForm->Pages()->currentWidget()->findChild<TLiveMeasureDisplayFrame*>();
    QTest::mouseClick(frame->backBack, Qt::LeftButton);
    QTRY_COMPARE(CurrentPage(), QStringLiteral("tsMethodChoice"));
    QCOMPARE(FForm->TabHandler().getList().size(), 0u);
    QTRY_VERIFY(FForm->findChild<TMeasure*>() == nullptr);
}

// With KYR5_SCREENSHOT_DIR set, the window with the live page at two sizes and in German.
void TLiveMeasurementTest::SaveScreenshots() {
    const QString folder = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    auto Save = [&](int width, int height, const QString& name) {
        FForm->resize(width, height);
        QTest::qWait(500); // let the page lay out and the readout redraw
        QVERIFY(FForm->grab().save(QDir(folder).filePath(name)));
    };
    Save(1920, 1080, QStringLiteral("live-1920x1080.png"));
    Save(1280, 720, QStringLiteral("live-1280x720.png"));
    FForm->Manager().Lang().SetLanguage("de");
    FForm->Translate();
    // The page translates when it is created: show it afresh.
    FForm->SelectPageByName(QStringLiteral("tsMethodChoice"));
    FForm->SelectPageByName(QStringLiteral("LiveMeasurement"));
    QTRY_VERIFY_WITH_TIMEOUT(Page() != nullptr && Page()->lbl1->text() != "X: NaN", 10000);
    Save(1920, 1080, QStringLiteral("live-de-1920x1080.png"));
    FForm->Manager().Lang().SetLanguage("en");
}

int RunLiveMeasurementTests(int argc, char** argv) {
    TLiveMeasurementTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "LiveMeasurementTest.moc"
