/*
 * Implements the Qt calibration page. It builds the controls and wires clicks to the presenter, to
 * the controller or to the detector's beam commands. It also carries out the presenter's
 * TCalibrationWindow calls. init makes the presenter, and the first show links it to the controls.
 * Values the presenter puts into edits are set with signals blocked, so only the user's edits
 * reach the controller. Status and offset texts are stored and drawn by a coalesced redraw, and
 * send and reset run on one worker thread at a time, whose end is posted back to the main loop.
 */
#include "Calibration/qt/CalibrationFrame.h"

#include <cmath>

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include "Calibration/CalibrationController.h"
#include "Calibration/CalibrationView.h"
#include "Common/MainLoop.h"
#include "Common/qt/CoalescedRedraw.h"
#include "Common/qt/QtText.h"
#include "Device/2D.h"
#include "Files/qt/QtFileDialog.h"
#include "Lang/Lang.h"
#include "Lang/qt/QtTranslatable.h"

namespace kyr5 {

namespace {

// To the nearest whole number, ties to the even one (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value) {
    // std::nearbyint follows the current floating-point rounding mode and raises no inexact
    // exception.
    return std::nearbyint(value);
}

void SetQuietly(QDoubleSpinBox* edit, double value) {
    // Blocks the edit's signals for this scope, so valueChanged never reaches NumberOfPointsEdited
    // or PitchEdited and the controller keeps its own value.
    const QSignalBlocker quiet(edit);
    edit->setValue(value);
}

} // namespace

TCalibrationFrame::TCalibrationFrame(TContext context, QWidget* parent)
    : QFrame(parent), FContext(std::move(context)) {
    setObjectName(QStringLiteral("CalibrationFrame"));
    BuildControls();
    // Made after BuildControls, because DrawTexts reads the status and offset labels; the frame
    // owns it as its Qt parent.
    FRedraw = new TCoalescedRedraw([this] { DrawTexts(); }, this);
    Wire();
}

TCalibrationFrame::~TCalibrationFrame() {
    // Revoked before the join: from now on, any TransferEnded the worker posts is dropped instead
    // of touching a frame being destroyed.
    FLiveness.Revoke();
    // Joined before FView is reset, because the reset worker holds a raw pointer to the presenter.
    if (FTransfer.joinable())
        FTransfer.join();
    // The presenter leaves the controller, the transfer manager and the detector here.
    FView.reset();
    FIsObserversAdded = false;
}

void TCalibrationFrame::init() {
    // Must run before the first show, or showEvent skips linking the presenter; a null wait clock
    // leaves the presenter's default in place.
    FView = std::make_unique<TCalibrationView>(*FContext.Controller, *FContext.Detector,
                                               *FContext.MainLoop, FContext.Lang, nullptr,
                                               FContext.DetectorConnection);
}

// The first time: the presenter takes the controls and the observer links are made.
void TCalibrationFrame::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Links only once; later shows just retranslate.
    if (!FIsObserversAdded && FView) {
        FView->init(*this);
        FIsObserversAdded = true;
    }
    Translate();
}

QString TCalibrationFrame::Tr(const char* key, const char* english) const {
    // Without a language table, the English default is shown.
    return FContext.Lang != nullptr ? ToQ(FContext.Lang->GetString(key, english))
                                    : QString::fromLatin1(english);
}

