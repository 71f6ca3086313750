#pragma once

#include <memory>

#include <QWidget>

#include "Measurement/qt/CircleScreenContext.h"

class QCheckBox;
class QChartView;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTimer;
class QToolButton;

namespace kyr5 {

class TCentresChart;
class TCircleMeasView;
class TCircleSettingsForm;
class TCircleSetupView;
class TMeasInfoFrame;
class TSettings;
class TPolarRunoutChart;
class TRadioGroup;
class TTrajectoryChart;

// The screen of the axial and circular measurements: a start page, the set-up page with the
// CNC program, the measurement screen (charts, results, instruction row and navigation bar)
// and the report page. It holds the controls; its view (TCircleMeasView) runs the workflow.
class TCircleMeasurementFrame : public QWidget {
    Q_OBJECT

public:
    TCircleMeasurementFrame(TCircleScreenContext context, QWidget* parent = nullptr);
    ~TCircleMeasurementFrame() override;

    // Shows the set-up page and registers the view with the controller.
    void Init();
    // Unregisters the view (the Back buttons of the start and set-up pages).
    void Release();
    // Translates every text and redraws with the current display units.
    void Translate();
    // Loads a file with no dialog; false when it could not be read.
    bool LoadFileFromPath(const std::filesystem::path& FilePath);
    // The navigation bar and the instruction row collapsed to nothing (a screen used only
    // to load and evaluate files).
    void CollapseNavigation();

    const TCircleScreenContext& Context() const { return FContext; }
    TCircleMeasView& View() const { return *FView; }
    TCircleSetupView& SetupView() const { return *FSetupView; }
    TCircleSettingsForm& RelationSettings() const { return *FRelationSettings; }
    // The settings' "Enable error zone".
    bool ErrorZoneEnabled() const;

    // The instruction row: shown with a text, or collapsed.
    void ShowInstruction(const QString& text);
    void CollapseInstruction();
    bool IsInstructionShown() const;

    // Pages of pgcMeasurement.
    QTabWidget* pgcMeasurement = nullptr;
    QWidget* tbshtMain = nullptr;
    QWidget* tbshtGCodeGenerator = nullptr;
    QWidget* tbshtStatistic = nullptr;
    QWidget* tbshtReport = nullptr;

    // Start page.
    QLabel* lblTitle = nullptr;
    QPushButton* btnExecuteMeasurement = nullptr;
    QPushButton* btnLoadMeasurement = nullptr;
    QPushButton* btnStartBack = nullptr;

    // Set-up page.
    TRadioGroup* MeasurementTypeRadioGroup = nullptr;
    QLabel* txtZ11 = nullptr;
    QDoubleSpinBox* edtP11Z = nullptr;
    QLabel* txtZ12 = nullptr;
    QDoubleSpinBox* edtP12Z = nullptr;
    QLabel* txtY12 = nullptr; // circular: "Abs Y [mm]"
    QDoubleSpinBox* RealSpinEdit2 = nullptr;
    QLabel* txtNumberOfStages = nullptr;
    QSpinBox* edtNumberOfStages = nullptr;
    QLabel* txtStep = nullptr;
    QLabel* txtAxis = nullptr;
    QLineEdit* edtAxis = nullptr;
    QLabel* txtSpindleAxisName = nullptr;
    QLineEdit* edtSpindleAxisName = nullptr;
    QLabel* txtSpindleRotationSpeed = nullptr;
    QSpinBox* edtSpindleRotationSpeed = nullptr;
    QLabel* lblSpindleRotationSpeed = nullptr;
    QPushButton* btnGenerateGCode = nullptr;
    QPushButton* btnSetupBack = nullptr;
    QPushButton* btnSetupLoad = nullptr;
    QPushButton* btnNext = nullptr;

    // Measurement screen.
    QTabWidget* InformationTab = nullptr;
    QWidget* tsPolar = nullptr;
    QWidget* tsToolPosition = nullptr;
    QTabWidget* ToolPositionTabs = nullptr;
    QWidget* ts2D = nullptr;
    QWidget* ts1D = nullptr;
    QWidget* tsData = nullptr;
    QWidget* tsRelation = nullptr;
    QWidget* tsService = nullptr;
    QWidget* tsMeasurementInformation = nullptr;
    TPolarRunoutChart* chtPolar = nullptr;
    TCentresChart* chtCenters = nullptr;
    QCheckBox* chkMFlag = nullptr;
    TTrajectoryChart* chtTrajectory1 = nullptr;
    TTrajectoryChart* chtTrajectory2 = nullptr;
    QLabel* AxialPictureFirst = nullptr;
    QLabel* AxialPictureSecond = nullptr;
    QLabel* lblResult = nullptr;
    QTableWidget* strngrdResult = nullptr;
    QLabel* lblMeasurementState = nullptr;
    TRadioGroup* rgRelation1 = nullptr;
    QDoubleSpinBox* edtRotationAngle = nullptr;
    QPushButton* btnCoordinates = nullptr;
    TRadioGroup* rgMethodChoice1 = nullptr;
    QChartView* DebugChart = nullptr;
    QPushButton* btnServiceSave = nullptr;
    QPushButton* btnServiceLoad = nullptr;
    QPushButton* btnServiceCalculate = nullptr;
    QCheckBox* CheckBox1 = nullptr;          // the averaging switch (RndtMode)
    TMeasInfoFrame* MeasInfoFrame = nullptr; // while its tab is shown
    QLabel* MeasurementInformation = nullptr;
    QWidget* pnlNavigationButtons = nullptr;
    QToolButton* btnBack = nullptr;
    QToolButton* btnMainMenu = nullptr; // circular only
    QToolButton* btnLoad = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnReport = nullptr;
    QToolButton* btnStartStop = nullptr;
    QToolButton* btnClear = nullptr;
    QToolButton* btnBeamControl = nullptr; // axial only
    QToolButton* btnBluetooth = nullptr;   // axial only
    QToolButton* btnSettings = nullptr;
    QTimer* ConnectionCheckTimer = nullptr; // axial only

    // Report page (built with the reports).
    QLabel* lblReport = nullptr;
    QPushButton* btnReportBack = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* MakeStartPage();
    QWidget* MakeSetupPage();
    QWidget* MakeMeasurementScreen();
    QWidget* MakeReportPage();
    QWidget* MakePolarTab();
    QWidget* MakeToolPositionTab();
    QWidget* MakeDataTab();
    QWidget* MakeRelationTab();
    QWidget* MakeServiceTab();
    QWidget* MakeInformationTab();
    QWidget* MakeNavigationBar();
    void NameForAccessibility();
    void ConnectControls();
    void UpdateConnectionPicture();
    // The measurement-information frame lives while its tab is shown.
    void InformationTabChanged();
    void ShowCoordinates();
    bool IsAxial() const { return FContext.Kind == TCircleScreenKind::Axial; }
    QString Tr(const char* key, const char* english) const;

    TCircleScreenContext FContext;
    std::unique_ptr<TCircleMeasView> FView;
    std::unique_ptr<TCircleSetupView> FSetupView;
    std::unique_ptr<TSettings> Fsettings;
    std::unique_ptr<TCircleSettingsForm> FRelationSettings;
    QGridLayout* MeasurementGrid = nullptr;
};

} // namespace kyr5
