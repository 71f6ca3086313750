#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDialog>

#include "CNC/GCodeFormModel.h"
#include "Files/FileDialogs.h"

class QButtonGroup;
class QLabel;
class QPlainTextEdit;

namespace kyr5 {

class TLang;

// The CNC program window ("GCodeGenerator"): the controller choice, the generated program
// as editable text, and buttons to save the text, generate the program again and close.
// What the user edits is what gets saved.
class TGCodeForm final : public QDialog {
    Q_OBJECT

public:
    // Makes the dialog that asks where to save the program; the model gives the chosen
    // controller's filter and default extension.
    using TSaveDialogFactory =
        std::function<std::unique_ptr<TSaveDialog>(QWidget* parent, const TGCodeFormModel&)>;

    // Without a factory the toolkit's save dialog is used.
    explicit TGCodeForm(const TLang& lang, TSaveDialogFactory saveDialog = {},
                        QWidget* parent = nullptr);

    // Copies the set-up, selects "Siemens" and shows its program.
    void init(const TMeasurementConfig& necesseryData);
    // Keeps a reference to the two set-ups of a squareness measurement (they must outlive
    // the window), selects "Siemens" and shows its program.
    void init(const std::vector<TMeasurementConfig>& necesseryData);

    const TGCodeFormModel& Model() const { return FModel; }

    // Opens the window modally for a measurement's set-up, or for the two set-ups of a
    // squareness measurement; returns when the user closes it.
    static void Execute(const TLang& lang, const TMeasurementConfig& necesseryData,
                        QWidget* parent);
    static void Execute(const TLang& lang, const std::vector<TMeasurementConfig>& necesseryData,
                        QWidget* parent);

private:
    QWidget* MakeControllerGroup();
    QWidget* MakeProgramGroup();
    QWidget* MakeButtonPanel();
    void NameControlsForAccessibility();

    void SelectController(int itemIndex);
    void GenerateGCode();
    void ShowProgram();
    void SaveFile();
    void ShowSaveError(bool writeFailed);

    const TLang& FLang;
    TSaveDialogFactory FSaveDialog;
    TGCodeFormModel FModel;
    QButtonGroup* FControllerItems = nullptr;
    QPlainTextEdit* FProgram = nullptr;
    QLabel* FProgramMessage = nullptr;
};

} // namespace kyr5
