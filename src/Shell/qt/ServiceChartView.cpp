/*
 * Drives the raw chart group. A timer asks processor 0 of the chosen device for chart data. A
 * record watch on every chart channel marks completed channels in an atomic bit mask from the
 * receiving thread, and a coalesced redraw on the main thread takes the mask and replaces those
 * channels' series on the test chart. The selector's Changed signal re-targets the watch. The
 * chart box switches the axes mode and reports it through BeamDrawingChanged, and the save button
 * writes the first two series through the context's dialog.
 */
#include "Shell/qt/ServiceChartView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "Common/qt/CoalescedRedraw.h"
#include "Device/2D.h"
#include "Files/FileDialogs.h"
#include "Shell/qt/ServiceDeviceSelector.h"
#include "Shell/qt/ServiceTestChart.h"

namespace kyr5 {

TServiceChartView::TServiceChartView(const TServiceContext& context, TServiceTestChart* chart,
                                     QWidget* parent)
    : QGroupBox(parent), chkGauss(new QCheckBox(this)), edInterval(new QSpinBox(this)),
      chkChart(new QCheckBox(this)), btnSaveChart(new QPushButton(this)), FContext(context),
      FTexts(*context.Lang), FChart(chart), FTimer(new QTimer(this)),
      FRedraw(new TCoalescedRedraw([this] { Redraw(); }, this)),
      FWatch([this](TObject* record) { ChannelCompleted(record); }) {
    setObjectName(QStringLiteral("grpRawChart"));
    chkGauss->setObjectName(QStringLiteral("chkGauss"));
    edInterval->setObjectName(QStringLiteral("edGaussInterval"));
    chkChart->setObjectName(QStringLiteral("chkChart"));
    btnSaveChart->setObjectName(QStringLiteral("btnSaveChart"));
    FTexts.Caption(this, "RawChart", "Raw chart");
    FTexts.Caption(chkGauss, "GaussOnOff", "Gauss on/off");
    FTexts.Accessible(edInterval, "GaussInterval", "Interval [ms]");
    FTexts.Caption(chkChart, "ChartBeam", "chart");
    FTexts.Caption(btnSaveChart, "SaveChart", "save chart");
    // The interval runs from 50 ms to 60 s. It is read only when Gauss is switched on, so a change
    // while running takes effect at the next switch-on.
    edInterval->setRange(50, 60000);
    edInterval->setValue(kDefaultIntervalMs);
    edInterval->setSuffix(QStringLiteral(" ms"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(chkGauss, 0, 0);
    layout->addWidget(edInterval, 0, 1);
    layout->addWidget(chkChart, 1, 0);
    layout->addWidget(btnSaveChart, 1, 1);
    // Starts in raw mode with fixed axes, matching the unchecked chart box.
    FChart->SetFixedAxes(true);

    // Each timeout looks the device up again, so after a device change the next request goes to
    // the new device.
    connect(FTimer, &QTimer::timeout, this,
            [this] { FContext.Selector->Device().FXYChartData[0].SendGetChartDataFrame(0); });
    connect(chkGauss, &QCheckBox::toggled, this, &TServiceChartView::SetGauss);
    connect(chkChart, &QCheckBox::toggled, this, &TServiceChartView::SetChartMode);
    connect(btnSaveChart, &QPushButton::clicked, this, &TServiceChartView::SaveChart);
    connect(context.Selector, &TServiceDeviceSelector::Changed, this,
            &TServiceChartView::WatchSelected);
    WatchSelected();
}

TServiceChartView::~TServiceChartView() {
    // Stops notifications before any member is destroyed, so ChannelCompleted cannot run against a
    // view being torn down.
    FWatch.Watch({});
}

bool TServiceChartView::IsRequesting() const {
    return FTimer->isActive();
}

void TServiceChartView::WatchSelected() {
    std::vector<TSubject*> records;
    for (TChartRawData& channel : FContext.Selector->Device().FXYChartData) {
        records.push_back(&channel);
    }
    // Watching replaces the previous set, so only the chosen device's channels notify.
    FWatch.Watch(std::move(records));
}

// Receiving thread: notes the channel; the redraw reads its samples.
void TServiceChartView::ChannelCompleted(TObject* record) {
    if (auto* channel = dynamic_cast<TChartRawData*>(record)) {
        // fetch_or keeps every channel that completes between two redraws: channels 0 and 2 give
        // mask 0b101.
        FCompleted.fetch_or(1u << channel->GetId());
        FRedraw->Request();
    }
}

void TServiceChartView::SetGauss(bool on) {
    if (on) {
        FTimer->start(edInterval->value());
    } else {
        FTimer->stop();
    }
}

void TServiceChartView::SetChartMode(bool beam) {
    // Clearing first keeps raw series and beam points from mixing; in beam mode the axes follow
    // the data.
    FChart->Clear();
    FChart->SetFixedAxes(!beam);
    emit BeamDrawingChanged(beam);
}

void TServiceChartView::Redraw() {
    // exchange(0) takes the mask and clears it in one step, so a channel completing during this
    // redraw is kept for the next one.
    const unsigned completed = FCompleted.exchange(0);
    T2D& device = FContext.Selector->Device();
    for (int channel = 0; channel < T2D::kChartChannels; ++channel) {
        if ((completed & (1u << channel)) == 0) {
            continue;
        }
        const auto samples = device.FXYChartData[static_cast<std::size_t>(channel)].Snapshot();
        // Only the first kChartLength samples are drawn, so the snapshot must hold at least that
        // many.
        std::vector<double> values(samples.begin(), samples.begin() + TChartRawData::kChartLength);
        FChart->ReplaceSeries(channel, values);
    }
}

void TServiceChartView::SaveChart() {
    std::unique_ptr<TOpenDialog> dialog = FContext.Dialog(this, TServiceFileDialog::ChartFile);
    // With no dialog, or with a cancelled one, nothing is saved and no message is shown.
    if (!dialog || !dialog->Execute()) {
        return;
    }
    if (!FChart->SaveFirstTwoSeries(dialog->FileName())) {
        QMessageBox::warning(this, title(), FTexts.Tr("FileNotSaved", "The file was not saved."));
    }
}

} // namespace kyr5