void TCalibrationFrame::Translate() {
    if (FContext.Lang != nullptr)
        TQtTranslatable::Translate(*FContext.Lang, this);
    // Texts the presenter set stay; the error button names what the grid does not show.
    if (FView && FView->IsErrorShown())
        ChangeValueView->setText(Tr("ShowReal", "Show real"));
    // Puts the presenter's stored texts back on their labels after the translation.
    DrawTexts();
    // Accessible names copy the translated captions, so they are set after the translation.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAccessibleName(button->text());
    for (QLabel* label : {lblNumPoint, lblPitch, lblOffsetXY, lblScale})
        label->setAccessibleName(label->text());
    grp1->setAccessibleName(grp1->title());
    // Each edit takes the text of its label, or a name of its own where one label serves two
    // edits.
    edtNumPoint->setAccessibleName(lblNumPoint->text());
    edtPitch->setAccessibleName(lblPitch->text());
    edtOffsetX->setAccessibleName(Tr("CalibOffsetX", "Offset X"));
    edtOffsetY->setAccessibleName(Tr("CalibOffsetY", "Offset Y"));
    edtScaleX->setAccessibleName(Tr("CalibScaleX", "Scale X"));
    edtScaleY->setAccessibleName(Tr("CalibScaleY", "Scale Y"));
    FPointGrid->setAccessibleName(Tr("CalibPointGrid", "Calibration points"));
    lblMeasurementState->setAccessibleName(Tr("CalibStatus", "Calibration status"));
    lblXYForOffsetCalib->setAccessibleName(Tr("CalibOffsetRange", "Offset search range"));
}

void TCalibrationFrame::Wire() {
    // Typing and leaving an edit store its value; values the presenter puts in do not.
    connect(edtNumPoint, &QDoubleSpinBox::valueChanged, this,
            &TCalibrationFrame::NumberOfPointsEdited);
    connect(edtNumPoint, &QDoubleSpinBox::editingFinished, this,
            &TCalibrationFrame::NumberOfPointsEdited);
    for (QDoubleSpinBox* edit : {edtPitch, edtOffsetX, edtOffsetY, edtScaleX, edtScaleY}) {
        connect(edit, &QDoubleSpinBox::valueChanged, this, &TCalibrationFrame::PitchEdited);
        connect(edit, &QDoubleSpinBox::editingFinished, this, &TCalibrationFrame::PitchEdited);
    }
    connect(Back, &QPushButton::clicked, this, [this] {
        // A context without a Back handler makes the button do nothing.
        if (FContext.Back)
            FContext.Back();
    });
    connect(Start, &QPushButton::clicked, this, [this] { FView->startThread(); });
    connect(Stop, &QPushButton::clicked, this, [this] { FView->stop(); });
    connect(Save, &QPushButton::clicked, this, &TCalibrationFrame::SaveClicked);
    connect(Load, &QPushButton::clicked, this, &TCalibrationFrame::LoadClicked);
    connect(Send, &QPushButton::clicked, this, [this] {
        // The worker captures the controller pointer, not the frame.
        TCalibrationController* controller = FContext.Controller;
        RunTransfer([controller] { controller->sendCalibrationData(); });
    });
    connect(btnResetCalibrationTable, &QPushButton::clicked, this, [this] {
        TCalibrationView* view = FView.get();
        // The worker uses the presenter through this raw pointer; the destructor joins it before
        // the presenter is destroyed.
        RunTransfer([view] { view->resetCalibrationTable(); });
    });
    // A read only queues its request; the table arrives on the receiving thread.
    connect(Read, &QPushButton::clicked, this, [this] { FView->readCalibrationData(); });
    connect(ChangeValueView, &QPushButton::clicked, this, [this] { FView->showData(); });
    // Beam commands go straight to the detector; beam is captured by reference, so the detector
    // must outlive the frame.
    TXYData& beam = FContext.Detector->FXYData;
    connect(btnGetOffset, &QPushButton::clicked, this, [&beam] { beam.SendGetOffset(); });
    connect(btnGetScale, &QPushButton::clicked, this, [&beam] { beam.SendGetScale(); });
    connect(btnSetOffset, &QPushButton::clicked, this, [this, &beam] {
        // The edits' doubles are narrowed to float for the command.
        beam.SendSetOffset(static_cast<float>(OffsetX()), static_cast<float>(OffsetY()));
    });
    connect(btnSetScale, &QPushButton::clicked, this, [this, &beam] {
        beam.SendSetScale(static_cast<float>(edtScaleX->value()),
                          static_cast<float>(edtScaleY->value()));
    });
    connect(btnStartCalibOffset, &QPushButton::clicked, this,
            [this] { FView->startOffsetSearch(); });
    connect(btnStopCalibOffset1, &QPushButton::clicked, this,
            [this] { FView->stopOffsetSearch(); });
}

