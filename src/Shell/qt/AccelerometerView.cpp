/*
 * Builds the accelerometer service page as three groups above a chart and wires its buttons to
 * frames for the accelerometer of whichever device the selector currently names. Samples arrive on
 * the receiving thread through FWatch: SampleArrived queues the log line at once and stores the
 * axes, and a coalesced redraw on the GUI thread later draws every stored sample and refreshes the
 * value labels. Border changes reported by a device come back through a hook guarded by FLiveness,
 * so ShowBorders never runs for a destroyed view.
 */
#include "Shell/qt/AccelerometerView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "Common/Format.h"
#include "Common/qt/CoalescedRedraw.h"
#include "Device/2D.h"
#include "Shell/qt/ServiceDeviceSelector.h"
#include "Shell/qt/ServiceLogDialog.h"
#include "Shell/qt/ServiceTestChart.h"

namespace kyr5 {

namespace {
// Upper bound of both border spin boxes; QSpinBox clamps any value set beyond it.
constexpr int kBorderLimit = 65535;

// Creates an uncaptioned button with an object name; its caption comes later from FTexts.
QPushButton* Button(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}
} // namespace

TAccelerometerView::TAccelerometerView(const TServiceContext& context, QWidget* parent)
    : QWidget(parent), lblPitch(new QLabel(this)), lblRoll(new QLabel(this)),
      lblDisplacement(new QLabel(this)), SaveToFile(new QCheckBox(this)),
      cbMode(new QComboBox(this)), btnChangeMode(Button(this, "btnChangeMode")),
      btnStartXYZ(Button(this, "btnStartA")), btnStopXYZ(Button(this, "btnStopA")),
      btnClearChart(Button(this, "btnClearChart")),
      Chart(new TServiceTestChart({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")},
                                  QString(), this)),
      edStopBorder(new QSpinBox(this)), edStartBorder(new QSpinBox(this)),
      btnReadBorders(Button(this, "btnReadBorders")),
      btnSendBorders(Button(this, "btnSendBorders")),
      btnClearBorders(Button(this, "btnClearBorders")), rbLinear(new QRadioButton(this)),
      rbRotational(new QRadioButton(this)), btnStartMovement(Button(this, "btnStartMovement")),
      btnStopMovement(Button(this, "btnStopMovement")), btnCalc(Button(this, "btnCalc")),
      btnStopCalc(Button(this, "btnStopCalc")), btnReadCalib(Button(this, "btnReadCalib")),
      btnSendCalib(Button(this, "btnSendCalib")), btnClearCalib(Button(this, "btnClearCalib")),
      lblExtremes(new QLabel(this)), lblCalibration(new QLabel(this)), FContext(context),
      FTexts(*context.Lang), FRedraw(new TCoalescedRedraw([this] { Redraw(); }, this)),
      FWatch([this](TObject*) { SampleArrived(); }) {
    setObjectName(QStringLiteral("AccelerometerView"));
    Chart->setObjectName(QStringLiteral("AccelerometerChart"));
    Chart->setAccessibleName(QStringLiteral("X, Y, Z"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(BuildStreamGroup(), 0, 0);
    layout->addWidget(BuildBordersGroup(), 0, 1);
    layout->addWidget(BuildCalibrationGroup(), 0, 2);
    layout->addWidget(Chart, 1, 0, 1, 3);
    layout->setRowStretch(1, 1);
    ConnectButtons();
    ConnectCalibrationButtons();
    // Both devices get the hook, not just the selected one, so a border answer from either one
    // reaches ShowBorders, which always reads the selected device.
    for (T2D* device : {&context.Selector->Detector(), &context.Selector->Laser()}) {
        device->UpdateHooks([this](TDeviceHooks& hooks) {
            // Guarded, so a hook that fires after Revoke in the destructor calls nothing on this
            // view.
            hooks.BordersChanged = FLiveness.Guard([this] { ShowBorders(); });
        });
    }
    // Each device switch moves the sample watch to the new device and reloads its borders and
    // labels; the call that follows does the same for the first device.
    connect(context.Selector, &TServiceDeviceSelector::Changed, this,
            &TAccelerometerView::WatchSelected);
    WatchSelected();
}

TAccelerometerView::~TAccelerometerView() {
    // Revoked first, so guarded hooks and a delayed laser border read posted earlier do nothing
    // while the rest is torn down.
    FLiveness.Revoke();
    for (T2D* device : {&FContext.Selector->Detector(), &FContext.Selector->Laser()}) {
        device->UpdateHooks([](TDeviceHooks& hooks) { hooks.BordersChanged = nullptr; });
    }
    FWatch.Watch({});
    // Close writes every queued line and joins its writer; FCalibrationSender is joined afterwards
    // by the jthread's own destructor.
    FLogFile.Close();
}

QGroupBox* TAccelerometerView::BuildStreamGroup() {
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("grpAccelerometer"));
    FTexts.Caption(group, "Accelerometer", "Accelerometer");
    lblPitch->setObjectName(QStringLiteral("lblPitch"));
    lblRoll->setObjectName(QStringLiteral("lblRoll"));
    lblDisplacement->setObjectName(QStringLiteral("lblDisplacement"));
    SaveToFile->setObjectName(QStringLiteral("AccelerometerSaveToFile"));
    cbMode->setObjectName(QStringLiteral("cbMode"));
    // Items 0 to 3 make the combo index equal the mode number that btnChangeMode and btnCalc send.
    for (int mode = 0; mode <= 3; ++mode) {
        cbMode->addItem(QString::number(mode));
    }
    FTexts.Accessible(cbMode, "AccelerometerMode", "Mode");
    FTexts.Caption(SaveToFile, "SaveToFile", "Save to file");
    FTexts.Caption(btnChangeMode, "ChangeMode", "change");
    FTexts.Caption(btnStartXYZ, "StartXYZ", "start a");
    FTexts.Caption(btnStopXYZ, "StopXYZ", "stop a");
    FTexts.Caption(btnClearChart, "ClearChart", "clear chart");
    for (QLabel* label : {lblPitch, lblRoll, lblDisplacement}) {
        // Keeps each value label at least 160 pixels wide, so the group does not shrink as the
        // value text gets shorter.
        label->setMinimumWidth(160);
    }
    lblPitch->setAccessibleName(QStringLiteral("Pitch"));
    lblRoll->setAccessibleName(QStringLiteral("Roll"));
    lblDisplacement->setAccessibleName(QStringLiteral("Displacement"));
    auto* modeCaption = new QLabel(group);
    FTexts.Caption(modeCaption, "AccelerometerMode", "Mode");
    auto* grid = new QGridLayout(group);
    grid->addWidget(lblPitch, 0, 0, 1, 2);
    grid->addWidget(lblRoll, 1, 0, 1, 2);
    grid->addWidget(lblDisplacement, 2, 0, 1, 2);
    grid->addWidget(modeCaption, 3, 0);
    grid->addWidget(cbMode, 3, 1);
    grid->addWidget(btnChangeMode, 3, 2);
    grid->addWidget(btnStartXYZ, 4, 0);
    grid->addWidget(btnStopXYZ, 4, 1);
    grid->addWidget(btnClearChart, 4, 2);
    grid->addWidget(SaveToFile, 5, 0, 1, 3);
    return group;
}

QGroupBox* TAccelerometerView::BuildBordersGroup() {
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("grpBorders"));
    FTexts.Caption(group, "Borders", "Borders");
    edStopBorder->setObjectName(QStringLiteral("edStopBorder"));
    edStartBorder->setObjectName(QStringLiteral("edStartBorder"));
    rbLinear->setObjectName(QStringLiteral("rbLinear"));
    rbRotational->setObjectName(QStringLiteral("rbRotational"));
    for (QSpinBox* field : {edStopBorder, edStartBorder}) {
        // Both borders share the range 0 to kBorderLimit, so Clear sets them to 0.
        field->setRange(0, kBorderLimit);
    }
    // Linear is preselected, so Start sends the displacement stream until Rotational is picked.
    rbLinear->setChecked(true);
    auto* stopCaption = new QLabel(group);
    auto* startCaption = new QLabel(group);
    FTexts.Caption(stopCaption, "StopBorder", "Stop border");
    FTexts.Caption(startCaption, "StartBorder", "Start border");
    FTexts.Accessible(edStopBorder, "StopBorder", "Stop border");
    FTexts.Accessible(edStartBorder, "StartBorder", "Start border");
    FTexts.Caption(btnReadBorders, "ReadBorders", "Read borders");
    FTexts.Caption(btnSendBorders, "SendBorders", "Send borders");
    FTexts.Caption(btnClearBorders, "Clear", "Clear");
    FTexts.Caption(rbLinear, "Linear", "Linear");
    FTexts.Caption(rbRotational, "Rotational", "Rotational");
    FTexts.Caption(btnStartMovement, "Start", "Start");
    FTexts.Caption(btnStopMovement, "Stop", "Stop");
    auto* grid = new QGridLayout(group);
    grid->addWidget(stopCaption, 0, 0);
    grid->addWidget(edStopBorder, 0, 1);
    grid->addWidget(startCaption, 1, 0);
    grid->addWidget(edStartBorder, 1, 1);
    grid->addWidget(btnReadBorders, 2, 0);
    grid->addWidget(btnSendBorders, 2, 1);
    grid->addWidget(btnClearBorders, 2, 2);
    grid->addWidget(rbLinear, 3, 0);
    grid->addWidget(rbRotational, 3, 1);
    grid->addWidget(btnStartMovement, 4, 0);
    grid->addWidget(btnStopMovement, 4, 1);
    return group;
}

QGroupBox* TAccelerometerView::BuildCalibrationGroup() {
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("grpCalib"));
    FTexts.Caption(group, "Calib", "Calib");
    lblExtremes->setObjectName(QStringLiteral("lblExtremes"));
    lblCalibration->setObjectName(QStringLiteral("lblCalibration"));
    FTexts.Accessible(lblExtremes, "Extremes", "Extremes");
    FTexts.Accessible(lblCalibration, "Calibration", "Calibration");
    FTexts.Caption(btnCalc, "Calc", "Calc");
    FTexts.Caption(btnStopCalc, "StopCalc", "Stop calc");
    FTexts.Caption(btnReadCalib, "Read", "Read");
    FTexts.Caption(btnSendCalib, "Send", "Send");
    FTexts.Caption(btnClearCalib, "Clear", "Clear");
    auto* grid = new QGridLayout(group);
    grid->addWidget(btnCalc, 0, 0);
    grid->addWidget(btnStopCalc, 0, 1);
    grid->addWidget(btnReadCalib, 1, 0);
    grid->addWidget(btnSendCalib, 1, 1);
    grid->addWidget(btnClearCalib, 1, 2);
    grid->addWidget(lblExtremes, 2, 0, 1, 3);
    grid->addWidget(lblCalibration, 3, 0, 1, 3);
    return group;
}

void TAccelerometerView::ConnectButtons() {
    // Resolved on every click, so each button acts on the device selected at that moment, not the
    // one selected at construction.
    auto accelerometer = [this]() -> TAccelerometer& {
        return FContext.Selector->Device().FAccelerometer;
    };
    connect(btnChangeMode, &QPushButton::clicked, this,
            [this, accelerometer] { accelerometer().SendChangeModeFrame(cbMode->currentIndex()); });
    connect(btnStartXYZ, &QPushButton::clicked, this,
            [accelerometer] { accelerometer().SendStartXYZStreamFrame(); });
    connect(btnStopXYZ, &QPushButton::clicked, this,
            [accelerometer] { accelerometer().SendStopXYZStreamFrame(); });
    connect(btnClearChart, &QPushButton::clicked, Chart, &TServiceTestChart::Clear);
    connect(SaveToFile, &QCheckBox::toggled, this, [this](bool save) {
        if (save) {
            OpenServiceLog(FContext, FTexts, this, FLogFile, SaveToFile);
        } else {
            // Unticking closes the file after the writer has written every queued line.
            FLogFile.Close();
        }
    });
    connect(btnReadBorders, &QPushButton::clicked, this, &TAccelerometerView::ReadBorders);
    connect(btnSendBorders, &QPushButton::clicked, this, [this, accelerometer] {
        // The stop border goes out before the start border, each taken from its spin box.
        accelerometer().SendStopBorder(edStopBorder->value());
        accelerometer().SendStartBorder(edStartBorder->value());
    });
    connect(btnClearBorders, &QPushButton::clicked, this, [this] {
        edStopBorder->setValue(edStopBorder->minimum());
        edStartBorder->setValue(edStartBorder->minimum());
    });
    connect(btnStartMovement, &QPushButton::clicked, this, [this, accelerometer] {
        if (rbLinear->isChecked()) {
            accelerometer().SendStartXYZStreamDisplacementFrame();
        } else {
            accelerometer().SendStartXYZStreamRotationFrame();
        }
    });
    connect(btnStopMovement, &QPushButton::clicked, this,
            [accelerometer] { accelerometer().SendStopXYZStreamFrame(); });
}

void TAccelerometerView::ConnectCalibrationButtons() {
    auto accelerometer = [this]() -> TAccelerometer& {
        return FContext.Selector->Device().FAccelerometer;
    };
    connect(btnCalc, &QPushButton::clicked, this, [this, accelerometer] {
        // Calc switches both the combo box and the device to mode 3, resets the tracked extremes
        // and starts tracking them; Redraw updates lblExtremes only while the snapshot reports
        // FIsCalculatingMinMax.
        cbMode->setCurrentIndex(3);
        accelerometer().SendChangeModeFrame(3);
        accelerometer().ClearMinMax();
        accelerometer().CalcMinMax(true);
        FRedraw->Request();
    });
    // Stopping only ends tracking; lblExtremes keeps the last extremes drawn, because Redraw no
    // longer updates it.
    connect(btnStopCalc, &QPushButton::clicked, this,
            [accelerometer] { accelerometer().CalcMinMax(false); });
    connect(btnReadCalib, &QPushButton::clicked, this,
            [accelerometer] { accelerometer().ReadCalibrationData(); });
    connect(btnSendCalib, &QPushButton::clicked, this, &TAccelerometerView::SendCalibration);
    connect(btnClearCalib, &QPushButton::clicked, this, [this, accelerometer] {
        accelerometer().ClearCalibValues();
        // Both labels are emptied at once; lblCalibration is filled again on the next redraw, but
        // lblExtremes only while extremes are tracked.
        lblExtremes->clear();
        lblCalibration->clear();
    });
}

void TAccelerometerView::WatchSelected() {
    FWatch.Watch({&FContext.Selector->Device().FAccelerometer});
    // Borders and labels are read again so the page shows the new device at once, without waiting
    // for a sample.
    ShowBorders();
    FRedraw->Request();
}

// Receiving thread.
void TAccelerometerView::SampleArrived() {
    // No widget is touched here; the log line is queued for its writer thread and the sample for
    // the next redraw on the GUI thread.
    const TAccelerometerValues values = FContext.Selector->Device().FAccelerometer.Snapshot();
    // One line per sample, X;Y;Z;Tmp as integers, for example "12;-3;1001;25"; Append drops it
    // while no file is open.
    FLogFile.Append(FormatWith('.', "%d;%d;%d;%d", {values.FX, values.FY, values.FZ, values.FTmp}));
    FSamples.Push({values.FX, values.FY, values.FZ});
    // Requests from many samples are merged, so a single Redraw can draw several stored samples.
    FRedraw->Request();
}

void TAccelerometerView::ReadBorders() {
    TAccelerometer& accelerometer = FContext.Selector->Device().FAccelerometer;
    accelerometer.ReadStopBorder();
    // A non-laser device gets both requests back to back; the laser gets the start border request
    // kLaserBorderGapMs later.
    if (!FContext.Selector->IsLaser()) {
        accelerometer.ReadStartBorder();
        return;
    }
    // The delayed read is guarded and goes to the laser itself, even if the selection changes
    // during the pause.
    QTimer::singleShot(kLaserBorderGapMs, this, FLiveness.Guard([this] {
        FContext.Selector->Laser().FAccelerometer.ReadStartBorder();
    }));
}

// The three frames go out 50 ms apart: off the GUI thread.
void TAccelerometerView::SendCalibration() {
    // Joining the previous sender before a new one starts keeps two sends from running at once; a
    // click during a send waits for that send to finish.
    if (FCalibrationSender.joinable()) {
        FCalibrationSender.join();
    }
    // The pointer is taken on the GUI thread at click time, so the thread sends to the device
    // selected then.
    TAccelerometer* accelerometer = &FContext.Selector->Device().FAccelerometer;
    FCalibrationSender = std::jthread([accelerometer] { accelerometer->SendCalibrationData(); });
}

void TAccelerometerView::ShowBorders() {
    // Reads the selected device's stored borders; setValue clamps anything outside 0 to
    // kBorderLimit.
    const TAccelerometerValues values = FContext.Selector->Device().FAccelerometer.Snapshot();
    edStopBorder->setValue(values.FStopBorder);
    edStartBorder->setValue(values.FStartBorder);
}

void TAccelerometerView::Redraw() {
    // Take empties FSamples, so each sample is drawn once, however many redraws were requested.
    const std::vector<TSample> samples = FSamples.Take();
    for (const TSample& sample : samples) {
        Chart->AppendSample({static_cast<double>(sample.X), static_cast<double>(sample.Y),
                             static_cast<double>(sample.Z)},
                            true);
    }
    if (!samples.empty()) {
        // The axes are refitted only when something new was drawn.
        Chart->FitAxes();
    }
    const TAccelerometerValues values = FContext.Selector->Device().FAccelerometer.Snapshot();
    auto line = [this](const char* key, const char* english, double value) {
        // Each line is the translated name, a colon and the value printed with %f, that is, with
        // six decimals.
        return FTexts.Tr(key, english) + QString::fromStdString(Format(": %f", value));
    };
    lblPitch->setText(line("Pitch", "Pitch", values.FPitch));
    lblRoll->setText(line("Roll", "Roll", values.FRoll));
    lblDisplacement->setText(line("Displacement", "Displacement", values.FDisplacement));
    if (values.FIsCalculatingMinMax) {
        lblExtremes->setText(QString::fromStdString(
            Format("X %d..%d  Y %d..%d  Z %d..%d", values.FMinX, values.FMaxX, values.FMinY,
                   values.FMaxY, values.FMinZ, values.FMaxZ)));
    }
    // Shows each axis's offset and scale to three decimals, offset first.
    lblCalibration->setText(QString::fromStdString(
        Format("X %.3f/%.3f  Y %.3f/%.3f  Z %.3f/%.3f", values.FXOffset, values.FXScale,
               values.FYOffset, values.FYScale, values.FZOffset, values.FZScale)));
}

} // namespace kyr5
