/*
 * Builds the validation group box from a button row, a summary label and a read-only six-column
 * table, and runs the validation in two stages. StartValidation computes the evaluation cases on a
 * worker thread and posts them to the main loop. There the file cases are appended and ShowCases
 * fills the table. While a run is under way, FRunning and the disabled buttons keep a second run
 * from starting. ShowSummary derives the label from FRunning and FCases, and Translate re-applies
 * the headers and that label. SaveReport writes the last FCases as a PDF, using either the
 * configured dialog and error handler or Qt's.
 */
#include "Settings/qt/ValidationPanel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Common/Format.h"
#include "Common/MainLoop.h"
#include "Common/ProgramVersion.h"
#include "Files/Validation/ValidationSuite.h"
#include "Files/Validation/ValidationTable.h"
#include "Files/qt/QtFileDialog.h"
#include "Lang/Lang.h"
#include "Reports/ReportTemplates.h"
#include "Reports/qt/ValidationReportWriter.h"

namespace kyr5 {

namespace {

// Case, expected, obtained, difference, tolerance and result; ShowCases reads this many cells from
// each row that ValidationRow returns.
constexpr int kColumns = 6;

// The caption also serves as the accessible name, and the object name lets the button be found by
// name.
QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString::fromLatin1(caption));
    return button;
}

} // namespace

TValidationPanel::TValidationPanel(TMainLoop& MainLoop, const TLang& Lang, TReportOptions Report,
                                   QWidget* parent)
    : QGroupBox(QStringLiteral("Validation of the evaluation"), parent), FMainLoop(MainLoop),
      FLang(Lang), FReport(std::move(Report)) {
    setObjectName(QStringLiteral("ValidationGroupBox"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    btnValidate = Button("btnValidate", "Validate", this);
    btnValidationReport = Button("btnValidationReport", "Save report", this);
    // There is nothing to report until a run has produced cases.
    btnValidationReport->setEnabled(false);
    buttons->addWidget(btnValidate);
    buttons->addWidget(btnValidationReport);
    buttons->addStretch(1);
    lblValidationResult = new QLabel(this);
    lblValidationResult->setObjectName(QStringLiteral("lblValidationResult"));
    lblValidationResult->setAccessibleName(QStringLiteral("Validation result"));
    tblValidation = new QTableWidget(0, kColumns, this);
    tblValidation->setObjectName(QStringLiteral("tblValidation"));
    tblValidation->setAccessibleName(QStringLiteral("Validation cases"));
    tblValidation->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblValidation->verticalHeader()->setVisible(false);
    // One line per case: the values and the result always whole, the case name shortened
    // to the room left (in full as its tool tip).
    tblValidation->setWordWrap(false);
    // Every column fits its content except column 0, which takes the remaining width; with word
    // wrap off, a long case name is elided there.
    tblValidation->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tblValidation->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addLayout(buttons);
    layout->addWidget(lblValidationResult);
    layout->addWidget(tblValidation, 1);
    connect(btnValidate, &QPushButton::clicked, this, &TValidationPanel::StartValidation);
    connect(btnValidationReport, &QPushButton::clicked, this, &TValidationPanel::SaveReport);
    Translate();
}

TValidationPanel::~TValidationPanel() {
    // The token is revoked first, because the callbacks StartValidation posts are wrapped by
    // FLiveness.Guard; the join then waits for a worker that still captures this.
    FLiveness.Revoke();
    if (FWorker.joinable())
        FWorker.join();
}

QString TValidationPanel::Tr(const char* key, const char* english) const {
    // The English text is passed along with the key for FLang to fall back on.
    return QString::fromStdString(FLang.GetString(key, english));
}

void TValidationPanel::Translate() {
    tblValidation->setHorizontalHeaderLabels(
        {Tr("ValidationCase", "Case"), Tr("ValidationExpected", "Expected"),
         Tr("ValidationObtained", "Obtained"), Tr("ValidationDifference", "Difference"),
         Tr("ValidationTolerance", "Tolerance"), Tr("ValidationResult", "Result")});
    // The summary text is also language-dependent, so it is rebuilt along with the headers.
    ShowSummary();
}

void TValidationPanel::StartValidation() {
    // Clicks during a run are ignored; FRunning is cleared only in ShowCases.
    if (FRunning)
        return;
    FRunning = true;
    btnValidate->setEnabled(false);
    btnValidationReport->setEnabled(false);
    // With FRunning set, this shows the "running" text.
    ShowSummary();
    // Any earlier worker has already posted its result; joining it here allows the std::jthread to
    // be reassigned.
    if (FWorker.joinable())
        FWorker.join();
    // The evaluation cases touch nothing of the window and come back as a value; the file
    // round trips follow on this thread, as every file operation does (writing XML holds the
    // process-wide decimal point, which the window's formatting must not see).
    FWorker = std::jthread([this] {
        TValidationCases cases = TValidationSuite().EvaluationCases();
        // The cases are moved into the posted callback, which is mutable so it can append to them.
        FMainLoop.Post(FLiveness.Guard([this, cases = std::move(cases)]() mutable {
            const TValidationCases files = TValidationSuite::FileCases();
            // The file cases come after the evaluation cases, so the table lists the evaluation
            // cases first.
            cases.insert(cases.end(), files.begin(), files.end());
            ShowCases(std::move(cases));
        }));
    });
}

void TValidationPanel::ShowCases(TValidationCases Cases) {
    FCases = std::move(Cases);
    FRunning = false;
    // Setting the row count drops surplus rows from a longer earlier run; every remaining cell is
    // replaced below.
    tblValidation->setRowCount(static_cast<int>(FCases.size()));
    for (int r = 0; r < static_cast<int>(FCases.size()); ++r) {
        const TValidationCase& c = FCases[static_cast<std::size_t>(r)];
        // Each row is indexed for all kColumns cells without a size check, so ValidationRow must
        // return at least six strings.
        const std::vector<std::string> cells = ValidationRow(c);
        for (int col = 0; col < kColumns; ++col) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cells[col]));
            // The full case name goes into the tool tip, because the stretched column may elide
            // it.
            if (col == 0)
                item->setToolTip(item->text());
            // Columns 1 to 4 hold numbers and are right-aligned.
            if (col > 0 && col < kColumns - 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The result column is centred, in green for a pass and red for a fail.
            if (col == kColumns - 1) {
                item->setTextAlignment(Qt::AlignCenter);
                item->setForeground(c.Pass ? QColor(0, 110, 40) : QColor(180, 0, 0));
            }
            tblValidation->setItem(r, col, item);
        }
    }
    btnValidate->setEnabled(true);
    // The report button stays off after a run that produced no cases.
    btnValidationReport->setEnabled(!FCases.empty());
    ShowSummary();
}