// The edit holds the points of a line; the grid takes their total.
void TCalibrationFrame::NumberOfPointsEdited() {
    const double v = edtNumPoint->value();
    // The edit has no decimals, so v is whole; for example 7 sends a total of 49 points.
    FContext.Controller->SetNumberOfPoints(static_cast<int>(RoundHalfEven(v * v)));
}

// The stored pitch is a whole number, although the edit takes fractions.
void TCalibrationFrame::PitchEdited() {
    // For example, an edit value of 12.4 is stored as 12.
    FContext.Controller->SetPitch(Pitch());
}

std::filesystem::path TCalibrationFrame::DialogFolder() const {
    // Empty until a file is chosen; the current working directory is offered instead, or an empty
    // path if it cannot be read.
    std::filesystem::path folder = FView->LastFolder();
    if (folder.empty()) {
        std::error_code error;
        folder = std::filesystem::current_path(error);
    }
    return folder;
}

std::unique_ptr<TOpenDialog> TCalibrationFrame::MakeDialog(TCalibrationFileDialog kind) {
    std::unique_ptr<TOpenDialog> dialog;
    // An injected factory takes precedence over the toolkit dialogs, for both kinds.
    if (FContext.Dialog) {
        dialog = FContext.Dialog(this, kind);
    } else if (kind == TCalibrationFileDialog::SaveTable) {
        dialog =
            std::make_unique<TQtSaveDialog>(this, Tr("SaveFile", "Save file"),
                                            QStringLiteral(".txt (*.txt)"), QStringLiteral("txt"));
    } else {
        dialog =
            std::make_unique<TQtOpenDialog>(this, Tr("LoadFile", "Load file"),
                                            QStringLiteral(".txt (*.txt)"), QStringLiteral("txt"));
    }
    // Set for every dialog, injected ones included.
    dialog->SetInitialDir(DialogFolder());
    return dialog;
}

// A cancelled dialog changes nothing.
void TCalibrationFrame::SaveClicked() {
    const std::unique_ptr<TOpenDialog> dialog = MakeDialog(TCalibrationFileDialog::SaveTable);
    // saveToFile runs only when the dialog was accepted; a false result shows the controller's
    // reason.
    if (dialog->Execute() && !FView->saveToFile(dialog->FileName()))
        ShowFileError();
}

void TCalibrationFrame::LoadClicked() {
    const std::unique_ptr<TOpenDialog> dialog = MakeDialog(TCalibrationFileDialog::LoadTable);
    if (dialog->Execute() && !FView->loadFromFile(dialog->FileName()))
        ShowFileError();
}

void TCalibrationFrame::ShowFileError() {
    // The controller's LastFileError text follows on its own line.
    QMessageBox::warning(this, Tr("CalibrationTitle", "Calibration"),
                         Tr("SaveFileWasCanclelled", "Error occurs") + QStringLiteral("\n") +
                             ToQ(FContext.Controller->LastFileError()));
}

bool TCalibrationFrame::RunTransfer(std::function<void()> work) {
    // exchange returns the previous flag, so a click while a transfer runs starts nothing.
    if (FTransferRunning.exchange(true))
        return false;
    // The previous worker has posted its end but may not have returned yet, so it is joined before
    // a new one replaces it.
    if (FTransfer.joinable())
        FTransfer.join();
    // These buttons stay disabled until TransferEnded enables them again on the main thread.
    for (QPushButton* button : {Send, Read, btnResetCalibrationTable})
        button->setEnabled(false);
    TMainLoop* loop = FContext.MainLoop;
    FTransfer = std::jthread([this, loop, work = std::move(work)] {
        work();
        // The end goes through the main loop, so the buttons change on the main thread; Guard
        // drops it once FLiveness is revoked.
        loop->Post(FLiveness.Guard([this] { TransferEnded(); }));
    });
    return true;
}

void TCalibrationFrame::TransferEnded() {
    // The worker posted this as its last step, so the join waits at most for it to return.
    if (FTransfer.joinable())
        FTransfer.join();
    // Cleared after the join, so the next RunTransfer may start a worker.
    FTransferRunning.store(false);
    for (QPushButton* button : {Send, Read, btnResetCalibrationTable})
        button->setEnabled(true);
}

