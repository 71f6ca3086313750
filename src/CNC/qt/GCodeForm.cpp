/*
 * Shows, edits and saves the CNC program for a measurement set-up. The form owns a TGCodeFormModel
 * holding the chosen controller, the generated text and the last refusal. Every action (init,
 * choosing a controller item, regenerating) calls the model, then ShowProgram, which copies the
 * model's state back into the widgets. Saving writes the text as it currently reads in the editor,
 * through a save dialog made by an injectable factory, and reports failures or changed characters
 * in message boxes.
 */
#include "CNC/qt/GCodeForm.h"

#include <spdlog/spdlog.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "Common/Log.h"
#include "Common/qt/Icons.h"
#include "Files/qt/QtFileDialog.h"
#include "Files/qt/SaveFailureMessage.h"
#include "Lang/Lang.h"
#include "Lang/qt/QtTranslatable.h"

namespace kyr5 {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

std::unique_ptr<TSaveDialog> ToolkitSaveDialog(const TLang& lang, QWidget* parent,
                                               const TGCodeFormModel& model) {
    // The filter takes the toolkit's form: the description followed by the pattern in brackets.
    const QString filter =
        Text(model.SaveFilterDescription() + " (" + model.SaveFilterPattern() + ")");
    // The default extension is given with its dot; the toolkit wants it without.
    return std::make_unique<TQtSaveDialog>(
        parent, Text(lang.GetString("GCodeSaveTitle", "Save CNC program")), filter,
        Text(model.SaveDefaultExtension()).mid(1));
}

QToolButton* MakeImageButton(QWidget* parent, const char* name, const QIcon& icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    // Auto-raise keeps the button flat until the pointer is over it; the icon is the button's only
    // face.
    button->setAutoRaise(true);
    return button;
}

} // namespace

TGCodeForm::TGCodeForm(const TLang& lang, TSaveDialogFactory saveDialog, QWidget* parent)
    : QDialog(parent), FLang(lang), FSaveDialog(std::move(saveDialog)) {
    if (!FSaveDialog) {
        // The fallback captures lang by reference, as FLang does, so the TLang must outlive the
        // form.
        FSaveDialog = [&lang](QWidget* owner, const TGCodeFormModel& model) {
            return ToolkitSaveDialog(lang, owner, model);
        };
    }
    setObjectName(QStringLiteral("GCodeForm"));
    setWindowTitle(QStringLiteral("GCodeGenerator"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeControllerGroup());
    // Stretch factor 1 gives the program group all extra height when the window grows.
    layout->addWidget(MakeProgramGroup(), 1);
    layout->addWidget(MakeButtonPanel());
    resize(640, 560);

    // Translation must come first, because NameControlsForAccessibility copies captions and hints
    // as they read after translation.
    TQtTranslatable::Translate(lang, this);
    NameControlsForAccessibility();
}

QWidget* TGCodeForm::MakeControllerGroup() {
    auto* group = new QGroupBox(QStringLiteral("Controller"), this);
    group->setObjectName(QStringLiteral("rgController"));
    auto* grid = new QGridLayout(group);
    FControllerItems = new QButtonGroup(group);
    // Item order is the model's controller order; two columns filled top to bottom.
    const char* items[][2] = {{"rbSiemens", "Siemens"},
                              {"rbFanuc", "Fanuc"},
                              {"rbHass", "Hass"},
                              {"rbHassLathe", "Hass - Lathe"}};
    // Button ids are the indices 0 to 3, so the clicked id is the model's item index. Row i % 2
    // and column i / 2 put Siemens and Fanuc in the first column, Hass and Hass - Lathe in the
    // second.
    for (int i = 0; i < 4; ++i) {
        auto* item = new QRadioButton(QString::fromLatin1(items[i][1]), group);
        item->setObjectName(QString::fromLatin1(items[i][0]));
        FControllerItems->addButton(item, i);
        grid->addWidget(item, i % 2, i / 2);
    }
    // Items keep their natural width: a click beside an item's text does not choose it.
    grid->setColumnStretch(2, 1);
    // idClicked follows a click; the setChecked in ShowProgram does not emit it.
    connect(FControllerItems, &QButtonGroup::idClicked, this, &TGCodeForm::SelectController);
    return group;
}

QWidget* TGCodeForm::MakeProgramGroup() {
    auto* group = new QGroupBox(QStringLiteral("Program"), this);
    group->setObjectName(QStringLiteral("grpProgram"));
    auto* column = new QVBoxLayout(group);
    FProgram = new QPlainTextEdit(group);
    FProgram->setObjectName(QStringLiteral("mmoProgram"));
    FProgram->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A fixed-width font without wrapping keeps one block per row, with its columns aligned.
    FProgram->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(FProgram, 1);
    // Why there is no program, when the set-up holds a value it cannot be written with.
    FProgramMessage = new QLabel(group);
    FProgramMessage->setObjectName(QStringLiteral("lblProgramMessage"));
    FProgramMessage->setWordWrap(true);
    FProgramMessage->setStyleSheet(QStringLiteral("color: #b00020;"));
    // Hidden until the model refuses a program; ShowProgram sets both its text and its visibility.
    FProgramMessage->hide();
    column->addWidget(FProgramMessage);
    return group;
}

QWidget* TGCodeForm::MakeButtonPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnl1"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* save =
        MakeImageButton(panel, "btnSaveFile", style()->standardIcon(QStyle::SP_DialogSaveButton));
    save->setToolTip(QStringLiteral("Save measurement"));
    auto* generate =
        MakeImageButton(panel, "btnGenerateGCode", style()->standardIcon(QStyle::SP_BrowserReload));
    generate->setToolTip(QStringLiteral("Generate GCode"));
    auto* close = MakeImageButton(panel, "ClosePngBitBtn", TIcons::Icon(TIcons::TKind::Exit));
    close->setToolTip(QStringLiteral("Exit"));
    connect(save, &QToolButton::clicked, this, &TGCodeForm::SaveFile);
    connect(generate, &QToolButton::clicked, this, &TGCodeForm::GenerateGCode);
    // Close rejects the dialog, so exec() returns without anything being saved.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addStretch(1);
    row->addWidget(save);
    row->addWidget(generate);
    row->addWidget(close);
    return panel;
}

