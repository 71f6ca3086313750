// The main window on the simulated set, as a user drives it.
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "Common/ServiceMode.h"
#include "Common/qt/BeamChart.h"
#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/qt/QtConnectionPanel.h"
#include "GuiTestSupport.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/FastSettingsPanel.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "Shell/qt/ObjectHandler.h"
#include "Shell/qt/ViewManager.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatorPhyLayer.h"

namespace kyr5::test {

// Drives the real TMainForm on the simulated device set with clicks and key presses, as a user
// would. Each slot gets a fresh loop and window from init and loses them in cleanup, so the slots
// share only the scenario enabled once in initTestCase and the global service-mode flag.
class TMainWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void firstSearchListsTheSimulatedSet();
    void connectingTheDetectorShowsTheLiveBeam();
    void serviceCodeTypedTwiceTogglesServiceMode();
    void exitQuestionYesClosesTheWindow();
    void exitQuestionNoKeepsTheWindow();
    void methodPagesOpenAndLeadBack();
    void liveMeasurementNeedsTheDetector();
    void panelsSlideInAndOut();

private:
    void ConnectDetector();
    QString Coordinates() const { return FForm->ConnectionPanel()->lblCoordinates->text(); }
    QString CurrentPage() const { return FForm->Pages()->currentWidget()->objectName(); }

    std::unique_ptr<TQtMainLoop> FLoop;
    std::unique_ptr<TMainForm> FForm;
};

// Enabled once for the whole class and before any window exists, so every window built in init
// finds the same detector and laser on its first search. The spot at (150, -80) with noise 2 is
// what connectingTheDetectorShowsTheLiveBeam checks against with its 30 µm margin.
void TMainWindowTest::initTestCase() {
    // A detector spot that stays on the sensor and wanders by its noise.
    EnableSimulation(TScenarioBuilder("gui").Static(150, -80).Noise(2).Hold(60000).Loop().Build());
}

void TMainWindowTest::cleanupTestCase() {
    DisableSimulation();
}

