#pragma once

#include <functional>
#include <memory>

#include <QObject>

#include "Shell/qt/MainForm.h"

class QDialog;
class QString;

namespace kyr5 {
class TMainForm;
class TQtMainLoop;
} // namespace kyr5

namespace kyr5::test {

// Runs one test class; each of the gui test files registers its class here.
int RunMainWindowTests(int argc, char** argv);
int RunQtPartsTests(int argc, char** argv);
int RunLiveMeasurementTests(int argc, char** argv);
int RunGCodeFormTests(int argc, char** argv);
int RunWindowFitTests(int argc, char** argv);
int RunCircleScreensTests(int argc, char** argv);
int RunStraightnessScreenTests(int argc, char** argv);
int RunSquarenessScreenTests(int argc, char** argv);
int RunStraightnessSeriesScreenTests(int argc, char** argv);
int RunBluetoothWindowTests(int argc, char** argv);
int RunServiceViewsTests(int argc, char** argv);
int RunSettingsWindowTests(int argc, char** argv);
int RunGermanCoverageTests(int argc, char** argv);
int RunReportTabTests(int argc, char** argv);
int RunValidationPanelTests(int argc, char** argv);
int RunWarmUpPageTests(int argc, char** argv);
int RunCalibrationWindowTests(int argc, char** argv);
int RunCoaxialScreenTests(int argc, char** argv);
int RunFaultMatrixTests(int argc, char** argv);

// Answers the next modal message box with the given button (another modal dialog is
// accepted), from the event loop, as a user would; stops looking after a bounded wait.
void AnswerNextMessageBox(int standardButton, QString* text = nullptr);

// A number of a screen ("0,040", "-12,5") as a double; NaN when the text is none.
double Number(const QString& text);

// Runs Handle on the next modal dialog that opens, from the event loop, then closes it if it
// is still open; stops looking after a bounded wait.
void HandleNextModal(std::function<void(QDialog*)> Handle);

// The main window on the loop, service mode off, reading the shipped language files.
std::unique_ptr<TMainForm> MakeMainForm(TQtMainLoop& loop);
// The same with the options given (the language folders are set here).
std::unique_ptr<TMainForm> MakeMainForm(TQtMainLoop& loop, TMainForm::TOptions options);

} // namespace kyr5::test