void TCalibrationFrame::DrawTexts() {
    // Until the presenter sets a text, the label keeps its own caption.
    if (FStatusTextSet)
        lblMeasurementState->setText(FStatusText);
    QPalette palette = lblMeasurementState->palette();
    // Red, or else the frame's own text colour, so the label follows the frame's palette whenever
    // it is not red.
    palette.setColor(QPalette::WindowText,
                     FStatusRed ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    lblMeasurementState->setPalette(palette);
    if (FOffsetTextSet)
        lblXYForOffsetCalib->setText(FOffsetText);
}

void TCalibrationFrame::SetStatusText(const std::string& text) {
    FStatusText = ToQ(text);
    FStatusTextSet = true;
    // Several calls before the redraw fires are drawn once, with the last values.
    FRedraw->Request();
}

void TCalibrationFrame::SetStatusRed(bool red) {
    FStatusRed = red;
    FRedraw->Request();
}

void TCalibrationFrame::SetOffsetLabel(const std::string& text) {
    FOffsetText = ToQ(text);
    FOffsetTextSet = true;
    FRedraw->Request();
}

int TCalibrationFrame::NumberOfPoints() const {
    const double v = edtNumPoint->value();
    // The total as the controller receives it, turned back into points per line; for example 7
    // gives 49, and the square root gives 7 again.
    const double total = RoundHalfEven(v * v);
    return static_cast<int>(std::lround(std::sqrt(total)));
}

double TCalibrationFrame::Pitch() const {
    // Whole numbers only, as in PitchEdited; for example 12.4 gives 12.
    return RoundHalfEven(edtPitch->value());
}

void TCalibrationFrame::SetNumberOfPoints(int n) {
    // The spin box clamps values outside its 0 to 254 range.
    SetQuietly(edtNumPoint, n);
}

void TCalibrationFrame::SetPitch(double pitch) {
    SetQuietly(edtPitch, pitch);
}

void TCalibrationFrame::SetScale(double x, double y) {
    SetQuietly(edtScaleX, x);
    SetQuietly(edtScaleY, y);
}

void TCalibrationFrame::SetOffset(double x, double y) {
    SetQuietly(edtOffsetX, x);
    SetQuietly(edtOffsetY, y);
}

double TCalibrationFrame::OffsetX() const {
    return edtOffsetX->value();
}

double TCalibrationFrame::OffsetY() const {
    return edtOffsetY->value();
}

void TCalibrationFrame::ClearGrid() {
    // Removes every row and its items; the header labels stay.
    FPointGrid->setRowCount(0);
}

void TCalibrationFrame::AddGridRow(const std::string& nr, const std::string& x,
                                   const std::string& y) {
    // Appends at the end; the table takes ownership of the new items.
    const int row = FPointGrid->rowCount();
    FPointGrid->insertRow(row);
    int column = 0;
    for (const std::string* text : {&nr, &x, &y}) {
        auto* item = new QTableWidgetItem(ToQ(*text));
        // Right-aligned so the numbers line up in their columns.
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FPointGrid->setItem(row, column++, item);
    }
}

void TCalibrationFrame::ScrollGridToEnd() {
    // Keeps the newest row in view.
    FPointGrid->scrollToBottom();
}

void TCalibrationFrame::SetGridEnabled(bool enabled) {
    FPointGrid->setEnabled(enabled);
}

void TCalibrationFrame::SetShowErrorEnabled(bool enabled) {
    ChangeValueView->setEnabled(enabled);
}

void TCalibrationFrame::SetShowErrorCaption(const std::string& caption) {
    ChangeValueView->setText(ToQ(caption));
    // The accessible name follows the new caption.
    ChangeValueView->setAccessibleName(ChangeValueView->text());
}

// The window rests while the start asks the detector for its scale and offset.
void TCalibrationFrame::SetBusy(bool busy) {
    // Disabling the frame disables every child control as well.
    setEnabled(!busy);
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

} // namespace kyr5
