/*
 * Runs the data-stream group. Buttons send start, stop and status frames to the chosen device, and
 * a watch on its position record calls PositionArrived for each position. PositionArrived logs
 * every position at once and, while chart display is on, queues it in FSamples. A coalesced redraw
 * on the main thread appends the queued positions to the chart, fits the axes and writes X and Y
 * from the latest snapshot. A device change re-targets the watch and asks for a redraw.
 */
#include "Shell/qt/ServiceDataView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "Common/Format.h"
#include "Common/qt/CoalescedRedraw.h"
#include "Device/2D.h"
#include "Shell/qt/ServiceDeviceSelector.h"
#include "Shell/qt/ServiceLogDialog.h"
#include "Shell/qt/ServiceTestChart.h"

namespace kyr5 {

namespace {
// Red text marks X and Y while the position is not valid; a valid position clears the style.
const QString kNotValidStyle = QStringLiteral("color: #b91c1c;");
} // namespace

TServiceDataView::TServiceDataView(const TServiceContext& context, TServiceTestChart* chart,
                                   QWidget* parent)
    : QGroupBox(parent), edSampleRate(new QSpinBox(this)), edBand(new QSpinBox(this)),
      btnStart(new QPushButton(this)), btnStop(new QPushButton(this)),
      btnStatusOn(new QPushButton(this)), btnStatusOff(new QPushButton(this)),
      lblX(new QLabel(QStringLiteral("0"), this)), lblY(new QLabel(QStringLiteral("0"), this)),
      SaveToFile(new QCheckBox(this)), FContext(context), FTexts(*context.Lang), FChart(chart),
      FRedraw(new TCoalescedRedraw([this] { Redraw(); }, this)),
      FWatch([this](TObject*) { PositionArrived(); }) {
    setObjectName(QStringLiteral("grpDataStream"));
    edSampleRate->setObjectName(QStringLiteral("edSampleRate"));
    edBand->setObjectName(QStringLiteral("edBand"));
    btnStart->setObjectName(QStringLiteral("btnStreamStart"));
    btnStop->setObjectName(QStringLiteral("btnStreamStop"));
    btnStatusOn->setObjectName(QStringLiteral("btnStatusOn"));
    btnStatusOff->setObjectName(QStringLiteral("btnStatusOff"));
    lblX->setObjectName(QStringLiteral("lblDataX"));
    lblY->setObjectName(QStringLiteral("lblDataY"));
    SaveToFile->setObjectName(QStringLiteral("SaveToFile"));
    FTexts.Caption(this, "DataStream", "Data stream");
    FTexts.Caption(btnStart, "StreamStart", "start");
    FTexts.Caption(btnStop, "StreamStop", "stop");
    FTexts.Caption(btnStatusOn, "StatusOn", "status on");
    FTexts.Caption(btnStatusOff, "StatusOff", "status off");
    FTexts.Caption(SaveToFile, "SaveToFile", "Save to file");
    auto* rateCaption = new QLabel(this);
    auto* bandCaption = new QLabel(this);
    FTexts.Caption(rateCaption, "SampleRate", "Sample rate [1/s]");
    FTexts.Caption(bandCaption, "Band", "Band");
    FTexts.Accessible(edSampleRate, "SampleRate", "Sample rate [1/s]");
    FTexts.Accessible(edBand, "Band", "Band");
    lblX->setAccessibleName(QStringLiteral("X"));
    lblY->setAccessibleName(QStringLiteral("Y"));
    // The sample rate runs from 0 to 1000 per second with a default of 100; the band runs from 0
    // to 255.
    edSampleRate->setRange(0, 1000);
    edSampleRate->setValue(100);
    edBand->setRange(0, 255);

    auto* layout = new QGridLayout(this);
    layout->addWidget(rateCaption, 0, 0);
    layout->addWidget(edSampleRate, 0, 1);
    layout->addWidget(bandCaption, 1, 0);
    layout->addWidget(edBand, 1, 1);
    layout->addWidget(btnStart, 2, 0);
    layout->addWidget(btnStop, 2, 1);
    layout->addWidget(btnStatusOn, 3, 0);
    layout->addWidget(btnStatusOff, 3, 1);
    auto* position = new QHBoxLayout;
    position->addWidget(new QLabel(QStringLiteral("X:"), this));
    position->addWidget(lblX, 1);
    position->addWidget(new QLabel(QStringLiteral("Y:"), this));
    position->addWidget(lblY, 1);
    layout->addLayout(position, 4, 0, 1, 2);
    layout->addWidget(SaveToFile, 5, 0, 1, 2);

    // The rate goes both into the start frame and to the record's SetMeasurementSampleRate, so the
    // record holds the rate the stream was started with.
    connect(btnStart, &QPushButton::clicked, this, [this] {
        T2D& device = FContext.Selector->Device();
        device.FXYData.SendStartStreamDataFrame(edSampleRate->value(), edBand->value());
        device.FXYData.SetMeasurementSampleRate(edSampleRate->value());
    });
    connect(btnStop, &QPushButton::clicked, this,
            [this] { FContext.Selector->Device().FXYData.SendStopStreamDataFrame(); });
    connect(btnStatusOn, &QPushButton::clicked, this, [this] {
        FContext.Selector->Device().FServiceParameters.SendAutoCommunicationOnFrame();
    });
    connect(btnStatusOff, &QPushButton::clicked, this, [this] {
        FContext.Selector->Device().FServiceParameters.SendAutoCommunicationOffFrame();
    });
    connect(SaveToFile, &QCheckBox::toggled, this, &TServiceDataView::SetSaveToFile);
    connect(context.Selector, &TServiceDeviceSelector::Changed, this,
            &TServiceDataView::WatchSelected);
    WatchSelected();
}

TServiceDataView::~TServiceDataView() {
    // Stops notifications first, so no position is logged into a file that is being closed; the
    // log is then closed.
    FWatch.Watch({});
    FLogFile.Close();
}

void TServiceDataView::WatchSelected() {
    FWatch.Watch({&FContext.Selector->Device().FXYData});
    // The redraw shows the new device's current position at once, without waiting for its next
    // report.
    FRedraw->Request();
}

void TServiceDataView::SetShowDataOnChart(bool show) {
    FShowDataOnChart.store(show);
    // Clearing drops positions queued under the previous setting, so a switch never draws leftover
    // points.
    FSamples.Clear();
}

// Receiving thread (or the main thread for the simulated source).
void TServiceDataView::PositionArrived() {
    const TXYDataValues beam = FContext.Selector->Device().FXYData.Snapshot();
    const bool valid = beam.IsValid();
    // Every notification is logged before any coalescing, so each position gets its own line.
    FLogFile.Append(BeamLogLine(beam.FX, beam.FY, valid));
    // The flag is atomic because the main thread sets it and this thread reads it.
    if (FShowDataOnChart.load()) {
        FSamples.Push({beam.FX, beam.FY, valid});
    }
    FRedraw->Request();
}

void TServiceDataView::SetSaveToFile(bool save) {
    if (save) {
        // Opening goes through the shared log helper with this page's context, texts and checkbox;
        // unchecking closes the file.
        OpenServiceLog(FContext, FTexts, this, FLogFile, SaveToFile);
    } else {
        FLogFile.Close();
    }
}

void TServiceDataView::Redraw() {
    // Takes the positions queued since the last redraw; the axes are fitted once per batch, not
    // once per point.
    const std::vector<TSample> samples = FSamples.Take();
    if (!samples.empty()) {
        for (const TSample& sample : samples) {
            FChart->AppendSample({sample.X, sample.Y}, sample.Valid);
        }
        FChart->FitAxes();
    }
    // The labels show the latest snapshot, not the last queued sample, so they stay current even
    // while chart display is off.
    const TXYDataValues beam = FContext.Selector->Device().FXYData.Snapshot();
    const QString style = beam.IsValid() ? QString() : kNotValidStyle;
    lblX->setText(QString::fromStdString(Format("%f", beam.FX)));
    lblY->setText(QString::fromStdString(Format("%f", beam.FY)));
    lblX->setStyleSheet(style);
    lblY->setStyleSheet(style);
}

} // namespace kyr5
