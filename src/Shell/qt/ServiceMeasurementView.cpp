/*
 * Builds the beam-measurement page and keeps it in step with whichever device the selector has
 * chosen. Record notifications arrive in RecordChanged on the receiving thread, where, while
 * measuring, a position is written to the log file and queued in FSamples; every notification then
 * requests a coalesced redraw. Redraw, called later through FRedraw, moves queued samples into the
 * time chart and reads fresh snapshots for the labels, bars and battery. The stream and
 * measurement buttons flip their own flags, and Translate afterwards sets both button texts from
 * those flags.
 */
#include "Shell/qt/ServiceMeasurementView.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include "Common/Format.h"
#include "Common/qt/BeamChart.h"
#include "Common/qt/CoalescedRedraw.h"
#include "Device/2D.h"
#include "Files/FileDialogs.h"
#include "Shell/qt/ServiceDeviceSelector.h"
#include "Shell/qt/ServiceTestChart.h"

namespace kyr5 {

namespace {
// Applied to the H and V labels when the beam is not valid; an empty style sheet restores the
// default look.
const QString kNotValidStyle = QStringLiteral("color: #b91c1c;");

// Progress bar from 0 to maximum with its value shown as text: 255 for signal quality, 100 for the
// beam levels.
QProgressBar* Bar(QWidget* parent, int maximum) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, maximum);
    bar->setTextVisible(true);
    return bar;
}
} // namespace

TServiceMeasurementView::TServiceMeasurementView(const TServiceContext& context, QWidget* parent)
    : QWidget(parent), BeamChart(new TBeamChart(kBubbleRadius, this)),
      lblH(new QLabel(QStringLiteral("H:"), this)), lblV(new QLabel(QStringLiteral("V:"), this)),
      pbSignalQuality(Bar(this, 255)), pbBeamLevelX(Bar(this, 100)), pbBeamLevelY(Bar(this, 100)),
      lblRSSI(new QLabel(this)), lblBatteryLevel(new QLabel(this)),
      lblBatteryHours(new QLabel(this)), lblBatteryState(new QLabel(this)),
      edSampleRate(new QSpinBox(this)), btnStream(new QPushButton(this)),
      btnSelectFile(new QPushButton(this)), lblFile(new QLabel(this)),
      btnMeasurement(new QPushButton(this)),
      TimeChart(new TServiceTestChart({QStringLiteral("H"), QStringLiteral("V")},
                                      QStringLiteral("not valid"), this)),
      FContext(context), FTexts(*context.Lang),
      FRedraw(new TCoalescedRedraw([this] { Redraw(); }, this)),
      FWatch([this](TObject* record) { RecordChanged(record); }) {
    setObjectName(QStringLiteral("ServiceMeasurementView"));
    BuildLayout();
    connect(btnStream, &QPushButton::clicked, this, &TServiceMeasurementView::ToggleStream);
    connect(btnSelectFile, &QPushButton::clicked, this, &TServiceMeasurementView::SelectFile);
    connect(btnMeasurement, &QPushButton::clicked, this,
            &TServiceMeasurementView::ToggleMeasurement);
    // Each selection change moves the watch to the new device's records; the first call subscribes
    // to the current device.
    connect(context.Selector, &TServiceDeviceSelector::Changed, this,
            &TServiceMeasurementView::WatchSelected);
    WatchSelected();
}

TServiceMeasurementView::~TServiceMeasurementView() {
    // Leaving the records first stops notifications, so none can append to the log file after it
    // is closed.
    FWatch.Watch({});
    FLogFile.Close();
}