void TValidationPanel::ShowSummary() {
    // The running state takes precedence, so no stale counts are shown during a run.
    if (FRunning) {
        lblValidationResult->setText(Tr("ValidationRunning", "Validation running..."));
        return;
    }
    if (FCases.empty()) {
        lblValidationResult->clear();
        return;
    }
    int passed = 0;
    for (const TValidationCase& c : FCases)
        passed += c.Pass ? 1 : 0;
    // For example, 7 passed out of 8 gives "7 of 8 cases passed", followed by " - " and the pass
    // or fail text that AllPassed selects.
    const std::string count = Format(FLang.GetString("ValidationSummary", "%d of %d cases passed"),
                                     passed, static_cast<int>(FCases.size()));
    lblValidationResult->setText(QString::fromStdString(count) + QStringLiteral(" - ") +
                                 (AllPassed(FCases) ? Tr("ValidationPassed", "Validation passed")
                                                    : Tr("ValidationFailed", "Validation failed")));
}

void TValidationPanel::SaveReport() {
    // The configured dialog factory is used when set; otherwise a Qt dialog filtered to PDF files.
    const std::unique_ptr<TSaveDialog> dialog =
        FReport.SaveDialog
            ? FReport.SaveDialog(this)
            : std::make_unique<TQtSaveDialog>(this, Tr("CreateReport", "Create report"),
                                              QStringLiteral("Adobe PDF file (*.pdf)"),
                                              QStringLiteral("pdf"));
    dialog->SetInitialDir("validation.pdf");
    // A cancelled dialog returns without writing anything.
    if (!dialog->Execute())
        return;
    // The wait cursor is restored before any error message, so the message shows a normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string error;
    // The report covers the last run's cases with the program version; an empty template folder
    // means the default one, and the logo path is read now, not at construction.
    const bool written = WriteValidationReport(
        {kProgramVersion, FCases}, FLang,
        FReport.Templates.empty() ? TReportTemplates::DefaultFolder() : FReport.Templates,
        QString::fromStdString(FReport.LogoPath ? FReport.LogoPath() : std::string()),
        QString::fromStdString(dialog->FileName().string()), error);
    QApplication::restoreOverrideCursor();
    if (written)
        return;
    const QString text = Tr("ErrorDuringReportGeneration", "Error during report generation");
    // The configured error handler is used when set; otherwise a critical message box.
    if (FReport.ShowError)
        FReport.ShowError(text, this);
    else
        QMessageBox::critical(this, Tr("Report", "Report"), text);
}

} // namespace kyr5
