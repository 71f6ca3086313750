#pragma once

#include "Shell/qt/ServiceDetailsView.h"

namespace kyr5 {

// The battery of the chosen device: current, voltage, temperature, level and running time.
class TServiceBatteryInfoView final : public TServiceDetailsView {
    Q_OBJECT

public:
    TServiceBatteryInfoView(const TServiceContext& context, QWidget* parent = nullptr);

    void Show() override;

    QLabel* const lblCurrent;
    QLabel* const lblVoltage;
    QLabel* const lblTemperature;
    QLabel* const lblLevel;
    QLabel* const lblHours;

protected:
    TSubject& Record(T2D& device) const override;
};

} // namespace kyr5