void TServiceMeasurementView::BuildLayout() {
    BeamChart->setObjectName(QStringLiteral("MeasurementBeamChart"));
    lblH->setObjectName(QStringLiteral("lblH"));
    lblV->setObjectName(QStringLiteral("lblV"));
    pbSignalQuality->setObjectName(QStringLiteral("pbSignalQuality"));
    pbBeamLevelX->setObjectName(QStringLiteral("pbBeamLevelX"));
    pbBeamLevelY->setObjectName(QStringLiteral("pbBeamLevelY"));
    lblRSSI->setObjectName(QStringLiteral("lblMeasurementRSSI"));
    lblBatteryLevel->setObjectName(QStringLiteral("lblBL"));
    lblBatteryHours->setObjectName(QStringLiteral("lblBLHours"));
    lblBatteryState->setObjectName(QStringLiteral("lblBatteryState"));
    edSampleRate->setObjectName(QStringLiteral("edMeasurementSampleRate"));
    btnStream->setObjectName(QStringLiteral("btnMeasurementStream"));
    btnSelectFile->setObjectName(QStringLiteral("btnSelectFile"));
    lblFile->setObjectName(QStringLiteral("lblLogFile"));
    btnMeasurement->setObjectName(QStringLiteral("btnMeasurementLog"));
    TimeChart->setObjectName(QStringLiteral("MeasurementTimeChart"));
    BeamChart->setAccessibleName(QStringLiteral("Beam position"));
    TimeChart->setAccessibleName(QStringLiteral("H, V"));
    lblH->setAccessibleName(QStringLiteral("H"));
    lblV->setAccessibleName(QStringLiteral("V"));
    FTexts.Accessible(pbSignalQuality, "SignalQuality", "Signal quality");
    FTexts.Accessible(pbBeamLevelX, "BeamLevelX", "Beam level X");
    FTexts.Accessible(pbBeamLevelY, "BeamLevelY", "Beam level Y");
    FTexts.Accessible(lblRSSI, "RSSI", "RSSI");
    FTexts.Accessible(lblBatteryLevel, "BatteryLevel", "Level");
    FTexts.Accessible(lblBatteryHours, "BatteryRemaining", "Remaining");
    FTexts.Accessible(lblBatteryState, "BatteryState", "Battery state");
    FTexts.Accessible(edSampleRate, "SampleRate", "Sample rate [1/s]");
    FTexts.Accessible(lblFile, "LogFileName", "Log file");
    FTexts.Caption(btnSelectFile, "SelectFile", "select file");
    // Both buttons start with the StreamStart caption; Translate later replaces their text by
    // state.
    FTexts.Caption(btnStream, "StreamStart", "start");
    FTexts.Caption(btnMeasurement, "StreamStart", "start");
    // Sample rate from 0 to 1000 per second, 100 by default; it is read only when a stream starts.
    edSampleRate->setRange(0, 1000);
    edSampleRate->setValue(100);
    QFont big = lblH->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    lblH->setFont(big);
    lblV->setFont(big);
    BeamChart->setMinimumSize(260, 260);

    auto* signalCaption = new QLabel(this);
    auto* levelCaption = new QLabel(this);
    auto* streamCaption = new QLabel(this);
    auto* logCaption = new QLabel(this);
    FTexts.Caption(signalCaption, "SignalQuality", "Signal quality");
    FTexts.Caption(levelCaption, "BeamLevel", "Beam level X / Y");
    FTexts.Caption(streamCaption, "SampleRate", "Sample rate [1/s]");
    FTexts.Caption(logCaption, "Measurement", "Measurement");
    // The side column stacks, top to bottom: readouts, signal quality, the two beam levels side by
    // side, RSSI, battery, stream controls and log controls; row 14 takes the spare height so the
    // controls stay at the top.
    auto* side = new QGridLayout;
    side->addWidget(lblH, 0, 0, 1, 2);
    side->addWidget(lblV, 1, 0, 1, 2);
    side->addWidget(signalCaption, 2, 0, 1, 2);
    side->addWidget(pbSignalQuality, 3, 0, 1, 2);
    side->addWidget(levelCaption, 4, 0, 1, 2);
    side->addWidget(pbBeamLevelX, 5, 0);
    side->addWidget(pbBeamLevelY, 5, 1);
    side->addWidget(lblRSSI, 6, 0, 1, 2);
    side->addWidget(lblBatteryLevel, 7, 0);
    side->addWidget(lblBatteryHours, 7, 1);
    side->addWidget(lblBatteryState, 8, 0, 1, 2);
    side->addWidget(streamCaption, 9, 0);
    side->addWidget(edSampleRate, 9, 1);
    side->addWidget(btnStream, 10, 0, 1, 2);
    side->addWidget(logCaption, 11, 0, 1, 2);
    side->addWidget(btnSelectFile, 12, 0);
    side->addWidget(btnMeasurement, 12, 1);
    side->addWidget(lblFile, 13, 0, 1, 2);
    side->setRowStretch(14, 1);
    auto* layout = new QGridLayout(this);
    layout->addWidget(BeamChart, 0, 0);
    layout->addLayout(side, 0, 1);
    layout->addWidget(TimeChart, 1, 0, 1, 2);
    // The beam chart column gets 3 parts of the width against 2 for the side column; the time
    // chart row gets 2 parts of the height against 3.
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    layout->setRowStretch(0, 3);
    layout->setRowStretch(1, 2);
}

