#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "Straightness/qt/StraightnessScreenContext.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;

namespace kyr5 {

class TRadioGroup;
class TRelationSettings;
class TStraightnessMeasController;
class TStraightnessMeasView;
class TTrajectoryChart;

// Everything the series straightness screen works with. The pointers outlive the screen.
struct TStraightnessSeriesScreenContext {
    TStraightnessMeasController* Controller = nullptr;
    TMainLoop* MainLoop = nullptr;
    const TLang* Lang = nullptr;
    TGlobalConfig* Config = nullptr;
    // Converts from millimetres, the controller's main distance unit.
    const TUnitConverterBase* Converter = nullptr;
    // Asked for the controller's position rate when a capture starts; may be absent.
    T2D* Detector = nullptr;
    // Makes a file dialog (the toolkit's in the program, scripted ones in tests); the save
    // dialog is a TSaveDialog.
    std::function<std::unique_ptr<TOpenDialog>(QWidget* parent, TStraightnessFileDialog kind)>
        Dialog;
    // Opens the CNC program window for a set-up, modally.
    std::function<void(const TMeasurementConfig&, QWidget* parent)> ShowGCodeForm;
};

// The series straightness screen: a set-up page and a measurement page with the X and Y
// profiles of the controller's series and their deviations. It holds the controls; its
// view (TStraightnessMeasView) runs the workflow.
class TStraightnessAllFrame final : public QWidget {
    Q_OBJECT

public:
    explicit TStraightnessAllFrame(TStraightnessSeriesScreenContext context,
                                   QWidget* parent = nullptr);
    ~TStraightnessAllFrame() override;

    // Translates every text and redraws with the current display units.
    void Translate();

    const TStraightnessSeriesScreenContext& Context() const { return FContext; }
    TStraightnessMeasView& View() const { return *FView; }
    TRelationSettings& RelationSettings() const { return *FRelationSettings; }

    QTabWidget* pgcMeasurement = nullptr;
    QWidget* tbshtGCodeGenerator = nullptr;
    QWidget* tbshtMeasurement = nullptr;

    // Set-up page.
    TRadioGroup* rgMeasurementMethod = nullptr;
    QLabel* txtZ11 = nullptr;
    QDoubleSpinBox* edtP11Z = nullptr;
    QLabel* txtZ12 = nullptr;
    QDoubleSpinBox* edtP12Z = nullptr;
    QLabel* txtDistance = nullptr;
    QLabel* txtLinearFeedRate = nullptr;
    QDoubleSpinBox* edtLinearFeedRate = nullptr;
    QLabel* txtStep = nullptr;
    QDoubleSpinBox* edtStep = nullptr;
    QRadioButton* RdBtnLinearAxis = nullptr;
    QRadioButton* RdBtnRadialAxis = nullptr;
    QLabel* txtAxis = nullptr;
    QLineEdit* edtAxis = nullptr;
    QPushButton* btnGenerateGCode = nullptr;

    // Measurement page.
    TTrajectoryChart* chtXZ = nullptr;
    TTrajectoryChart* chtYZ = nullptr;
    QTableWidget* strngrdResult = nullptr;
    QLabel* lblMeasurementState = nullptr;
    QPushButton* btnStartStop = nullptr;
    QPushButton* btnCapturePoint = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnSettings = nullptr;

private:
    QWidget* MakeSetupPage();
    QWidget* MakeMeasurementPage();
    void ConnectControls();
    void NameForAccessibility();
    QString Tr(const char* key, const char* english) const;

    TStraightnessSeriesScreenContext FContext;
    std::unique_ptr<TRelationSettings> FRelationSettings;
    std::unique_ptr<TStraightnessMeasView> FView;
};

} // namespace kyr5
