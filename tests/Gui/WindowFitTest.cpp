// The main window at the smallest supported screen and at a large one: every button of the
// method page and the battery pictures of the connection panel show whole, and a big window
// gives the method buttons more room.
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "Common/ServiceMode.h"
#include "Common/qt/BeamChart.h"
#include "Common/qt/QtMainLoop.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatorPhyLayer.h"

namespace kyr5::test {

namespace {

// Object names for MethodButton; a name that is not found yields null, which VerifyShownWhole
// fails on its first check.
const char* const kMethodButtons[] = {"btnAxial",         "btnStraightness",  "btnSquareness",
                                      "live_measure_btn", "CircularButton",   "btnExit",
                                      "btnSettings",      "BluetoothConnect", "BeamControl3"};

// The part of the widget's rectangle, in window coordinates, that no ancestor clips away.
QRect UnclippedRect(const QWidget* widget) {
    // All rectangles are expressed in the coordinates of the top-level widget.
    const QWidget* window = widget->window();
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget* ancestor = widget->parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        // mapTo needs a true ancestor, and the window is not its own, so the window's rectangle
        // starts at (0, 0).
        const QPoint origin = ancestor == window ? QPoint(0, 0) : ancestor->mapTo(window, QPoint());
        // For example, a 100x40 button at window x 1250 in a 1280-wide window keeps x 1250 to
        // 1279, so 30x40 of it shows.
        shown &= QRect(origin, ancestor->size());
        // A window may still have a parent widget, whose rectangle is in other coordinates and
        // must not clip.
        if (ancestor == window) {
            break;
        }
    }
    // Only ancestors' rectangles clip; overlap by siblings is not counted.
    return shown;
}

} // namespace

// A plain QObject that builds its own loop and main window for each slot instead of sharing one.
class TWindowFitTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void everyControlShowsWhole_data();
    void everyControlShowsWhole();
    void aBigWindowGivesTheMethodButtonsRoom();
    void germanTextsFit();

private:
    void ShowAt(const QSize& size);
    void VerifyShownWhole(const QWidget* widget);
    void Screenshot(const QString& name);
    QToolButton* MethodButton(const char* name) const {
        return FForm->MethodChoice()->findChild<QToolButton*>(QLatin1String(name));
    }

    std::unique_ptr<TQtMainLoop> FLoop;
    std::unique_ptr<TMainForm> FForm;
};

void TWindowFitTest::initTestCase() {
    // Simulation is enabled once for the whole class, and every form made in init runs on it.
    EnableSimulation(TScenarioBuilder("fit").Static(150, -80).Hold(60000).Loop().Build());
}

void TWindowFitTest::cleanupTestCase() {
    DisableSimulation();
}

void TWindowFitTest::init() {
    FLoop = std::make_unique<TQtMainLoop>();
    FForm = MakeMainForm(*FLoop);
}

void TWindowFitTest::cleanup() {
    // The form is released before the loop it was built on.
    FForm.reset();
    FLoop.reset();
}

void TWindowFitTest::ShowAt(const QSize& size) {
    FForm->resize(size);
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    // Pending events are processed so that layouts settle before sizes are read.
    QCoreApplication::processEvents();
    // This fails when the window cannot take the requested size, for example when its minimum is
    // larger or the screen is smaller.
    QCOMPARE(FForm->size(), size);
}

void TWindowFitTest::VerifyShownWhole(const QWidget* widget) {
    QVERIFY(widget != nullptr);
    const QString name = widget->objectName();
    QVERIFY2(widget->isVisible(), qPrintable(name));
    QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(name));
    const QRect full(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    // A zero-size widget fails here, before the clipping comparison.
    QVERIFY2(!full.isEmpty(), qPrintable(name));
    const QRect shown = UnclippedRect(widget);
    // The message reads like "btnExit: 1200,650 100x40 of which 80x40 show".
    QVERIFY2(shown == full, qPrintable(QStringLiteral("%1: %2,%3 %4x%5 of which %6x%7 show")
                                           .arg(name)
                                           .arg(full.x())
                                           .arg(full.y())
                                           .arg(full.width())
                                           .arg(full.height())
                                           .arg(shown.width())
                                           .arg(shown.height())));
}