void TServiceMeasurementView::Translate() {
    FTexts.Apply();
    // Set after Apply, so the buttons show stop while running and start otherwise, in the current
    // language.
    btnStream->setText(FStreaming ? FTexts.Tr("StreamStop", "stop")
                                  : FTexts.Tr("StreamStart", "start"));
    btnMeasurement->setText(FIsStarted ? FTexts.Tr("StreamStop", "stop")
                                       : FTexts.Tr("StreamStart", "start"));
    ShowBattery();
}

int TServiceMeasurementView::BeamLevel(double readoutFrequency) {
    // For example a rate of 42.7 gives 37.7, cast to 37; 3 gives 0 and 200 gives 100.
    return static_cast<int>(std::clamp(readoutFrequency - 5.0, 0.0, 100.0));
}

void TServiceMeasurementView::WatchSelected() {
    T2D& device = FContext.Selector->Device();
    // The beam record, the battery record and both processor-info records of the selected device
    // are watched; the request shows the new device without waiting for a notification.
    FWatch.Watch({&device.FXYData, &device.FBatteryInfoData, &device.FXYProcessorInfo[0],
                  &device.FXYProcessorInfo[1]});
    FRedraw->Request();
}

// Receiving thread: a position is logged at once; everything else is drawn later.
void TServiceMeasurementView::RecordChanged(TObject* record) {
    T2D& device = FContext.Selector->Device();
    // Only beam notifications log, and only while measuring; Device() is looked up each time, so a
    // record of a device no longer selected is not logged.
    if (record == &device.FXYData && FIsStarted.load()) {
        const TXYDataValues beam = device.FXYData.Snapshot();
        const bool valid = beam.IsValid();
        // One snapshot feeds both the log line and the queued sample, so they hold the same
        // reading.
        FLogFile.Append(BeamLogLine(beam.FX, beam.FY, valid));
        FSamples.Push({beam.FX, beam.FY, valid});
    }
    // Every notification, logged or not, ends in a redraw request.
    FRedraw->Request();
}

void TServiceMeasurementView::ToggleStream() {
    TXYData& beam = FContext.Selector->Device().FXYData;
    FStreaming = !FStreaming;
    // On start, auto communication is switched on before the start-stream frame goes out with the
    // spin box rate; stop sends only the stop frame.
    if (FStreaming) {
        FContext.Selector->Device().FServiceParameters.SendAutoCommunicationOnFrame();
        beam.SendStartStreamDataFrame(edSampleRate->value());
    } else {
        beam.SendStopStreamDataFrame();
    }
    // Translate refreshes the button text for the new state.
    Translate();
}

