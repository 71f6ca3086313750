#pragma once

#include <memory>
#include <optional>

#include <QWidget>

#include "Converter/Unit.h"
#include "Squareness/SquarenessState.h"
#include "Squareness/qt/SquarenessScreenContext.h"

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace kyr5 {

class TMeasInfoFrame;
class TSquarenessView;
class TTrajectoryChart;

// The squareness screen: a start page, the set-up of the two travels, the measurement page
// with a chart per run, and the report page. It holds the controls; its view
// (TSquarenessView) runs the measurement. The set-up survives the screen in SquarenessState.
class TSquareness final : public QWidget {
    Q_OBJECT

public:
    explicit TSquareness(TSquarenessScreenContext context, QWidget* parent = nullptr);
    ~TSquareness() override;

    const TSquarenessScreenContext& Context() const { return FContext; }
    TSquarenessView& View() const { return *FView; }

    // Translates every text and shows the units of the configuration.
    void Translate();
    // The set-up as shown, and putting one into the controls.
    TSquarenessSetup Setup() const;
    void ShowSetup(const TSquarenessSetup& setup);
    void StoreState() const;
    // The coordinate edits of a group (0 reference start, 1 reference end, 2 secondary
    // start, 3 secondary end) by axis (0 X, 1 Y, 2 Z).
    QDoubleSpinBox* Coordinate(int group, int axis) const { return FCoordinates[group][axis]; }
    // The five commands of the measurement page a running measurement disables.
    void SetCommandsEnabled(bool enabled);

    // Pages of Menu.
    QTabWidget* Menu = nullptr;
    QWidget* Select = nullptr;
    QWidget* MeasurementConfiguration = nullptr;
    QWidget* l = nullptr;
    QWidget* ReportPage = nullptr;

    // Start page.
    QLabel* lblTitle = nullptr;
    QPushButton* btnMeasurementExec = nullptr;
    QPushButton* btnMeasurementLoad = nullptr;
    QPushButton* btnBack2 = nullptr;

    // Set-up page.
    QLabel* lblReferenceAxis = nullptr;
    QLabel* lblSecondaryAxis = nullptr;
    QLineEdit* XAxisEdit = nullptr;
    QLineEdit* ZAxisEdit = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QGroupBox* FGroups[4] = {};
    QLabel* FCoordinateLabels[4][3] = {};
    QDoubleSpinBox* FirstStartPositionSecondValueSpineEdit = nullptr; // reference start X
    QDoubleSpinBox* RealSpinEdit1 = nullptr;                          // reference start Y
    QDoubleSpinBox* FirstStartPositionFirstValueSpineEdit = nullptr;  // reference start Z
    QDoubleSpinBox* RealSpinEdit2 = nullptr;                          // reference end X
    QDoubleSpinBox* RealSpinEdit3 = nullptr;                          // reference end Y
    QDoubleSpinBox* FirstStopPointValueSpinEdit = nullptr;            // reference end Z
    QDoubleSpinBox* SecondStartPointFirstValueSpinEdit = nullptr;     // secondary start X
    QDoubleSpinBox* RealSpinEdit4 = nullptr;                          // secondary start Y
    QDoubleSpinBox* SecondStartPointSecondValueSpinEdit = nullptr;    // secondary start Z
    QDoubleSpinBox* SecondStopPointValueSpinEdit = nullptr;           // secondary end X
    QDoubleSpinBox* RealSpinEdit5 = nullptr;                          // secondary end Y
    QDoubleSpinBox* RealSpinEdit6 = nullptr;                          // secondary end Z
    QLabel* lblFeedRate = nullptr;
    QDoubleSpinBox* FeedRateSpinEdit = nullptr;
    QWidget* Image = nullptr;
    QPushButton* btnBack4 = nullptr;
    QPushButton* btnClearData2 = nullptr;
    QPushButton* btnGenerateGCode = nullptr;
    QPushButton* btnNext = nullptr;

    // Measurement page.
    QTabWidget* FirstMeasurement = nullptr;
    QTabWidget* SecondMeasurement = nullptr;
    QWidget* FirstMeasurementPage = nullptr;
    QWidget* FirstInformationPage = nullptr;
    QWidget* serviceTab = nullptr;
    QWidget* SecondMeasurementPage = nullptr;
    QWidget* SecondInformationPage = nullptr;
    TTrajectoryChart* FirstAxis = nullptr;
    TTrajectoryChart* SecondAxis = nullptr;
    QLabel* FirstPathLabel = nullptr;
    QLabel* SecondPathLabel = nullptr;
    QToolButton* PngSpeedButton1 = nullptr; // load run 0
    QToolButton* PngSpeedButton2 = nullptr; // save run 0
    QToolButton* PngSpeedButton3 = nullptr; // load run 1
    QToolButton* PngSpeedButton4 = nullptr; // save run 1
    QLabel* Yangles = nullptr;
    QLabel* DataLabel = nullptr;
    QToolButton* btnBack3 = nullptr;
    QToolButton* btnBack = nullptr;
    QToolButton* btnStartStopMeas = nullptr;
    QToolButton* btnClearData = nullptr;
    QToolButton* PngBitBtn1 = nullptr;
    QToolButton* btnReportGen = nullptr;
    QToolButton* SaveToFilebtn = nullptr; // saves the second run
    QToolButton* BeamControl2 = nullptr;
    QToolButton* BluetoothConnection = nullptr; // shows whether the detector is connected
    QTimer* ConnectionCheckTimer = nullptr;

    // Report page.
    QLabel* lblReport = nullptr;
    QPushButton* btnReportBack = nullptr;

    int horizontal = -1;
    int vertical = -1;
    TMeasInfoFrame* MeasInfoFrame = nullptr;  // run 1's, while its page shows
    TMeasInfoFrame* MeasInfoFrame1 = nullptr; // run 0's, while its page shows

private:
    QWidget* MakeSelectPage();
    QWidget* MakeSetupPage();
    QWidget* MakeMeasurementPage();
    QWidget* MakeReportPage();
    QWidget* MakeRunTabs(int index);
    QWidget* MakeCommandBar();
    void ConnectControls();
    void AxisChanged();
    void ClearSetup();
    void ApplySetup();
    void ShowGCode();
    void GoToReport();
    void RunFile(int index, bool save);
    void InformationPageChanged(int index);
    void UpdatePathLabels();
    void UpdateConnectionPicture();
    void ConvertSetupToDisplayUnits();
    void NameForAccessibility();
    QString Tr(const char* key, const char* english) const;

    TSquarenessScreenContext FContext;
    std::unique_ptr<TSquarenessView> FView;
    QDoubleSpinBox* FCoordinates[4][3] = {};
    // The units the set-up edits show their values in (none before the first translation).
    std::optional<TUnit> FShownDistanceUnit;
    std::optional<TUnit> FShownFeedUnit;
    // The information page each run's frame lives on (-1: none shown).
    QWidget* FShownInformation[2] = {};
};

} // namespace kyr5