void TWindowFitTest::Screenshot(const QString& name) {
    const QString folder = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    QVERIFY(FForm->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

void TWindowFitTest::everyControlShowsWhole_data() {
    QTest::addColumn<QSize>("size");
    // The smallest row uses the form's own minimum constants, so it follows any change to them.
    QTest::newRow("smallest window") << QSize(TMainForm::kMinimumWidth, TMainForm::kMinimumHeight);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void TWindowFitTest::everyControlShowsWhole() {
    QFETCH(QSize, size);
    ShowAt(size);
    // A QVERIFY inside ShowAt returns only from ShowAt, so the caller checks for failure itself
    // and stops.
    if (QTest::currentTestFailed()) {
        return;
    }
    Screenshot(QStringLiteral("main-%1x%2").arg(size.width()).arg(size.height()));
    for (const char* name : kMethodButtons) {
        VerifyShownWhole(MethodButton(name));
    }
    const TConnectionPanelFrame* panel = FForm->ConnectionPanel();
    // The battery and signal pictures of both the detector and the laser blocks are checked.
    for (const auto* info : {&panel->DetectorInfo, &panel->LaserInfo}) {
        VerifyShownWhole(info->Battery);
        VerifyShownWhole(info->Signal);
    }
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             panel->btnSearchDevices, panel->btnHidePanel, panel->lstDetectorDevices,
             panel->btnConnectDetector, panel->btnDisconnectDetector, panel->lstLaserDevices,
             panel->btnConnectLaser, panel->btnDisconnectLaser, panel->BeamChart,
             panel->btnChartZoom}) {
        VerifyShownWhole(control);
    }
}

void TWindowFitTest::aBigWindowGivesTheMethodButtonsRoom() {
    ShowAt(QSize(1280, 720));
    if (QTest::currentTestFailed()) {
        return;
    }
    // Sizes at 1280x720 are recorded before the same window is resized to 1920x1080 and compared.
    const QSize small = MethodButton("btnAxial")->size();
    const QSize smallIcon = MethodButton("btnAxial")->iconSize();
    const QSize smallExit = MethodButton("btnExit")->size();
    ShowAt(QSize(1920, 1080));
    if (QTest::currentTestFailed()) {
        return;
    }
    QToolButton* axial = MethodButton("btnAxial");
    // The button must be more than a quarter taller; with integer division, a height of 80 gives
    // 100, so it must reach at least 101.
    QVERIFY2(axial->height() > small.height() * 5 / 4,
             qPrintable(QStringLiteral("%1 -> %2").arg(small.height()).arg(axial->height())));
    QVERIFY(axial->width() >= small.width());
    QVERIFY(axial->iconSize().height() > smallIcon.height());
    QVERIFY(MethodButton("btnExit")->height() > smallExit.height());
    // The method buttons with the comparison button under them take a good part of their
    // panel, not a small island in its middle.
    const QWidget* methods = FForm->MethodChoice()->MethodPanel();
    const QRect used = axial->geometry().united(MethodButton("CircularButton")->geometry());
    // The rectangle spanning the axial button and the comparison button must cover more than half
    // of the method panel's height.
    QVERIFY2(used.height() * 2 > methods->height(),
             qPrintable(QStringLiteral("%1 of %2").arg(used.height()).arg(methods->height())));
}

void TWindowFitTest::germanTextsFit() {
    FForm->Manager().Lang().SetLanguage("de");
    FForm->Translate();
    ShowAt(QSize(1280, 720));
    if (QTest::currentTestFailed()) {
        return;
    }
    Screenshot(QStringLiteral("main-1280x720-de"));
    QCOMPARE(MethodButton("btnExit")->text(), QStringLiteral("Beenden"));
    for (const char* name : kMethodButtons) {
        QToolButton* button = MethodButton(name);
        VerifyShownWhole(button);
        // The caption fits the button beside the margins of the style.
        const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
        // The caption is measured in the button's own font against the button's full width.
        QVERIFY2(textWidth < button->width(), qPrintable(button->text()));
    }
}

// Runs every slot with the given arguments and returns the QTest exit code.
int RunWindowFitTests(int argc, char** argv) {
    TWindowFitTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "WindowFitTest.moc"
