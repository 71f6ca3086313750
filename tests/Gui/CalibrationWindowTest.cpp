// The calibration page driven by clicks on the simulated set, through the real link threads.
// The simulated positioner moves the spot over a grid and dwells at each point; the
// capture's dwell runs on the machine's clock, which the test moves.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Calibration/CalibrationController.h"
#include "Calibration/CalibrationView.h"
#include "Calibration/qt/CalibrationFrame.h"
#include "Common/Format.h"
#include "Common/qt/QtText.h"
#include "Files/ScriptedDialog.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedDetector.h"
#include "Support/SimulatedCalibrationGrid.h"
#include "Support/TestClock.h"

namespace kyr5::test {

namespace {

using namespace grid;

// Scenario timing in ms: a hold before the grid starts, then a move and a dwell for each grid
// point.
constexpr double kHoldMs = 2000;
constexpr double kMoveMs = 1000;
constexpr double kDwellMs = 4500;

// A distorted, noisy sensor, an opening hold, the grid of kPoints by kPoints points at kPitch, and
// then a long hold so the scenario outlasts the test.
TScenario GridScenario() {
    return TScenarioBuilder("calibration-grid")
        .GridSetup(kDistortion)
        .Noise(kNoiseUm)
        .Hold(kHoldMs)
        .Grid(kPoints, kPitch, kMoveMs, kDwellMs)
        .Hold(600000)
        .Build();
}

// The grid's rows as numbers: Nr, X, Y.
using TRows = std::vector<std::array<double, 3>>;

// Empty when the rows agree within the tolerance; else where they differ first.
QString RowsDiffer(const TRows& shown, const TRows& expected, double tolerance) {
    // A different row count is reported before any value is compared.
    if (shown.size() != expected.size())
        return QStringLiteral("%1 rows, expected %2").arg(shown.size()).arg(expected.size());
    // The comparison is written as !(… <= tolerance), so a NaN from a missing cell counts as a
    // difference.
    for (std::size_t row = 0; row < shown.size(); ++row)
        for (std::size_t column = 0; column < 3; ++column)
            if (!(std::fabs(shown[row][column] - expected[row][column]) <= tolerance))
                return QStringLiteral("row %1 column %2: %3, expected %4")
                    .arg(row)
                    .arg(column)
                    .arg(shown[row][column])
                    .arg(expected[row][column]);
    return QString();
}

std::vector<std::string> Lines(const std::filesystem::path& path) {
    // A file that cannot be opened yields no lines rather than an error.
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// A scripted dialog that notes the folder it opens in.
template <typename TBase> class TRecordingDialog final : public TScriptedDialog<TBase> {
public:
    TRecordingDialog(std::optional<std::filesystem::path> answer,
                     std::vector<std::filesystem::path>& folders)
        : TScriptedDialog<TBase>(std::move(answer)), FFolders(folders) {}
    bool Execute() override {
        // The folder is recorded before the base executes, so it is where the dialog opened,
        // whatever it answers.
        FFolders.push_back(this->InitialDir());
        return TScriptedDialog<TBase>::Execute();
    }

private:
    // Refers to the test's list, which must outlive the dialog.
    std::vector<std::filesystem::path>& FFolders;
};

} // namespace

class TCalibrationWindowTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pageShowsOnlyInServiceMode();
    void gridCapturedShownSentReadSavedAndLoaded();
    void pitchIsStoredRoundedHalfToEven();
    void startWithAnOffsetOnTheDetectorAsksToDeleteIt();
    void offsetSearchShowsTheTravelAndTakesItsMiddle();
    void screenshots();

private:
    void OpenPage();
    void Type(QDoubleSpinBox* edit, const QString& text);
    // Types the grid, starts, and runs the machine until the capture has ended.
    void Capture();
    TRows Grid() const;
    // Whether the grid shows the rows within the tolerance; says where it does not.
    bool GridShows(const TRows& expected, double tolerance) const;
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    TCalibrationController& Controller() const { return FForm->Manager().CalibrationController(); }

