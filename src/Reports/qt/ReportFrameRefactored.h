#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "Reports/qt/ReportSource.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kyr5 {

class TGlobalConfig;
class TLang;
class TSaveDialog;
class TUnitConverterBase;

// What every report tab is given by the program. The pointers outlive the tab.
struct TReportTabContext {
    const TLang* Lang = nullptr;
    TGlobalConfig* Config = nullptr;
    const TUnitConverterBase* MmConverter = nullptr; // millimetres and arc seconds
    const TUnitConverterBase* UmConverter = nullptr; // micrometres and radians
    // The program's shared measurement information.
    TMeasurementInfo* GlobalInfo = nullptr;
    // Makes the PDF save dialog (the toolkit's in the program, scripted ones in tests).
    std::function<std::unique_ptr<TSaveDialog>(QWidget* parent)> SaveDialog;
    // Shows the prepared report; none: the toolkit's print preview window.
    std::function<void(const TReportRenderer& Report, QWidget* parent)> Preview;
    // Shows a failure; none: a message box.
    std::function<void(const QString& Text, QWidget* parent)> ShowError;
    // The template folder; empty: the program's.
    std::filesystem::path Templates;
};

// The report tab of a measurement screen: the descriptive data (machine, serial number,
// axis, operator, comment), "Next" for the print preview and "Create report" for a PDF file.
class TReportFrameRefactored final : public QWidget {
    Q_OBJECT

public:
    TReportFrameRefactored(TReportTabContext Context, std::unique_ptr<TReportSource> Source,
                           QWidget* parent = nullptr);
    ~TReportFrameRefactored() override;

    // Assembles and previews; a failure shows "Error during report generation".
    void createAndShowReport(int MeasurementIndex);
    // Asks for the PDF file ("report.pdf"), assembles and writes it; a cancelled dialog
    // does nothing, a failure shows the message and writes nothing.
    void createAndSaveReport(int MeasurementIndex);
    // Edits := the shared information's texts (also when the tab is shown).
    void updateDataFromGlobalInfo();
    void Translate();
    // A text of the screen around the tab that follows the language with it.
    void AlsoTranslate(std::function<void()> step) { FTranslateSteps.push_back(std::move(step)); }

    TMeasurement_Type MeasurementType = TMeasurement_Type::_mt_none;
    // The last report assembled (previewed or written).
    const std::optional<TReportDocument>& LastDocument() const { return FLastDocument; }

    QPushButton* Button3 = nullptr; // Back
    QPushButton* Button4 = nullptr; // Create report
    QPushButton* Button6 = nullptr; // Next
    QGroupBox* grp1 = nullptr;
    QLineEdit* edtMachine = nullptr;
    QLineEdit* edtMachineSN = nullptr;
    QLineEdit* AxisLabelEdt = nullptr;
    QLineEdit* edtMachineOperator = nullptr;
    QLineEdit* edtComment = nullptr;
    QCheckBox* CheckBox1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<std::function<void()>> FTranslateSteps;
    QLineEdit* AddEdit(const char* name, int row);
    void WriteEdits();
    std::optional<TReportRenderer> Assemble(int MeasurementIndex);
    void Failed();
    QString Tr(const char* key, const char* english) const;

    TReportTabContext FContext;
    std::unique_ptr<TReportSource> FSource;
    std::optional<TReportDocument> FLastDocument;
    QLabel* FLabels[5] = {};
};

} // namespace kyr5