void TMainWindowTest::init() {
    // Service mode is a global flag that serviceCodeTypedTwiceTogglesServiceMode flips, so it is
    // cleared before each window is built and again in cleanup, in case a failing slot left it on.
    SetServiceMode(false);
    FLoop = std::make_unique<TQtMainLoop>();
    TMainForm::TOptions options;
    // The only language folder is a path under the temporary folder named for having no languages,
    // so the window is left with its built-in English texts, which are the strings compared below.
    options.Application.LanguageFolders = {
        QDir::temp().filePath("kyr5-no-languages").toStdString()};
    FForm = std::make_unique<TMainForm>(*FLoop, std::move(options));
    FForm->show();
    // Waits until the window is mapped; before that, clicks and key presses may not reach it.
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

void TMainWindowTest::cleanup() {
    // The window was built on the loop, so it is destroyed first and the loop after it.
    FForm.reset();
    FLoop.reset();
    SetServiceMode(false);
}

// Precondition: the search has listed exactly one detector. The connection is made through the
// link threads, so the check is polled for up to 10 s rather than tested once after the click.
void TMainWindowTest::ConnectDetector() {
    QListWidget* list = FForm->ConnectionPanel()->lstDetectorDevices;
    QCOMPARE(list->count(), 1);
    list->item(0)->setSelected(true);
    QTest::mouseClick(FForm->ConnectionPanel()->btnConnectDetector, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(FForm->Manager().DetectorConnection().CheckConnection(), 10000);
}

void TMainWindowTest::firstSearchListsTheSimulatedSet() {
    TConnectionPanelFrame* panel = FForm->ConnectionPanel();
    QCOMPARE(panel->lstDetectorDevices->count(), 1);
    QVERIFY(panel->lstDetectorDevices->item(0)->text().startsWith("KYR5D_USB"));
    QCOMPARE(panel->lstLaserDevices->count(), 1);
    QVERIFY(panel->lstLaserDevices->item(0)->text().startsWith("KYR5L_USB"));
    QVERIFY(panel->btnSearchDevices->isEnabled());
    QVERIFY(panel->btnConnectDetector->isEnabled());
    QVERIFY(!panel->btnDisconnectDetector->isEnabled());
    QTRY_COMPARE(panel->lblConnection->text(),
                 QStringLiteral("Detector: disconnected Laser: disconnected"));
    QTRY_COMPARE(Coordinates(), QStringLiteral("Detector is not connected"));
    QCOMPARE(CurrentPage(), QStringLiteral("tsMethodChoice"));
    // The tab bar stays hidden outside service mode, so pages change only through the method
    // buttons and their back buttons.
    QVERIFY(!FForm->Pages()->tabBar()->isVisible());
    QCOMPARE(FForm->windowTitle(), QStringLiteral("KYR 5 v.2021.10.1"));
}

void TMainWindowTest::connectingTheDetectorShowsTheLiveBeam() {
    ConnectDetector();
    TConnectionPanelFrame* panel = FForm->ConnectionPanel();
    QTRY_COMPARE(panel->lblConnection->text(), QStringLiteral("Succesfully connected to detector"));
    QVERIFY(!panel->btnConnectDetector->isEnabled());
    QVERIFY(panel->btnDisconnectDetector->isEnabled());
    QListWidgetItem* row = panel->lstDetectorDevices->item(0);
    QVERIFY(row->data(TQtConnectionPanel::kConnectedRole).toBool()); // drawn green
    QVERIFY(!panel->lstLaserDevices->item(0)->data(TQtConnectionPanel::kConnectedRole).toBool());

    // The coordinates follow the stream: valid numbers near the simulated spot, changing.
    QTRY_VERIFY_WITH_TIMEOUT(Coordinates().startsWith("X: ") && !Coordinates().contains("--"),
                             10000);
    // A snapshot taken, then a wait for a different text: this shows the label follows the stream
    // rather than showing a single sample.
    const QString first = Coordinates();
    QTRY_VERIFY_WITH_TIMEOUT(Coordinates() != first, 10000);
    // For example "X: 150,3 µm Y: -79,8 µm" splits into six parts, with the numbers at indexes 1
    // and 4 and the units at 2 and 5.
    const QStringList parts = Coordinates().split(' ', Qt::SkipEmptyParts);
    // "X:", x, unit, "Y:", y, unit with the comma as decimal separator, in micrometres.
    QCOMPARE(parts.size(), 6);
    QCOMPARE(parts[2], QStringLiteral("µm"));
    QVERIFY2(parts[1].contains(',') && parts[4].contains(','), qPrintable(Coordinates()));
    const double x = QString(parts[1]).replace(',', '.').toDouble();
    const double y = QString(parts[4]).replace(',', '.').toDouble();
    // With the spot at (150, -80) and noise 2, each value must lie within 30 µm; y + 80 is the
    // distance from -80.
    QVERIFY2(std::abs(x - 150) < 30 && std::abs(y + 80) < 30, qPrintable(Coordinates()));
    // A screen reader gets the values too: the name says what the label is.
    QCOMPARE(panel->lblCoordinates->accessibleName(), QStringLiteral("Coordinates"));
    // The accessible description mirrors the visible text; it is checked again after
    // disconnecting, so it must follow each change of the label.
    QCOMPARE(panel->lblCoordinates->accessibleDescription(), Coordinates());

    TBeamChart* chart = panel->BeamChart;
    QCOMPARE(chart->Look(), TBeamChart::TLook::Valid);
    const QPointF at = chart->BubblePosition();
    // The bubble must move as new samples arrive, just as the label text did.
    QTRY_VERIFY_WITH_TIMEOUT(chart->BubblePosition() != at, 10000);

    // Disconnecting turns the chart grey and the label red.
    QTest::mouseClick(panel->btnDisconnectDetector, Qt::LeftButton);
    QTRY_COMPARE(chart->Look(), TBeamChart::TLook::Disconnected);
    QTRY_COMPARE(Coordinates(), QStringLiteral("Detector is not connected"));
    QCOMPARE(panel->lblCoordinates->accessibleDescription(), Coordinates());
    QVERIFY(!row->data(TQtConnectionPanel::kConnectedRole).toBool());
}

void TMainWindowTest::serviceCodeTypedTwiceTogglesServiceMode() {
    QTabWidget* pages = FForm->Pages();
    TConnectionPanelFrame* panel = FForm->ConnectionPanel();
    QVERIFY(!FForm->IsServiceModeShown());
    QVERIFY(!panel->IsDeviceSelectorShown());
    FForm->ViewManager().setPage("Axial");

    // Typed at the window itself; the later call types into a child widget to show that both reach
    // the code recognizer.
    QTest::keyClicks(FForm.get(), "47152036");
    QTRY_VERIFY_WITH_TIMEOUT(FForm->IsServiceModeShown(), 10000);
    QVERIFY(IsServiceMode());
    QVERIFY(panel->IsDeviceSelectorShown());
    QVERIFY(panel->rbDetector->isChecked());
    QCOMPARE(CurrentPage(), QStringLiteral("tsMethodChoice"));
    // In service mode every page tab is visible; the loop below checks that leaving it hides them
    // all again.
    for (int i = 0; i < pages->count(); ++i) {
        QVERIFY(pages->isTabVisible(i));
    }

    // A wrong key in between spoils nothing that follows; typed into a child widget, the
    // keys still reach the window first.
    QTest::keyClicks(panel->lstDetectorDevices, "9947152036");
    QTRY_VERIFY_WITH_TIMEOUT(!FForm->IsServiceModeShown(), 10000);
    QVERIFY(!IsServiceMode());
    QVERIFY(!panel->IsDeviceSelectorShown());
    for (int i = 0; i < pages->count(); ++i) {
        QVERIFY(!pages->isTabVisible(i));
    }

    // Seven right characters are not the code.
    QTest::keyClicks(FForm.get(), "4715203");
    // An absent change cannot be polled for, so the test waits a fixed 300 ms and then checks that
    // the mode stayed off.
    QTest::qWait(300);
    QVERIFY(!FForm->IsServiceModeShown());
}

void TMainWindowTest::exitQuestionYesClosesTheWindow() {
    // The answer is armed before close() because the exit question is modal and would block the
    // call; the helper answers it from the event loop. close() returns true once the question is
    // accepted.
    AnswerNextMessageBox(QMessageBox::Yes);
    QVERIFY(FForm->close());
    QVERIFY(!FForm->isVisible());
}

void TMainWindowTest::exitQuestionNoKeepsTheWindow() {
    AnswerNextMessageBox(QMessageBox::No);
    // A refused question makes close() return false and the window stays shown.
    QVERIFY(!FForm->close());
    QVERIFY(FForm->isVisible());
    // The exit button of the method page asks the same question.
    AnswerNextMessageBox(QMessageBox::No);
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("btnExit"), Qt::LeftButton);
    QVERIFY(FForm->isVisible());
}

void TMainWindowTest::methodPagesOpenAndLeadBack() {
    // One row per method button: the page it opens, the caption appended to the window title,
    // whether TabHandler holds a frame while the page is shown, and the object name of its back
    // button.
    struct TCase {
        const char* Button;
        const char* Page;
        const char* Caption;
        bool FrameLivesWhileShown;
        const char* Back; // the way back of a built screen; nullptr: a placeholder page
    };
    const TCase cases[] = {
        {"btnAxial", "Axial", "Axial Measurement", false, "btnStartBack"},
        {"btnBallBar", "Circular", "Circular Measurement", false, "btnMainMenu"},
        {"btnStraightness", "Straightness", "Straightness Measurement", true, "btnBack2"},
        {"btnSquareness", "SquarenessNew", "Squareness", true, "btnBack4"},
        {"CircularButton", "CoAxial", "CoAxial", true, "btnBack"},
    };
    // Each case starts and ends on tsMethodChoice, so the rows run one after another in a single
    // window.
    for (const TCase& c : cases) {
        QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>(c.Button), Qt::LeftButton);
        QCOMPARE(CurrentPage(), QString::fromLatin1(c.Page));
        QCOMPARE(FForm->windowTitle(), QStringLiteral("KYR 5 v.2021.10.1 - ") + c.Caption);
        QWidget* page = FForm->Pages()->currentWidget();
        const auto texts = page->findChildren<QLabel*>("PlaceholderText");
        // A PlaceholderText label is expected exactly on placeholder pages, which are the rows
        // with no back button name.
        QCOMPARE(texts.size(), c.Back == nullptr ? 1 : 0);
        if (c.Back == nullptr) {
            QCOMPARE(texts.first()->text(), QStringLiteral("not available yet"));
        }
        // Pages with FrameLivesWhileShown keep one frame in TabHandler; after going back the list
        // must be empty again, which shows the frame is freed on leaving.
        QCOMPARE(FForm->TabHandler().getList().size(), c.FrameLivesWhileShown ? 1u : 0u);
        QAbstractButton* back = page->findChild<QAbstractButton*>(
            c.Back == nullptr ? QStringLiteral("PlaceholderBack") : QString::fromLatin1(c.Back));
        QVERIFY2(back != nullptr, c.Button);
        QTest::mouseClick(back, Qt::LeftButton);
        // Polled, because going back may finish only after the click has been handled by the event
        // loop.
        QTRY_COMPARE(CurrentPage(), QStringLiteral("tsMethodChoice"));
        QCOMPARE(FForm->TabHandler().getList().size(), 0u);
        QCOMPARE(FForm->windowTitle(), QStringLiteral("KYR 5 v.2021.10.1"));
    }
}

