/*
 * Fills a five-row details group with the chosen device's battery record. The base class builds
 * the captions and value labels and watches the record, and Show formats each field with its unit
 * into its label.
 */
#include "Shell/qt/ServiceBatteryInfoView.h"

#include <QLabel>

#include "Common/Format.h"
#include "Device/2D.h"

namespace kyr5 {

TServiceBatteryInfoView::TServiceBatteryInfoView(const TServiceContext& context, QWidget* parent)
    : TServiceDetailsView(context, "grpBatteryInfo", "BatteryInfo", "Battery",
                          {{"lblBatteryCurrent", "BatteryCurrent", "Current"},
                           {"lblBatteryVoltage", "BatteryVoltage", "Voltage"},
                           {"lblBatteryTemperature", "BatteryTemperature", "Temperature"},
                           {"lblBatteryLevel", "BatteryLevel", "Level"},
                           {"lblBatteryHours", "BatteryRemaining", "Remaining"}},
                          parent),
      lblCurrent(Value(0)), lblVoltage(Value(1)), lblTemperature(Value(2)), lblLevel(Value(3)),
      lblHours(Value(4)) {
    // This call belongs here and not in the base constructor: it reaches the virtual Record and
    // Show, which only resolve to this class once it is built. It also shows the current values at
    // once.
    WatchSelected();
}

// The base class watches this record of whichever device is chosen.
TSubject& TServiceBatteryInfoView::Record(T2D& device) const {
    return device.FBatteryInfoData;
}

// The labels were taken by row index, so the row list order above (0 current to 4 remaining) must
// match these fields.
void TServiceBatteryInfoView::Show() {
    const TBatteryAndLaserInfoValues battery = Device().FBatteryInfoData.Snapshot();
    lblCurrent->setText(QString::fromStdString(Format("%d mA", battery.FCurrent)));
    lblVoltage->setText(QString::fromStdString(Format("%f V", battery.FVoltage)));
    lblTemperature->setText(QString::fromStdString(Format("%f", battery.FTemperature) + " °C"));
    // "%%" writes a literal percent sign, so level 42.34 shows as "42.3 %".
    lblLevel->setText(QString::fromStdString(Format("%0.1f %%", battery.FBatteryLevelInPerc)));
    lblHours->setText(QString::fromStdString(Format("%0.1f h", battery.FBatteryLevelInHours)));
}

} // namespace kyr5
