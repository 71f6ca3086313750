#pragma once

#include <memory>

#include <QWidget>

#include "Straightness/qt/StraightnessScreenContext.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class QTimer;
class QToolButton;

namespace kyr5 {

class TRadioGroup;
class TStraightnessGCodeGeneratorViewREF;
class TStraightnessView;
class TTrajectoryChart;

// The straightness screen: a start page, the set-up page, the measurement page (profile
// charts, point list, measurement information, command bar) and the report page. It lives
// while the main window's "Straightness" page is shown: it restores the last set-up when it
// is made and stores it when it is destroyed. Its view (TStraightnessView) runs the workflow.
class TTStraightnessFrame final : public QWidget {
    Q_OBJECT

public:
    TTStraightnessFrame(TStraightnessScreenContext context, QWidget* parent = nullptr);
    ~TTStraightnessFrame() override;

    void Translate();
    const TStraightnessScreenContext& Context() const { return FContext; }
    TStraightnessView& View() const { return *FView; }
    TStraightnessGCodeGeneratorViewREF& GCodeView() const { return *FGCodeView; }
    // The detector's stream at the capture's 10 positions a second. Sent when the frame is
    // made and again when a measurement or its countdown starts, since the connection may
    // have restarted the stream at its own rate meanwhile.
    void StartMeasuringStream();

    QTabWidget* pgcMeasurement = nullptr;
    QWidget* tbshtMain = nullptr;
    QWidget* tbshtGCodeGenerator = nullptr;
    QWidget* tbshtStatistic = nullptr;
    QWidget* tbshtReport = nullptr;

    // Start page.
    QLabel* lblTitle = nullptr;
    QPushButton* btnMeasurementExec = nullptr;
    QPushButton* btnMeasurementLoad = nullptr;
    QPushButton* btnBack = nullptr;

    // Set-up page.
    QLabel* txtZ11 = nullptr;
    QDoubleSpinBox* StartPositionEdt = nullptr;
    QLabel* txtZ12 = nullptr;
    QDoubleSpinBox* StopPositionEdt = nullptr;
    QLabel* txtLinearFeedRate = nullptr;
    QDoubleSpinBox* LinearFeedRateEdt = nullptr;
    QLabel* txtStep = nullptr;
    QDoubleSpinBox* StepEdt = nullptr;
    QLabel* txtDistance = nullptr;
    QLabel* txtAxis = nullptr;
    QLineEdit* edtAxis = nullptr;
    QLabel* txtStartAxisName = nullptr;
    QLineEdit* startAxisName = nullptr;
    QRadioButton* RdBtnLinearAxis = nullptr;
    QRadioButton* RdBtnRadialAxis = nullptr;
    TRadioGroup* rgMeasurementMethod = nullptr;
    QPushButton* btnGenerateGCode = nullptr;
    QPushButton* btnClearData2 = nullptr;
    QPushButton* btnBack2 = nullptr;
    QPushButton* LoadFile = nullptr;
    QPushButton* btnNext = nullptr;

    // Measurement page.
    QTabWidget* InformationTab = nullptr;
    QWidget* tsStraightness = nullptr;
    QWidget* tsData = nullptr;
    QWidget* tsMeasurementInformation = nullptr;
    QLabel* lblMeasurementState = nullptr;
    QLabel* lblResult = nullptr;
    // The expanded uncertainty (k = 2) of both planes' straightness.
    QLabel* lblResultUncertainty = nullptr;
    TTrajectoryChart* chtXCoordinates = nullptr;
    TTrajectoryChart* chtYCoordinates = nullptr;
    QTableWidget* strngrdResult = nullptr;
    QToolButton* btnBack3 = nullptr;
    QToolButton* btnBack4 = nullptr;
    QToolButton* btnStartStopMeas = nullptr;
    QToolButton* btnCapturePointMeas = nullptr;
    QToolButton* btnClearData = nullptr;
    QToolButton* btnSaveFile = nullptr;
    QToolButton* btnLoadFile = nullptr;
    QToolButton* btnReportGen = nullptr;
    QToolButton* SettingsBtn = nullptr;
    QToolButton* BeamControl3 = nullptr;
    QToolButton* BluetoothConnection2 = nullptr;
    QTimer* ConnectionCheckTimer = nullptr;

    // Report page.
    QLabel* lblReport = nullptr;
    QPushButton* btnReportBack = nullptr;

private:
    QWidget* MakeStartPage();
    QWidget* MakeSetupPage();
    QWidget* MakeMeasurementPage();
    QWidget* MakeReportPage();
    void ConnectControls();
    void RestoreSetup();
    void StoreSetup();
    void StartStream(int sampleRate, int band);
    void UpdateConnectionIcon();
    QString Tr(const char* key, const char* english) const;

    TStraightnessScreenContext FContext;
    std::unique_ptr<TStraightnessGCodeGeneratorViewREF> FGCodeView;
    std::unique_ptr<TStraightnessView> FView;
};

} // namespace kyr5
