#include "Shell/qt/ServiceBatteryInfoView.h"

#include <QFormLayout>
#include <QLabel>

#include "Common/Format.h"
#include "Common/MainLoop.h"
#include "Device/2D.h"
#include "Shell/qt/ServiceDeviceSelector.h"

namespace kyr5 {

TServiceBatteryInfoView::TServiceBatteryInfoView(const TServiceContext& context, QWidget* parent)
    : QGroupBox(parent), lblCurrent(new QLabel(this)), lblVoltage(new QLabel(this)),
      lblTemperature(new QLabel(this)), lblLevel(new QLabel(this)), lblHours(new QLabel(this)),
      FContext(context), FTexts(*context.Lang),
      FWatch([this](TObject*) { FContext.MainLoop->Post(FLiveness.Guard([this] { Show(); })); }) {
    setObjectName(QStringLiteral("grpBatteryInfo"));
    lblCurrent->setObjectName(QStringLiteral("lblBatteryCurrent"));
    lblVoltage->setObjectName(QStringLiteral("lblBatteryVoltage"));
    lblTemperature->setObjectName(QStringLiteral("lblBatteryTemperature"));
    lblLevel->setObjectName(QStringLiteral("lblBatteryLevel"));
    lblHours->setObjectName(QStringLiteral("lblBatteryHours"));
    FTexts.Caption(this, "BatteryInfo", "Battery");
    auto* layout = new QFormLayout(this);
    layout->setVerticalSpacing(2);
    const struct {
        QLabel* Value;
        const char* Key;
        const char* English;
    } rows[] = {{lblCurrent, "BatteryCurrent", "Current"},
                {lblVoltage, "BatteryVoltage", "Voltage"},
                {lblTemperature, "BatteryTemperature", "Temperature"},
                {lblLevel, "BatteryLevel", "Level"},
                {lblHours, "BatteryRemaining", "Remaining"}};
    for (const auto& row : rows) {
        auto* caption = new QLabel(this);
        FTexts.Caption(caption, row.Key, row.English);
        FTexts.Accessible(row.Value, row.Key, row.English);
        layout->addRow(caption, row.Value);
    }
    connect(context.Selector, &TServiceDeviceSelector::Changed, this,
            &TServiceBatteryInfoView::WatchSelected);
    WatchSelected();
}

TServiceBatteryInfoView::~TServiceBatteryInfoView() {
    FLiveness.Revoke();
    FWatch.Watch({});
}

void TServiceBatteryInfoView::WatchSelected() {
    FWatch.Watch({&FContext.Selector->Device().FBatteryInfoData});
    Show();
}

void TServiceBatteryInfoView::Show() {
    const TBatteryAndLaserInfoValues battery =
        FContext.Selector->Device().FBatteryInfoData.Snapshot();
    lblCurrent->setText(QString::fromStdString(Format("%d mA", battery.FCurrent)));
    lblVoltage->setText(QString::fromStdString(Format("%f V", battery.FVoltage)));
    lblTemperature->setText(QString::fromStdString(Format("%f", battery.FTemperature) + " °C"));
    lblLevel->setText(QString::fromStdString(Format("%0.1f %%", battery.FBatteryLevelInPerc)));
    lblHours->setText(QString::fromStdString(Format("%0.1f h", battery.FBatteryLevelInHours)));
}

} // namespace kyr5