// Screen readers read the translated texts: the caption of a group or item, the hint of an
// image button.
void TGCodeForm::NameControlsForAccessibility() {
    for (auto* group : findChildren<QGroupBox*>()) {
        group->setAccessibleName(group->title());
    }
    for (auto* item : FControllerItems->buttons()) {
        item->setAccessibleName(item->text());
    }
    for (auto* button : findChildren<QToolButton*>()) {
        button->setAccessibleName(button->toolTip());
    }
    // The editor and the message have no caption of their own, so they take the translated
    // "Program" group title.
    FProgram->setAccessibleName(findChild<QGroupBox*>(QStringLiteral("grpProgram"))->title());
    FProgramMessage->setAccessibleName(FProgram->accessibleName());
}

void TGCodeForm::init(const TMeasurementConfig& necesseryData) {
    // The model is filled first, so ShowProgram shows the program of the selected controller.
    FModel.init(necesseryData);
    ShowProgram();
}

void TGCodeForm::init(const std::vector<TMeasurementConfig>& necesseryData) {
    FModel.init(necesseryData);
    ShowProgram();
}

void TGCodeForm::SelectController(int itemIndex) {
    FModel.SelectController(itemIndex);
    ShowProgram();
}

void TGCodeForm::GenerateGCode() {
    FModel.GenerateGCode();
    ShowProgram();
}

void TGCodeForm::ShowProgram() {
    // button() gives null for an id with no item, and then no item is checked. The blocker keeps
    // this change made from code from sending the item's signals.
    if (QAbstractButton* item = FControllerItems->button(FModel.ControllerItemIndex())) {
        const QSignalBlocker blocker(item);
        item->setChecked(true);
    }
    FProgram->setPlainText(Text(FModel.ProgramText()));
    // An empty error key means a program was generated. A non-empty key is looked up in the
    // translations, with the model's own message as the fallback.
    const bool refused = !FModel.LastErrorKey().empty();
    FProgramMessage->setText(
        refused ? Text(FLang.GetString(FModel.LastErrorKey(), FModel.LastError())) : QString());
    FProgramMessage->setVisible(refused);
}

void TGCodeForm::SaveFile() {
    try {
        // A new dialog is made for each save, so it carries the filter and extension of the
        // controller chosen now.
        std::unique_ptr<TSaveDialog> dialog = FSaveDialog(this, FModel);
        if (!dialog->Execute()) {
            return;
        }
        const TGCodeSaveResult result =
            FModel.SaveProgram(dialog->FileName().string(), FProgram->toPlainText().toStdString());
        if (!result.Saved) {
            Log().warn("CNC program not saved to {}: {}", dialog->FileName().string(),
                       result.Error);
            // A failed write is shown with its reason (full disk, no permission); the model's
            // error goes only to the log.
            ShowSaveError(true);
            return;
        }
        // The file was saved in this case; the note only explains that some characters were
        // changed to plain ASCII.
        if (result.Transliterated + result.Replaced > 0) {
            QMessageBox::information(
                this, windowTitle(),
                Text(FLang.GetString("GCodeCharactersChanged",
                                     "The controller reads only plain ASCII text: letters with "
                                     "accents were saved as their base letters, other "
                                     "characters as '?'.")));
        }
    } catch (const std::exception& e) {
        // Anything thrown while making or running the dialog, or while saving, ends up here and is
        // shown without a reason.
        Log().warn("CNC program not saved: {}", e.what());
        ShowSaveError(false);
    }
}

void TGCodeForm::ShowSaveError(bool writeFailed) {
    const QString headline =
        Text(FLang.GetString("ErrorOccurs", "Error occurs")) + QStringLiteral("\n") +
        Text(FLang.GetString("GCodeNotSaved", "The program could not be saved."));
    // Only a failed write has a reason to add (a full disk, no permission).
    QMessageBox::warning(this, windowTitle(),
                         writeFailed ? SaveFailureMessage(&FLang, headline) : headline);
}

void TGCodeForm::Execute(const TLang& lang, const TMeasurementConfig& necesseryData,
                         QWidget* parent) {
    // An empty factory selects the toolkit's save dialog. The form lives on the stack until exec()
    // returns.
    TGCodeForm form(lang, {}, parent);
    form.init(necesseryData);
    form.exec();
}

void TGCodeForm::Execute(const TLang& lang, const std::vector<TMeasurementConfig>& necesseryData,
                         QWidget* parent) {
    TGCodeForm form(lang, {}, parent);
    form.init(necesseryData);
    form.exec();
}

} // namespace kyr5
