#include "Shell/qt/ServiceProcessorInfoView.h"

#include <QFormLayout>
#include <QLabel>

#include "Common/Format.h"
#include "Common/MainLoop.h"
#include "Device/2D.h"
#include "Shell/qt/ServiceDeviceSelector.h"

namespace kyr5 {

TServiceProcessorInfoDevice1View::TServiceProcessorInfoDevice1View(const TServiceContext& context,
                                                                   QWidget* parent)
    : QGroupBox(parent), lblUsage(new QLabel(this)), lblFrequency(new QLabel(this)),
      lblReadout(new QLabel(this)), lblRSSI(new QLabel(this)), FContext(context),
      FTexts(*context.Lang),
      FWatch([this](TObject*) { FContext.MainLoop->Post(FLiveness.Guard([this] { Show(); })); }) {
    setObjectName(QStringLiteral("grpProcessorInfo"));
    lblUsage->setObjectName(QStringLiteral("lblCPUUsage"));
    lblFrequency->setObjectName(QStringLiteral("lblCPUFreq"));
    lblReadout->setObjectName(QStringLiteral("lblReadoutFreq"));
    lblRSSI->setObjectName(QStringLiteral("lblRSSI"));
    FTexts.Caption(this, "ProcessorInfo", "Processor");
    auto* layout = new QFormLayout(this);
    layout->setVerticalSpacing(2);
    const struct {
        QLabel* Value;
        const char* Key;
        const char* English;
    } rows[] = {{lblUsage, "CPUUsage", "Usage"},
                {lblFrequency, "CPUFrequency", "Frequency"},
                {lblReadout, "ReadoutFrequency", "Readout"},
                {lblRSSI, "RSSI", "RSSI"}};
    for (const auto& row : rows) {
        auto* caption = new QLabel(this);
        FTexts.Caption(caption, row.Key, row.English);
        FTexts.Accessible(row.Value, row.Key, row.English);
        layout->addRow(caption, row.Value);
    }
    connect(context.Selector, &TServiceDeviceSelector::Changed, this,
            &TServiceProcessorInfoDevice1View::WatchSelected);
    WatchSelected();
}

TServiceProcessorInfoDevice1View::~TServiceProcessorInfoDevice1View() {
    FLiveness.Revoke();
    FWatch.Watch({});
}

void TServiceProcessorInfoDevice1View::WatchSelected() {
    FWatch.Watch({&FContext.Selector->Device().FXYProcessorInfo[0]});
    Show();
}

void TServiceProcessorInfoDevice1View::Show() {
    const TProcessorInfoValues info = FContext.Selector->Device().FXYProcessorInfo[0].Snapshot();
    lblUsage->setText(QString::fromStdString(Format("%f", info.FCPUUsage) + " %"));
    lblFrequency->setText(QString::fromStdString(Format("%d", info.FCPUFreq) + " MHz"));
    lblReadout->setText(
        QString::fromStdString(Format("%f", info.FDetectorReadoutFreq * 10) + " sps"));
    lblRSSI->setText(QString::fromStdString(Format("%d", info.FRSSI) + " dBm"));
}

} // namespace kyr5