    // Built on the simulated clock, so the capture's dwell advances only as the test moves
    // scenario time.
    TSimulatedTimeClock FCalibrationClock{FSimClock};
    std::unique_ptr<QTemporaryDir> FFolder;
    TCalibrationFrame* FFrame = nullptr;
    // The scripted dialogs' answer (none: cancelled) and the folders they opened in.
    std::optional<std::filesystem::path> FAnswer;
    std::vector<std::filesystem::path> FDialogFolders;
};

void TCalibrationWindowTest::init() {
    // Each test gets a new temporary folder for the capture log and the tables, and it forgets the
    // previous answer and folders.
    FFolder = std::make_unique<QTemporaryDir>();
    FDialogFolders.clear();
    FAnswer.reset();
    TMainForm::TOptions options;
    options.Application.CalibrationClock = &FCalibrationClock;
    options.Application.CalibrationLogFolder = FFolder->path().toStdString();
    options.CalibrationFileDialog =
        [this](QWidget*, TCalibrationFileDialog kind) -> std::unique_ptr<TOpenDialog> {
        if (kind == TCalibrationFileDialog::SaveTable)
            return std::make_unique<TRecordingDialog<TSaveDialog>>(FAnswer, FDialogFolders);
        return std::make_unique<TRecordingDialog<TOpenDialog>>(FAnswer, FDialogFolders);
    };
    ShowWindow(GridScenario(), std::move(options));
    // Every test starts with the detector connected.
    ConnectDetector();
    FFrame = FForm->CalibrationFrame();
    QVERIFY(FFrame != nullptr);
}

void TCalibrationWindowTest::cleanup() {
    // The frame comes from the window, so the pointer is cleared before the window closes; the
    // folder is removed last.
    FFrame = nullptr;
    CloseWindow();
    FFolder.reset();
}

// Service mode by the code typed on the window, then the page's tab.
void TCalibrationWindowTest::OpenPage() {
    // The code is typed only when service mode is not already shown.
    if (!FForm->IsServiceModeShown()) {
        QTest::keyClicks(FForm.get(), "47152036");
        QTRY_VERIFY_WITH_TIMEOUT(FForm->IsServiceModeShown(), kWaitMs);
    }
    QTabWidget* pages = FForm->Pages();
    // The page's tab is found through the frame's parent widget.
    const int index = pages->indexOf(FFrame->parentWidget());
    QVERIFY(pages->isTabVisible(index));
    pages->tabBar()->setCurrentIndex(index);
    QTRY_VERIFY(FFrame->isVisible());
}

void TCalibrationWindowTest::Type(QDoubleSpinBox* edit, const QString& text) {
    // Selecting all makes the typed text replace the value, and Return commits it so the
    // controller sees it at once.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

TRows TCalibrationWindowTest::Grid() const {
    TRows rows;
    for (int row = 0; row < FFrame->FPointGrid->rowCount(); ++row) {
        std::array<double, 3> values{};
        for (int column = 0; column < 3; ++column) {
            const QTableWidgetItem* item = FFrame->FPointGrid->item(row, column);
            // A missing cell reads as NaN, which RowsDiffer then reports.
            values[static_cast<std::size_t>(column)] =
                item != nullptr ? Number(item->text()) : std::nan("");
        }
        rows.push_back(values);
    }
    return rows;
}

bool TCalibrationWindowTest::GridShows(const TRows& expected, double tolerance) const {
    const QString difference = RowsDiffer(Grid(), expected, tolerance);
    // The first difference goes to the log, because a QVERIFY on the result shows only false.
    if (!difference.isEmpty())
        qWarning().noquote() << difference;
    return difference.isEmpty();
}

void TCalibrationWindowTest::Capture() {
    // Three points per row at pitch 1000, matching the kPoints and kPitch checked later.
    Type(FFrame->edtNumPoint, QStringLiteral("3"));
    Type(FFrame->edtPitch, QStringLiteral("1000"));
    Click(FFrame->Start);
    // The start asks the detector for its scale and offset first.
    QTRY_VERIFY_WITH_TIMEOUT(FFrame->View()->MeasuringState() == _measuring, kWaitMs);
    // Waits until the frame is enabled again after the start. The error view stays disabled during
    // the capture.
    QTRY_VERIFY_WITH_TIMEOUT(FFrame->isEnabled(), kWaitMs);
    QVERIFY(!FFrame->ChangeValueView->isEnabled());
    // The upper bound on scenario time: with kPoints = 3 it is 2000 + 9 × (1000 + 4500) + 5000 =
    // 56500 ms, so a capture that never stops cannot loop forever.
    const double end = kHoldMs + kPoints * kPoints * (kMoveMs + kDwellMs) + 5000;
    while (FFrame->View()->MeasuringState() != _stop && FSet->ScenarioMs() < end)
        QVERIFY(RunTo(FSet->ScenarioMs() + 250));
    QTRY_COMPARE(FFrame->lblMeasurementState->text(), QStringLiteral("Measuremnt finished"));
}

void TCalibrationWindowTest::pageShowsOnlyInServiceMode() {
    QTabWidget* pages = FForm->Pages();
    const int index = pages->indexOf(FFrame->parentWidget());
    QCOMPARE(pages->widget(index)->objectName(), QStringLiteral("Calibration"));
    // Before service mode, neither the tab bar nor the page's tab shows.
    QVERIFY(!pages->tabBar()->isVisible());
    QVERIFY(!pages->isTabVisible(index));
    OpenPage();
    QCOMPARE(FFrame->FPointGrid->columnCount(), 3);
    QCOMPARE(FFrame->FPointGrid->horizontalHeaderItem(0)->text(), QStringLiteral("Nr"));
    QCOMPARE(FFrame->FPointGrid->columnWidth(0), 35);
    QCOMPARE(FFrame->FPointGrid->columnWidth(2), 100);
    // Every control is named for screen readers.
    for (QWidget* widget : FFrame->findChildren<QWidget*>()) {
        // Buttons, spin boxes and the table must each carry an accessible name; the failure
        // message names the widget.
        if (qobject_cast<QPushButton*>(widget) != nullptr ||
            qobject_cast<QDoubleSpinBox*>(widget) != nullptr ||
            qobject_cast<QTableWidget*>(widget) != nullptr)
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
    }
    Click(FFrame->Back);
    // Back returns to the first page.
    QTRY_COMPARE(pages->currentIndex(), 0);
}

void TCalibrationWindowTest::gridCapturedShownSentReadSavedAndLoaded() {
    OpenPage();
    Capture();
    // A failed capture ends the test here, so the checks below do not pile up.
    if (QTest::currentTestFailed())
        return;

    // Nine points, row by row: the measured positions near the nominal grid.
    const TRows measured = Grid();
    QCOMPARE(measured.size(), std::size_t{9});
    for (int i = 0; i < kPoints; ++i)
        for (int j = 0; j < kPoints; ++j) {
            // The rows run row by row at index i × kPoints + j, with Nr counted from 1. X lies
            // near Nominal(j) and Y near −Nominal(i), each within 50.
            const auto& row = measured[static_cast<std::size_t>(i * kPoints + j)];
            QCOMPARE(row[0], double(i * kPoints + j + 1));
            QVERIFY(std::fabs(row[1] - Nominal(j)) < 50);
            QVERIFY(std::fabs(row[2] + Nominal(i)) < 50);
        }
    const std::vector<std::string> log =
        Lines(std::filesystem::path(FFolder->path().toStdString()) / TDataLogger::kFileName);
    // The capture log holds exactly 18 such lines, twice the nine points.
    QCOMPARE(std::count(log.begin(), log.end(), std::string("***ASSIGNED***")), 18);

    // The errors are the simulated sensor's distortion.
    QVERIFY(FFrame->ChangeValueView->isEnabled());
    Click(FFrame->ChangeValueView);
    // After the switch the grid shows the errors, and the button offers to show the measured
    // values again.
    QCOMPARE(FFrame->ChangeValueView->text(), QStringLiteral("Show real"));
    const TRows errors = Grid();
    QCOMPARE(errors.size(), std::size_t{9});
    for (int i = 0; i < kPoints; ++i)
        for (int j = 0; j < kPoints; ++j) {
            // The error expected at each point's nominal position, with Y negated as in the grid;
            // five times the noise is allowed.
            const TPoint3D expected = ExpectedError(Nominal(j), -Nominal(i));
            const auto& row = errors[static_cast<std::size_t>(i * kPoints + j)];
            QVERIFY2(std::fabs(row[1] - expected.X) < 5 * kNoiseUm,
                     qPrintable(QString::number(row[1])));
            QVERIFY2(std::fabs(row[2] - expected.Y) < 5 * kNoiseUm,
                     qPrintable(QString::number(row[2])));
        }

    // Written into the detector on the worker; the transfer buttons rest meanwhile.
    Click(FFrame->Send);
    // The click returns while the transfer still runs on the worker, so both transfer buttons are
    // disabled right after it.
    QVERIFY(FFrame->IsTransferRunning());
    QVERIFY(!FFrame->Send->isEnabled());
    QVERIFY(!FFrame->Read->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!FFrame->IsTransferRunning(), kWaitMs);
    QTRY_COMPARE(FFrame->lblMeasurementState->text(), QStringLiteral("End frame has been sent"));
    // The simulated detector completed exactly one table write.
    QCOMPARE(FSet->WithDetector(
                 [](TSimulatedDetector& d) { return d.CalibrationTable().CompletedWrites(); }),
             1);
    QVERIFY(FFrame->Send->isEnabled());

    // Read back: the same table. The grid then shows the measured points.
    Click(FFrame->Read);
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->lblMeasurementState->text(),
                              QStringLiteral("End frame has been received"), kWaitMs);
    // After the read, the grid is back in the measured view, with the button offering errors.
    QCOMPARE(FFrame->ChangeValueView->text(), QStringLiteral("Show error"));
    QVERIFY(GridShows(measured, 0.0015));
    Click(FFrame->ChangeValueView);
    QVERIFY(GridShows(errors, 0.0015));
    QCOMPARE(FFrame->edtPitch->value(), kPitch);
    QCOMPARE(FFrame->edtNumPoint->value(), double(kPoints));

    // Saved through the dialog, which opens in the current folder the first time.
    const std::filesystem::path folder = FFolder->path().toStdString();
    const std::filesystem::path table = folder / "table.txt";
    FAnswer = table;
    Click(FFrame->Save);
    QCOMPARE(FDialogFolders.size(), std::size_t{1});
    // The first save dialog opens in the process's current directory.
    QCOMPARE(FDialogFolders[0], std::filesystem::current_path());
    const std::vector<std::string> lines = Lines(table);
    // With kPoints = 3 that is 14 lines. Only the version line, the pitch-and-count prefix and the
    // separator are checked, plus the first value of the next three lines against the first row's
    // X.
    QCOMPARE(lines.size(), std::size_t{2 + kPoints + kPoints * kPoints});
    QCOMPARE(lines[0], std::string("ver=2;"));
    // rfind at 0 is a prefix test: the pitch with three decimals, then the point count.
    QVERIFY(lines[1].rfind("1000.000;3;", 0) == 0);
    QCOMPARE(lines[2], std::string("***"));
    for (int j = 0; j < kPoints; ++j) {
        const std::string& line = lines[static_cast<std::size_t>(3 + j)];
        const std::size_t split = line.find(';');
        QVERIFY(std::fabs(std::stod(line.substr(0, split)) -
                          measured[static_cast<std::size_t>(j)][1]) < 0.0015);
    }

    // A cancelled save writes nothing; a cancelled load changes nothing.
    const auto written = std::filesystem::last_write_time(table);
    FAnswer.reset();
    Click(FFrame->Save);
    // The folder still has two entries and the table's write time is unchanged, so nothing was
    // written.
    QCOMPARE(std::distance(std::filesystem::directory_iterator(folder),
                           std::filesystem::directory_iterator()),
             2); // the capture log and the table
    QCOMPARE(std::filesystem::last_write_time(table), written);
    QCOMPARE(FDialogFolders.back(), folder); // the folder of the last table
    Type(FFrame->edtPitch, QStringLiteral("7"));
    // The typed pitch reaches the controller at once, so the check below can show that a cancelled
    // load does not restore it.
    QCOMPARE(Controller().Pitch(), 7.0);
    const TRows before = Grid();
    Click(FFrame->Load);
    // A cancelled load leaves the grid exactly as before (tolerance 0) and the pitch at 7.
    QVERIFY(GridShows(before, 0));
    QCOMPARE(FFrame->edtPitch->value(), 7.0);

    // Loaded back: the measured points, the grid's size and pitch.
    FAnswer = table;
    Click(FFrame->Load);
    QVERIFY(GridShows(measured, 0.0015));
    QCOMPARE(FFrame->edtPitch->value(), kPitch);
    QCOMPARE(FFrame->edtNumPoint->value(), double(kPoints));
    // A load sets the controller's pitch too, not only the edit.
    QCOMPARE(Controller().Pitch(), kPitch);
}

void TCalibrationWindowTest::pitchIsStoredRoundedHalfToEven() {
    OpenPage();
    // Typed with the program's decimal separator.
    const QString point = FFrame->edtPitch->locale().decimalPoint();
    const struct {
        const char* Whole;
        const char* Fraction;
        double Stored;
    } cases[] = {{"2", "5", 2}, {"3", "5", 4}, {"4", "6", 5}, {"7", "4", 7}, {"1000", "", 1000}};
    for (const auto& entry : cases) {
        const QString fraction = QString::fromLatin1(entry.Fraction);
        Type(FFrame->edtPitch, QString::fromLatin1(entry.Whole) +
                                   (fraction.isEmpty() ? QString() : point + fraction));
        QVERIFY2(Controller().Pitch() == entry.Stored, qPrintable(FFrame->edtPitch->text()));
    }
    Type(FFrame->edtNumPoint, QStringLiteral("4"));
    // The points per row reach the controller as typed.
    QCOMPARE(Controller().PointsInRow(), 4);
}

void TCalibrationWindowTest::startWithAnOffsetOnTheDetectorAsksToDeleteIt() {
    OpenPage();
    Type(FFrame->edtOffsetX, QStringLiteral("5"));
    Click(FFrame->btnSetOffset);
    QVERIFY(Barrier());
    // The offset typed on the page reaches the simulated detector.
    QTRY_COMPARE(FSet->WithDetector([](TSimulatedDetector& d) { return d.OffsetX(); }), 5.0);
    FFrame->SetOffset(0, 0); // the detector's answer to the start brings the offset back
    Type(FFrame->edtNumPoint, QStringLiteral("3"));
    Type(FFrame->edtPitch, QStringLiteral("1000"));
    Click(FFrame->Start);
    // The start stops with this request: the capture never begins and the controller waits in
    // standby.
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->lblMeasurementState->text(),
                              QStringLiteral("Delete offset and adjust beam position again"),
                              kWaitMs);
    QTRY_VERIFY(FFrame->isEnabled());
    QCOMPARE(FFrame->edtOffsetX->value(), 5.0);
    QCOMPARE(FFrame->View()->MeasuringState(), _stop);
    QCOMPARE(Controller().State(), TCalibrationController::_standby);
}

