#pragma once

#include "Shell/qt/ServiceDetailsView.h"

namespace kyr5 {

// Processor 0 of the chosen device: usage, clock, readout rate and Bluetooth signal.
class TServiceProcessorInfoDevice1View final : public TServiceDetailsView {
    Q_OBJECT

public:
    TServiceProcessorInfoDevice1View(const TServiceContext& context, QWidget* parent = nullptr);

    void Show() override;

    QLabel* const lblUsage;
    QLabel* const lblFrequency;
    QLabel* const lblReadout;
    QLabel* const lblRSSI;

protected:
    TSubject& Record(T2D& device) const override;
};

} // namespace kyr5
