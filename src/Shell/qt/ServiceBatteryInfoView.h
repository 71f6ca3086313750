#pragma once

#include <QGroupBox>

#include "Common/LivenessToken.h"
#include "Shell/qt/ServiceContext.h"
#include "Shell/qt/ServiceRecordWatch.h"
#include "Shell/qt/ServiceTexts.h"

class QLabel;

namespace kyr5 {

// The battery of the chosen device: current, voltage, temperature, level and running time.
class TServiceBatteryInfoView final : public QGroupBox {
    Q_OBJECT

public:
    TServiceBatteryInfoView(const TServiceContext& context, QWidget* parent = nullptr);
    ~TServiceBatteryInfoView() override;

    void Translate() { FTexts.Apply(); }
    void Show();

    QLabel* lblCurrent;
    QLabel* lblVoltage;
    QLabel* lblTemperature;
    QLabel* lblLevel;
    QLabel* lblHours;

private:
    void WatchSelected();

    TServiceContext FContext;
    TServiceTexts FTexts;
    TServiceRecordWatch FWatch;
    TLivenessToken FLiveness; // last: revoked before anything else goes
};

} // namespace kyr5
