#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <QFrame>
#include <QString>

#include "Calibration/CalibrationWindow.h"
#include "Common/LivenessToken.h"
#include "Files/FileDialogs.h"

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kyr5 {

class T2D;
class TCalibrationController;
class TCalibrationView;
class TCoalescedRedraw;
class TConnection;
class TLang;
class TMainLoop;

enum class TCalibrationFileDialog { SaveTable, LoadTable };

// The service page on which the detector is calibrated: the grid's size and pitch, the
// capture with its point grid, table files, the table's transfer to and from the detector,
// the detector's offset and scale, and the offset search. The presenter (TCalibrationView)
// does the work; this frame shows its controls and passes the clicks on.
//
// Writing or resetting the table blocks for 25 ms per frame, so it runs on a worker thread
// of the frame; the transfer buttons rest until it ends. The status and offset texts reach
// the screen at most 25 times a second.
class TCalibrationFrame final : public QFrame, public TCalibrationWindow {
    Q_OBJECT

public:
    struct TContext {
        TMainLoop* MainLoop = nullptr;
        const TLang* Lang = nullptr;
        TCalibrationController* Controller = nullptr;
        T2D* Detector = nullptr;
        // Watched while a capture runs; none: not watched.
        TConnection* DetectorConnection = nullptr;
        // The "Back" button: to the first page.
        std::function<void()> Back;
        // The table file dialogs; none: the toolkit's.
        std::function<std::unique_ptr<TOpenDialog>(QWidget*, TCalibrationFileDialog)> Dialog;
    };

    explicit TCalibrationFrame(TContext context, QWidget* parent = nullptr);
    ~TCalibrationFrame() override;

    // Makes the presenter; its observer links are made when the frame is first shown.
    void init();
    void Translate();
    TCalibrationView* View() const { return FView.get(); }
    bool IsTransferRunning() const { return FTransferRunning.load(); }

    // The presenter's view of the controls.
    void SetStatusText(const std::string& text) override;
    void SetStatusRed(bool red) override;
    int NumberOfPoints() const override;
    double Pitch() const override;
    void SetNumberOfPoints(int n) override;
    void SetPitch(double pitch) override;
    void SetScale(double x, double y) override;
    void SetOffset(double x, double y) override;
    double OffsetX() const override;
    double OffsetY() const override;
    void ClearGrid() override;
    void AddGridRow(const std::string& nr, const std::string& x, const std::string& y) override;
    void ScrollGridToEnd() override;
    void SetGridEnabled(bool enabled) override;
    void SetShowErrorEnabled(bool enabled) override;
    void SetShowErrorCaption(const std::string& caption) override;
    void SetOffsetLabel(const std::string& text) override;
    void SetBusy(bool busy) override;

    QLabel* lblNumPoint;
    QDoubleSpinBox* edtNumPoint;
    QLabel* lblPitch;
    QDoubleSpinBox* edtPitch;
    QPushButton* Start;
    QPushButton* Stop;
    QPushButton* Save;
    QPushButton* Load;
    QPushButton* Send;
    QPushButton* Read;
    QPushButton* ChangeValueView;
    QLabel* lblOffsetXY;
    QDoubleSpinBox* edtOffsetX;
    QDoubleSpinBox* edtOffsetY;
    QLabel* lblScale;
    QDoubleSpinBox* edtScaleX;
    QDoubleSpinBox* edtScaleY;
    QPushButton* btnGetOffset;
    QPushButton* btnGetScale;
    QPushButton* btnSetOffset;
    QPushButton* btnSetScale;
    QPushButton* btnResetCalibrationTable;
    QGroupBox* grp1;
    QLabel* lblXYForOffsetCalib;
    QPushButton* btnStartCalibOffset;
    QPushButton* btnStopCalibOffset1;
    QLabel* lblMeasurementState;
    QPushButton* Back;
    QTableWidget* FPointGrid;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void Wire();
    void NumberOfPointsEdited();
    void PitchEdited();
    void SaveClicked();
    void LoadClicked();
    // Runs a blocking transfer on the worker; false while another one runs.
    bool RunTransfer(std::function<void()> work);
    void TransferEnded();
    std::unique_ptr<TOpenDialog> MakeDialog(TCalibrationFileDialog kind);
    std::filesystem::path DialogFolder() const;
    void ShowFileError();
    void DrawTexts();
    QString Tr(const char* key, const char* english) const;

    TContext FContext;
    std::unique_ptr<TCalibrationView> FView;
    bool FIsObserversAdded = false;
    TCoalescedRedraw* FRedraw = nullptr;
    QString FStatusText;
    bool FStatusTextSet = false;
    bool FStatusRed = false;
    QString FOffsetText;
    bool FOffsetTextSet = false;
    std::atomic<bool> FTransferRunning{false};
    std::jthread FTransfer;
    // Revoked first in the destructor: the worker's end, queued, is dropped.
    TLivenessToken FLiveness;
};

} // namespace kyr5
