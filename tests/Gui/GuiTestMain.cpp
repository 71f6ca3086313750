// Qt Test entry of the window tests: one QApplication, a private data folder, the test
// classes in turn.
#include <cmath>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "Common/ServiceMode.h"
#include "Common/qt/QtMainLoop.h"
#include "GuiTestSupport.h"
#include "Shell/qt/MainForm.h"

namespace kyr5::test {

// Polls every 10 ms for a modal dialog: it copies a message box's text into *text, clicks the
// requested standard button, or accepts a dialog that lacks that button. It stops after the first
// dialog or after 500 empty polls (about five seconds), so it must be called before the action
// that opens the box.
void AnswerNextMessageBox(int standardButton, QString* text) {
    auto* poll = new QTimer;
    // On the heap because the lambda outlives this call; it is freed in the same branch that stops
    // and deletes the timer.
    auto* tries = new int(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, standardButton, text] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QAbstractButton* button =
            box != nullptr ? box->button(static_cast<QMessageBox::StandardButton>(standardButton))
                           : nullptr;
        if (box != nullptr && text != nullptr) {
            *text = box->text();
        }
        if (button != nullptr) {
            button->click();
        } else if (dialog != nullptr) {
            dialog->accept();
        }
        if (dialog != nullptr || ++*tries > 500) {
            poll->stop();
            poll->deleteLater();
            delete tries;
        }
    });
    poll->start(10);
}

// Accepts a comma or a dot as the decimal separator, so "1,5" gives 1.5; text that is not a number
// gives NaN, which compares unequal to every expected value.
double Number(const QString& text) {
    bool ok = false;
    const double value = QString(text).replace(',', '.').toDouble(&ok);
    return ok ? value : std::nan("");
}

// Hands the next modal dialog to Handle and rejects it if Handle left it open, so the modal loop
// that opened it always ends; after 1000 empty polls (about ten seconds) it gives up, and the
// shared counter is freed with the lambda.
void HandleNextModal(std::function<void(QDialog*)> Handle) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, Handle] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr) {
            Handle(dialog);
            if (dialog->isVisible()) {
                dialog->reject();
            }
        }
        if (dialog != nullptr || ++*tries > 1000) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

std::unique_ptr<TMainForm> MakeMainForm(TQtMainLoop& loop) {
    return MakeMainForm(loop, {});
}

// Service mode is switched off and the language folders replace any the caller set, so every test
// starts its window with the same state and texts.
std::unique_ptr<TMainForm> MakeMainForm(TQtMainLoop& loop, TMainForm::TOptions options) {
    SetServiceMode(false);
    options.Application.LanguageFolders = {KYR5_LANGUAGES_DIR};
    return std::make_unique<TMainForm>(loop, std::move(options));
}

} // namespace kyr5::test

int main(int argc, char** argv) {
    // Configuration, service code and log go to a private folder, never the user's.
    QTemporaryDir data;
    // Set before the QApplication exists, so every path lookup in the run sees the temporary
    // folder, which is deleted when main returns.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", data.path().toLocal8Bit());
    QApplication application(argc, argv);
    // KYR5_GUI_SUITE=Name runs only the suites whose name contains Name.
    const struct {
        const char* Name;
        int (*Run)(int, char**);
    } suites[] = {
        {"QtParts", kyr5::test::RunQtPartsTests},
        {"GCodeForm", kyr5::test::RunGCodeFormTests},
        {"MainWindow", kyr5::test::RunMainWindowTests},
        {"LiveMeasurement", kyr5::test::RunLiveMeasurementTests},
        {"WindowFit", kyr5::test::RunWindowFitTests},
        {"CircleScreens", kyr5::test::RunCircleScreensTests},
        {"StraightnessScreen", kyr5::test::RunStraightnessScreenTests},
        {"SquarenessScreen", kyr5::test::RunSquarenessScreenTests},
        {"StraightnessSeriesScreen", kyr5::test::RunStraightnessSeriesScreenTests},
        {"BluetoothWindow", kyr5::test::RunBluetoothWindowTests},
        {"ServiceViews", kyr5::test::RunServiceViewsTests},
        {"SettingsWindow", kyr5::test::RunSettingsWindowTests},
        {"GermanCoverage", kyr5::test::RunGermanCoverageTests},
        {"ReportTab", kyr5::test::RunReportTabTests},
        {"ValidationPanel", kyr5::test::RunValidationPanelTests},
        {"WarmUpPage", kyr5::test::RunWarmUpPageTests},
        {"CalibrationWindow", kyr5::test::RunCalibrationWindowTests},
        {"CoaxialScreen", kyr5::test::RunCoaxialScreenTests},
        {"FaultMatrix", kyr5::test::RunFaultMatrixTests},
    };
    const QString only = qEnvironmentVariable("KYR5_GUI_SUITE");
    int failures = 0;
    for (const auto& suite : suites) {
        // An empty variable runs every suite; otherwise matching is a case-sensitive substring
        // test, so "Screen" runs every suite whose name contains Screen.
        if (only.isEmpty() || QString::fromLatin1(suite.Name).contains(only)) {
            // Each run returns its count of failed test functions, so this sums failures across
            // all suites run.
            failures += suite.Run(argc, argv);
        }
    }
    // Any failure in any suite gives exit code 1, whatever the count.
    return failures == 0 ? 0 : 1;
}
