// The CNC program window driven by clicks: controller choice, editing, saving through a
// scripted dialog, the modal opening, the German texts.
#include "CNC/qt/GCodeForm.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Files/ScriptedDialog.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"

namespace kyr5::test {

namespace {

TMeasurementConfig AxialAutomatic() {
    TMeasurementConfig c(_mt_axial);
    c.SetPointCaptureMethod(pcm_auto);
    c.SetStartPosition(0);
    c.SetEndPosition(100);
    c.SetNumberOfStages(4);
    c.SetAxisLabelZ("Z");
    c.SetSpindleAxis("S");
    return c;
}

TMeasurementConfig StraightnessSemiAutomatic() {
    TMeasurementConfig c(_mt_straightness);
    c.SetPointCaptureMethod(pcm_semiAuto);
    c.SetStartPosition(10);
    c.SetEndPosition(50);
    c.SetLinearFeedRate(1000);
    c.SetAxisLabelZ("Z");
    c.SetAxisLabelX("X");
    return c;
}

// Joins nothing back together: it splits the program box at '\n' and keeps at most count lines, so
// a shorter or empty program gives a shorter list and the comparison reports the difference
// instead of reading past the end.
QStringList FirstLines(const TGCodeForm& form, int count) {
    return form.findChild<QPlainTextEdit*>("mmoProgram")->toPlainText().split('\n').mid(0, count);
}

// Looks a child up by type and object name anywhere below the form; a missing or differently typed
// control stops the whole run with qFatal, because every caller dereferences the pointer at once.
template <typename T> T* Control(const QWidget& form, const char* name) {
    auto* control = form.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        qFatal("no control %s", name);
    }
    return control;
}

// Reads the raw bytes so the saved line endings can be compared exactly; a file that cannot be
// opened reads as an empty string, which the comparisons then report as a mismatch.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces the program text by typing, as the user does: select all, then the lines.
void TypeProgram(QPlainTextEdit* program, const QStringList& lines) {
    // Focus first, so that Ctrl+A and the typed keys reach the editor; with everything selected,
    // the first typed character replaces the old program.
    program->setFocus();
    QTest::keyClick(program, Qt::Key_A, Qt::ControlModifier);
    for (int i = 0; i < lines.size(); ++i) {
        // Return goes only between lines, so {"G0 X1", "M30"} types G0 X1, Return, M30 with no
        // newline after the last line.
        if (i > 0) {
            QTest::keyClick(program, Qt::Key_Return);
        }
        for (const QChar c : lines[i]) {
            // Key events with the typed text: QTest's key table knows only ASCII.
            QTest::sendKeyEvent(QTest::Click, program, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Saves the form's window at its normal size when KYR5_SCREENSHOT_DIR names a folder.
void Screenshot(QWidget& form, const QString& name) {
    // An unset or empty variable turns screenshots off, so ordinary runs write no files.
    const QString folder = qEnvironmentVariable("KYR5_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    // Shown and given one event pass so the window is laid out and painted before grab; a failed
    // save fails the calling test slot.
    form.show();
    QApplication::processEvents();
    QVERIFY(form.grab().save(QDir(folder).filePath(name)));
}

} // namespace

class TGCodeFormTest final : public QObject {
    Q_OBJECT

private slots:
    void controllerChoiceShowsEachDialect();
    void generateButtonDiscardsEdits();
    void refusedSetupExplainsTheEmptyProgram();
    void savesTheEditedTextPerController();
    void cancelledOrFailedSaveKeepsTheWindowOpen();
    void characterChangesAreReported();
    void executeOpensTheWindowModally();
    void germanTextsAndAccessibleNames();
};

// For each set-up and controller, a new form must open on Siemens with that set-up's Siemens
// header and, after a click on the controller's button, show that dialect's first three lines.
void TGCodeFormTest::controllerChoiceShowsEachDialect() {
    struct TCase {
        TMeasurementConfig Setup;
        QString SiemensFirst;
        const char* Item;
        QStringList Lines;
    };
    // Each case holds the set-up, the expected first Siemens line, the button to click and the
    // first three lines expected afterwards; the straightness set-up opens with "G94 G71" rather
    // than "%MPF 1000".
    const TCase cases[] = {
        {AxialAutomatic(), "%MPF 1000", "rbFanuc", {"%", "O8000 (Axial)", "G94 G01"}},
        {AxialAutomatic(),
         "%MPF 1000",
         "rbSiemens",
         {"%MPF 1000", "N10 G94 G71 G01", "N15 G90 Z0.000 F2000"}},
        {AxialAutomatic(), "%MPF 1000", "rbHass", {"%", "O8000 (Axial)", "G94 G01 G21"}},
        {AxialAutomatic(), "%MPF 1000", "rbHassLathe", {"%", "O8000 (Axial)", "G98 G01 G21"}},
        {StraightnessSemiAutomatic(), "G94 G71", "rbFanuc", {"%", "O8000 (Straightness);", "G94;"}},
        {StraightnessSemiAutomatic(), "G94 G71", "rbSiemens", {"G94 G71", "N10 G53", "N15 G90"}},
        {StraightnessSemiAutomatic(),
         "G94 G71",
         "rbHass",
         {"O8000", "G00 G90 G53 G21", "G01 Z10.000 F1000;"}},
        {StraightnessSemiAutomatic(),
         "G94 G71",
         "rbHassLathe",
         {"O8000", "G98 G53 G21", "G01 Z10.000 F1000;"}},
    };
    // No language folders, so the form keeps the English texts that the messages in the later
    // tests are compared with.
    TLang lang(std::vector<std::filesystem::path>{});
    for (const TCase& c : cases) {
        // A fresh form per case, so one case's controller choice cannot carry over into the next.
        TGCodeForm form(lang);
        form.init(c.Setup);
        form.show();
        // The window opens with the Siemens program.
        QVERIFY(Control<QRadioButton>(form, "rbSiemens")->isChecked());
        QCOMPARE(FirstLines(form, 1), QStringList{c.SiemensFirst});
        auto* item = Control<QRadioButton>(form, c.Item);
        // In the rbSiemens cases the click lands on the button that is already checked, so the
        // comparison checks that the program stays the Siemens one.
        QTest::mouseClick(item, Qt::LeftButton);
        QVERIFY2(item->isChecked(), c.Item);
        QCOMPARE(FirstLines(form, 3), c.Lines);
    }
}

void TGCodeFormTest::generateButtonDiscardsEdits() {
    TLang lang(std::vector<std::filesystem::path>{});
    TGCodeForm form(lang);
    form.init(AxialAutomatic());
    form.show();
    QTest::mouseClick(Control<QRadioButton>(form, "rbFanuc"), Qt::LeftButton);
    auto* program = Control<QPlainTextEdit>(form, "mmoProgram");
    // Captured after Fanuc is chosen, so the regenerated text is compared with the same dialect's
    // program.
    const QString generated = program->toPlainText();
    TypeProgram(program, {"G0 X1"});
    QCOMPARE(program->toPlainText(), QString("G0 X1"));
    // After an edit, the generate button must bring back exactly the text generated before it, not
    // keep the typed "G0 X1".
    QTest::mouseClick(Control<QToolButton>(form, "btnGenerateGCode"), Qt::LeftButton);
    QCOMPARE(program->toPlainText(), generated);
    QCOMPARE(FirstLines(form, 2), (QStringList{"%", "O8000 (Axial)"}));
}

void TGCodeFormTest::refusedSetupExplainsTheEmptyProgram() {
    TLang lang(std::vector<std::filesystem::path>{});
    TGCodeForm form(lang);
    TMeasurementConfig manual = AxialAutomatic();
    // Manual capture with a spindle speed of 0 is a set-up the form refuses: the program stays
    // empty and a label explains why.
    manual.SetPointCaptureMethod(pcm_manual);
    manual.SetSpindleRotationSpeed(0);
    form.init(manual);
    form.show();
    auto* message = Control<QLabel>(form, "lblProgramMessage");
    // isVisible is true only for a shown form, which is why the form is shown before this check.
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), QString("The spindle rotation speed must be greater than zero."));
    QVERIFY(Control<QPlainTextEdit>(form, "mmoProgram")->toPlainText().isEmpty());
    // A set-up that can be written hides the message again.
    form.init(AxialAutomatic());
    QVERIFY(!message->isVisible());
    QVERIFY(!Control<QPlainTextEdit>(form, "mmoProgram")->toPlainText().isEmpty());
}

// For each controller, the save dialog must be offered that controller's filter, and the typed
// text must land in the file named after the answer plus the filter's extension.
void TGCodeFormTest::savesTheEditedTextPerController() {
    struct TCase {
        const char* Item;
        const char* Filter;
        const char* Saved; // the file the name "program" becomes
    };
    // Both Haas buttons share the text filter and the .txt extension.
    const TCase cases[] = {
        {"rbSiemens", "Siemens|*.arc", "program.arc"},
        {"rbFanuc", "Fanuc|*.NC", "program.NC"},
        {"rbHass", "Text|*.txt", "program.txt"},
        {"rbHassLathe", "Text|*.txt", "program.txt"},
    };
    TLang lang(std::vector<std::filesystem::path>{});
    for (const TCase& c : cases) {
        QTemporaryDir folder;
        // The dialog answers with a path that has no extension, so the form must add one; the
        // check after the save confirms the bare path was never written.
        const std::filesystem::path answer = folder.filePath("program").toStdString();
        std::string offeredFilter;
        // The factory stands in for the real save dialog and records the model's filter when the
        // dialog is requested, after the controller click.
        TGCodeForm form(lang, [&](QWidget*, const TGCodeFormModel& model) {
            offeredFilter = model.SaveFilter();
            return std::make_unique<TFakeSaveDialog>(answer);
        });
        form.init(StraightnessSemiAutomatic());
        form.show();
        QTest::mouseClick(Control<QRadioButton>(form, c.Item), Qt::LeftButton);
        TypeProgram(Control<QPlainTextEdit>(form, "mmoProgram"), {"G0 X1", "M30"});
        QTest::mouseClick(Control<QToolButton>(form, "btnSaveFile"), Qt::LeftButton);
        QCOMPARE(offeredFilter, std::string(c.Filter));
        // Two typed lines are saved with CRLF after each line, including the last, even though no
        // final Return was typed.
        QCOMPARE(FileBytes(folder.filePath(c.Saved).toStdString()),
                 std::string("G0 X1\r\nM30\r\n"));
        QVERIFY(!std::filesystem::exists(answer));
    }
}

void TGCodeFormTest::cancelledOrFailedSaveKeepsTheWindowOpen() {
    TLang lang(std::vector<std::filesystem::path>{});
    QTemporaryDir folder;
    // Empty while the first click runs; as the expectations after that click show, the fake dialog
    // then answers as a cancelled dialog.
    std::optional<std::filesystem::path> answer;
    int shown = 0;
    TGCodeForm form(lang, [&](QWidget*, const TGCodeFormModel&) {
        ++shown;
        return std::make_unique<TFakeSaveDialog>(answer);
    });
    form.init(AxialAutomatic());
    form.show();
    auto* save = Control<QToolButton>(form, "btnSaveFile");

    QTest::mouseClick(save, Qt::LeftButton); // cancelled: nothing written
    QCOMPARE(shown, 1);
    QVERIFY(QDir(folder.path()).isEmpty());

    // The subfolder does not exist, so writing the file must fail and the form must report an
    // error.
    answer = std::filesystem::path(folder.filePath("missing/program").toStdString());
    QString message;
    // Armed before the click because the error box is modal and the click returns only once the
    // box is closed.
    AnswerNextMessageBox(QMessageBox::Ok, &message);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(shown, 2);
    QVERIFY2(message.startsWith("Error occurs"), qPrintable(message));
    // The window must stay open after both the cancel and the failed write, and no file may appear
    // in the folder.
    QVERIFY(form.isVisible());
    QVERIFY(QDir(folder.path()).isEmpty());
}

void TGCodeFormTest::characterChangesAreReported() {
    TLang lang(std::vector<std::filesystem::path>{});
    QTemporaryDir folder;
    const std::filesystem::path answer = folder.filePath("program.NC").toStdString();
    TGCodeForm form(lang, [&](QWidget*, const TGCodeFormModel&) {
        return std::make_unique<TFakeSaveDialog>(answer);
    });
    form.init(AxialAutomatic());
    form.show();
    // A non-ASCII character typed as the user would type it; saving must warn with a message that
    // mentions ASCII.
    TypeProgram(Control<QPlainTextEdit>(form, "mmoProgram"), {QString::fromUtf8("(Prüfung)")});
    QString message;
    AnswerNextMessageBox(QMessageBox::Ok, &message);
    QTest::mouseClick(Control<QToolButton>(form, "btnSaveFile"), Qt::LeftButton);
    QVERIFY2(message.contains("ASCII"), qPrintable(message));
    // The warned character is written in plain form: "(Prüfung)" is stored as "(Prufung)" followed
    // by CRLF.
    QCOMPARE(FileBytes(answer), std::string("(Prufung)\r\n"));
}

void TGCodeFormTest::executeOpensTheWindowModally() {
    TLang lang(std::vector<std::filesystem::path>{});
    // Two squareness set-ups; the expected first line "%MPF 1000" is the Siemens header the window
    // opens with.
    std::vector<TMeasurementConfig> squareness(2, TMeasurementConfig(_mt_squareness));
    bool wasModal = false;
    QString firstLine;
    // Execute returns only after the window closes, so the checks run from a zero-delay timer that
    // fires inside its modal loop, and the close click ends that loop.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TGCodeForm*>(QApplication::activeModalWidget());
        if (form == nullptr) {
            return; // the comparisons below fail
        }
        wasModal = form->isModal();
        firstLine = FirstLines(*form, 1).value(0);
        QTest::mouseClick(Control<QToolButton>(*form, "ClosePngBitBtn"), Qt::LeftButton);
    });
    TGCodeForm::Execute(lang, squareness, nullptr);
    QVERIFY(wasModal);
    QCOMPARE(firstLine, QString("%MPF 1000"));
}

void TGCodeFormTest::germanTextsAndAccessibleNames() {
    TLang english(std::vector<std::filesystem::path>{});
    TGCodeForm englishForm(english);
    englishForm.init(AxialAutomatic());
    Screenshot(englishForm, "gcode-form-en.png");

    // German texts are read from the language folder found relative to the test data folder.
    TLang german(std::vector<std::filesystem::path>{KYR5_TEST_DATA_DIR "/../../Languages"});
    german.SetLanguage("de");
    // Confirms that German really loaded before the texts are compared, so a missing language file
    // fails here rather than on a title.
    QCOMPARE(german.LangId().ID(), std::string("de"));
    TGCodeForm form(german);
    form.init(StraightnessSemiAutomatic());
    QCOMPARE(form.windowTitle(), QString("G-Code-Generator"));
    QCOMPARE(Control<QGroupBox>(form, "rgController")->title(), QString("Steuerung"));
    QCOMPARE(Control<QRadioButton>(form, "rbHassLathe")->text(),
             QString::fromUtf8("Hass - Drehmaschine"));
    QCOMPARE(Control<QGroupBox>(form, "grpProgram")->title(), QString("Programm"));
    QCOMPARE(Control<QToolButton>(form, "btnSaveFile")->toolTip(), QString("Programm speichern"));
    QCOMPARE(Control<QToolButton>(form, "ClosePngBitBtn")->accessibleName(), QString("Beenden"));
    // The translation keeps the chosen item and its program.
    QVERIFY(Control<QRadioButton>(form, "rbSiemens")->isChecked());
    QCOMPARE(FirstLines(form, 1), QStringList{"G94 G71"});
    // Every button, group box and text box below the form, found recursively, must have an
    // accessible name; a failure names the object.
    for (QWidget* control : form.findChildren<QWidget*>()) {
        const bool isControl = qobject_cast<QAbstractButton*>(control) != nullptr ||
                               qobject_cast<QGroupBox*>(control) != nullptr ||
                               qobject_cast<QPlainTextEdit*>(control) != nullptr;
        QVERIFY2(!isControl || !control->accessibleName().isEmpty(),
                 qPrintable(control->objectName()));
    }
    Screenshot(form, "gcode-form-de.png");
}

// Runs every private slot of the class with the command-line arguments; qExec returns the number
// of failed test functions.
int RunGCodeFormTests(int argc, char** argv) {
    TGCodeFormTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "GCodeFormTest.moc"
