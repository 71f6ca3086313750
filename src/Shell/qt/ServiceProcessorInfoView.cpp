/*
 * Shows the processor 0 record of the chosen device in four labels (usage, clock, readout rate and
 * signal strength), each number followed by its unit.
 */
#include "Shell/qt/ServiceProcessorInfoView.h"

#include <QLabel>

#include "Common/Format.h"
#include "Device/2D.h"

namespace kyr5 {

TServiceProcessorInfoDevice1View::TServiceProcessorInfoDevice1View(const TServiceContext& context,
                                                                   QWidget* parent)
    : TServiceDetailsView(context, "grpProcessorInfo", "ProcessorInfo", "Processor",
                          {{"lblCPUUsage", "CPUUsage", "Usage"},
                           {"lblCPUFreq", "CPUFrequency", "Frequency"},
                           {"lblReadoutFreq", "ReadoutFrequency", "Readout"},
                           {"lblRSSI", "RSSI", "RSSI"}},
                          parent),
      lblUsage(Value(0)), lblFrequency(Value(1)), lblReadout(Value(2)), lblRSSI(Value(3)) {
    WatchSelected();
}

TSubject& TServiceProcessorInfoDevice1View::Record(T2D& device) const {
    return device.FXYProcessorInfo[0];
}

void TServiceProcessorInfoDevice1View::Show() {
    const TProcessorInfoValues info = Device().FXYProcessorInfo[0].Snapshot();
    // "%f" prints six decimals, so a usage of 12.5 reads "12.500000 %".
    lblUsage->setText(QString::fromStdString(Format("%f", info.FCPUUsage) + " %"));
    lblFrequency->setText(QString::fromStdString(Format("%d", info.FCPUFreq) + " MHz"));
    // The label shows ten times FDetectorReadoutFreq: 2.5 reads "25.000000 sps".
    lblReadout->setText(
        QString::fromStdString(Format("%f", info.FDetectorReadoutFreq * 10) + " sps"));
    lblRSSI->setText(QString::fromStdString(Format("%d", info.FRSSI) + " dBm"));
}

} // namespace kyr5
