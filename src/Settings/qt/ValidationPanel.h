#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <QGroupBox>

#include "Common/LivenessToken.h"
#include "Files/FileDialogs.h"
#include "Files/Validation/ValidationCase.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace kyr5 {

class TLang;
class TMainLoop;

// The validation of the evaluation code on the settings window's info page: "Validate"
// runs the reference cases on a worker thread and shows their table (case, expected,
// obtained, difference, tolerance, PASS/FAIL) with a summary; "Save report" writes the
// report of the last run as a PDF through a save dialog.
class TValidationPanel final : public QGroupBox {
    Q_OBJECT

public:
    // How the report of the validation is written.
    struct TReportOptions {
        // The save dialog; none: the toolkit's.
        std::function<std::unique_ptr<TSaveDialog>(QWidget* parent)> SaveDialog;
        // The folder of the report templates; empty: the program's.
        std::filesystem::path Templates;
        // Shows "Error during report generation"; none: a message box.
        std::function<void(const QString& text, QWidget* parent)> ShowError;
        // The configured report logo, read when a report is written.
        std::function<std::string()> LogoPath;
    };

    TValidationPanel(TMainLoop& MainLoop, const TLang& Lang, TReportOptions Report,
                     QWidget* parent);
    ~TValidationPanel() override;

    // Re-applies the language to the texts that are not captions of named components.
    void Translate();
    const TValidationCases& Cases() const { return FCases; }
    bool IsRunning() const { return FRunning; }

    QPushButton* btnValidate;
    QLabel* lblValidationResult;
    QTableWidget* tblValidation;
    QPushButton* btnValidationReport;

private:
    void StartValidation();
    void ShowCases(TValidationCases Cases);
    void ShowSummary();
    void SaveReport();
    QString Tr(const char* key, const char* english) const;

    TMainLoop& FMainLoop;
    const TLang& FLang;
    TReportOptions FReport;
    TValidationCases FCases;
    bool FRunning = false;
    TLivenessToken FLiveness;
    std::jthread FWorker; // last: joined before the members it uses go
};

} // namespace kyr5
