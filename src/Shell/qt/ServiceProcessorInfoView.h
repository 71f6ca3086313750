#pragma once

#include <QGroupBox>

#include "Common/LivenessToken.h"
#include "Shell/qt/ServiceContext.h"
#include "Shell/qt/ServiceRecordWatch.h"
#include "Shell/qt/ServiceTexts.h"

class QLabel;

namespace kyr5 {

// Processor 0 of the chosen device: usage, clock, readout rate and Bluetooth signal.
class TServiceProcessorInfoDevice1View final : public QGroupBox {
    Q_OBJECT

public:
    TServiceProcessorInfoDevice1View(const TServiceContext& context, QWidget* parent = nullptr);
    ~TServiceProcessorInfoDevice1View() override;

    void Translate() { FTexts.Apply(); }
    void Show();

    QLabel* lblUsage;
    QLabel* lblFrequency;
    QLabel* lblReadout;
    QLabel* lblRSSI;

private:
    void WatchSelected();

    TServiceContext FContext;
    TServiceTexts FTexts;
    TServiceRecordWatch FWatch;
    TLivenessToken FLiveness; // last: revoked before anything else goes
};

} // namespace kyr5