void TServiceMeasurementView::SelectFile() {
    std::unique_ptr<TOpenDialog> dialog = FContext.Dialog(this, TServiceFileDialog::LogFile);
    // A cancelled or missing dialog keeps the previous path; only the file name, without its
    // folder, is shown.
    if (dialog && dialog->Execute()) {
        FLogPath = dialog->FileName();
        lblFile->setText(QString::fromStdString(FLogPath.filename().string()));
    }
}

void TServiceMeasurementView::ToggleMeasurement() {
    if (!FIsStarted) {
        // Chart and queue are cleared before FIsStarted is set, so no sample from an earlier run
        // reaches the new chart.
        TimeChart->Clear();
        FSamples.Clear();
        // With no path selected the measurement feeds the chart alone; a file that cannot be
        // opened is reported in lblFile and the run still starts.
        if (!FLogPath.empty() && !FLogFile.Open(FLogPath)) {
            lblFile->setText(FTexts.Tr("LogFileNotOpened", "The log file could not be created."));
        }
        FIsStarted = true;
    } else {
        // The flag is cleared before closing, so RecordChanged stops appending first.
        FIsStarted = false;
        FLogFile.Close();
    }
    Translate();
}

void TServiceMeasurementView::Redraw() {
    // Take empties the queue, so each logged sample is appended to the time chart once; the axes
    // are refit only when samples arrived.
    const std::vector<TSample> samples = FSamples.Take();
    for (const TSample& sample : samples) {
        TimeChart->AppendSample({sample.X, sample.Y}, sample.Valid);
    }
    if (!samples.empty()) {
        TimeChart->FitAxes();
    }
    T2D& device = FContext.Selector->Device();
    const TXYDataValues beam = device.FXYData.Snapshot();
    const bool valid = beam.IsValid();
    lblH->setText(QString::fromStdString(Format("H: %.1f", beam.FX)));
    lblV->setText(QString::fromStdString(Format("V: %.1f", beam.FY)));
    lblH->setStyleSheet(valid ? QString() : kNotValidStyle);
    lblV->setStyleSheet(valid ? QString() : kNotValidStyle);
    BeamChart->SetBeam(beam.FX, beam.FY,
                       valid ? TBeamChart::TLook::Valid : TBeamChart::TLook::NotValid);
    pbSignalQuality->setValue(beam.FSiganlQuality);
    // Processor info 0 drives the X bar and the RSSI label, processor info 1 the Y bar.
    const TProcessorInfoValues first = device.FXYProcessorInfo[0].Snapshot();
    const TProcessorInfoValues second = device.FXYProcessorInfo[1].Snapshot();
    pbBeamLevelX->setValue(BeamLevel(first.FDetectorReadoutFreq));
    pbBeamLevelY->setValue(BeamLevel(second.FDetectorReadoutFreq));
    lblRSSI->setText(QString::fromStdString(Format("%d", first.FRSSI) + " dBm"));
    ShowBattery();
}

void TServiceMeasurementView::ShowBattery() {
    const TBatteryAndLaserInfoValues battery =
        FContext.Selector->Device().FBatteryInfoData.Snapshot();
    lblBatteryLevel->setText(
        QString::fromStdString(Format("%s: %0.1f %%", "BL", battery.FBatteryLevelInPerc)));
    lblBatteryHours->setText(
        QString::fromStdString(Format("%s: %0.1f h", "BL", battery.FBatteryLevelInHours)));
    // Indexed by the battery state value, from 0 for not defined to 4 for not responding.
    static const struct {
        const char* Key;
        const char* English;
    } kStates[] = {{"BatteryNotDefined", "not defined"},
                   {"BatteryCharging", "charging"},
                   {"BatteryNotCharging", "not charging"},
                   {"BatteryOverheating", "overheating"},
                   {"BatteryNotResponding", "not responding"}};
    const auto state = static_cast<std::size_t>(battery.FBatteryState);
    // A state beyond the table's five entries leaves the label empty.
    lblBatteryState->setText(state < std::size(kStates)
                                 ? FTexts.Tr(kStates[state].Key, kStates[state].English)
                                 : QString());
}

} // namespace kyr5