void TMainWindowTest::liveMeasurementNeedsTheDetector() {
    QToolButton* live = FForm->MethodChoice()->findChild<QToolButton*>("live_measure_btn");
    // Without a connected detector the live button shows a notice instead of the page; the helper
    // answers it with Ok and the page stays on tsMethodChoice.
    AnswerNextMessageBox(QMessageBox::Ok);
    QTest::mouseClick(live, Qt::LeftButton); // the notice, closed by the helper
    QCOMPARE(CurrentPage(), QStringLiteral("tsMethodChoice"));

    ConnectDetector();
    QTest::mouseClick(live, Qt::LeftButton);
    QCOMPARE(CurrentPage(), QStringLiteral("LiveMeasurement"));
    // The live page keeps its one frame in TabHandler while it is shown.
    QCOMPARE(FForm->TabHandler().getList().size(), 1u);
}

void TMainWindowTest::panelsSlideInAndOut() {
    TFastSettingsPanel* fast = FForm->FastSettings();
    // At rest the panel's left edge lies off screen so that only kVisiblePart pixels show; for
    // example a 300 px panel with 20 px visible sits at x = -280.
    constexpr int kHiddenLeft = TFastSettingsPanel::kVisiblePart - TFastSettingsPanel::kPanelWidth;
    QCOMPARE(fast->x(), kHiddenLeft);
    // Vertically the panel sits 170 px above the bottom edge of its parent.
    QCOMPARE(fast->y(), fast->parentWidget()->height() - fast->height() - 170);
    // The enter event is sent straight to the panel, so the test does not depend on where the real
    // mouse cursor is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(fast, &enter);
    QTRY_COMPARE(fast->x(), TFastSettingsPanel::kShownRight - TFastSettingsPanel::kPanelWidth);
    // Leave is sent only once sliding has stopped, so the slide back starts from the fully shown
    // position.
    QTRY_VERIFY(!fast->IsSliding());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(fast, &leave);
    QTRY_COMPARE(fast->x(), kHiddenLeft);

    TConnectionPanelFrame* panel = FForm->ConnectionPanel();
    auto* showButton = FForm->findChild<QToolButton*>("btnShowPanel");
    QVERIFY(!showButton->isVisible());
    QTest::mouseClick(panel->btnHidePanel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 10000);
    QVERIFY(showButton->isVisible());
    QTest::mouseClick(showButton, Qt::LeftButton);
    // A height over 600 shows the panel came back at its full size, not merely visible while still
    // growing.
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible() && panel->height() > 600, 10000);
    QCOMPARE(panel->width(), panel->maximumWidth());
    QVERIFY(!showButton->isVisible());
}

// Entry point declared in GuiTestSupport.h; it returns the result of QTest::qExec for this class.
int RunMainWindowTests(int argc, char** argv) {
    TMainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "MainWindowTest.moc"