// While the search runs the positioner travels the grid's first row: from the centre to the
// row at +Y, from -X to +X. The offset is the middle of what the spot covered.
void TCalibrationWindowTest::offsetSearchShowsTheTravelAndTakesItsMiddle() {
    OpenPage();
    Click(FFrame->btnStartCalibOffset);
    // Runs the scenario to the end of the first row, 2000 + 3 × 5500 = 18500 ms with kPoints = 3.
    QVERIFY(RunTo(kHoldMs + kPoints * (kMoveMs + kDwellMs)));
    // The label shows the minimum and maximum X the spot has covered so far.
    QTRY_VERIFY(FFrame->lblXYForOffsetCalib->text().startsWith(QStringLiteral("Min X: -100")));
    QVERIFY(FFrame->lblXYForOffsetCalib->text().contains(QStringLiteral("Max X: 100")));
    Click(FFrame->btnStopCalibOffset1);
    // edge is the last column's nominal position plus the distortion's X error there. The Y offset
    // must lie within 3 of half of edge, the middle of the travel from the centre.
    const double edge = Nominal(kPoints - 1) + ExpectedError(Nominal(kPoints - 1), Nominal(0)).X;
    // The row runs from −X to +X, so the X offset lies near 0.
    QVERIFY2(std::fabs(FFrame->edtOffsetX->value()) < 3, qPrintable(FFrame->edtOffsetX->text()));
    QVERIFY2(std::fabs(FFrame->edtOffsetY->value() - edge / 2) < 3,
             qPrintable(FFrame->edtOffsetY->text()));
    // Stopped: the label shows the extremes the offset was taken from, and further travel
    // adds none.
    std::array<double, 4> extremes{};
    // The extremes come back through the out-parameters in the order the label prints them.
    Controller().OffsetExtremes(extremes[0], extremes[1], extremes[2], extremes[3]);
    const QString shown = ToQ(Format("Min X: %.3f Max X: %.3f\r\nMin Y: %3.f Max X: %3.f",
                                     extremes[0], extremes[1], extremes[2], extremes[3]));
    QTRY_COMPARE(FFrame->lblXYForOffsetCalib->text(), shown);
    // One more move and dwell after the stop must leave both the extremes and the label as they
    // were.
    QVERIFY(RunTo(FSet->ScenarioMs() + kMoveMs + kDwellMs));
    std::array<double, 4> after{};
    Controller().OffsetExtremes(after[0], after[1], after[2], after[3]);
    QVERIFY(after == extremes);
    QCOMPARE(FFrame->lblXYForOffsetCalib->text(), shown);
}

// With KYR5_SCREENSHOT_DIR set: the page with a captured grid at two sizes, and in German.
void TCalibrationWindowTest::screenshots() {
    const QString folder = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
    // Skipped unless the folder variable is set, so normal runs write no files.
    if (folder.isEmpty())
        QSKIP("KYR5_SCREENSHOT_DIR not set");
    QDir().mkpath(folder);
    OpenPage();
    Capture();
    if (QTest::currentTestFailed())
        return;
    // The shots show the error view.
    Click(FFrame->ChangeValueView);
    const struct {
        QSize Size;
        const char* Language;
        const char* File;
    } shots[] = {{{1920, 1080}, "en", "calibration-1920x1080.png"},
                 {{1280, 720}, "en", "calibration-1280x720.png"},
                 {{1280, 720}, "de", "calibration-de-1280x720.png"}};
    for (const auto& shot : shots) {
        FForm->Manager().SetLanguage(shot.Language);
        FForm->Translate();
        FForm->resize(shot.Size);
        // A short wait lets the new size and texts lay out before the grab.
        QTest::qWait(200);
        QVERIFY(FForm->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(shot.File)));
    }
    // Puts the language back to English after the German shot.
    FForm->Manager().SetLanguage("en");
}

int RunCalibrationWindowTests(int argc, char** argv) {
    // Runs the slots with the given arguments and returns QtTest's exit code.
    TCalibrationWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "CalibrationWindowTest.moc"
