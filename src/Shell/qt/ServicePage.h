#pragma once

#include <QWidget>

#include "Shell/qt/ServiceContext.h"

namespace kyr5 {

class TServiceBatteryInfoView;
class TServiceChartView;
class TServiceDataView;
class TServiceFrameSender;
class TServiceParametersView;
class TServiceProcessorInfoDevice1View;
class TServiceSendFrameView;
class TServiceTestChart;

// The service page: frame log and frame sending, the test chart with the raw signal
// charts, the data stream, processor and battery details and the device parameters, all
// on the device chosen on the service panel.
class TServicePage final : public QWidget {
    Q_OBJECT

public:
    TServicePage(const TServiceContext& context, QWidget* parent = nullptr);

    void Translate();

    TServiceSendFrameView* Frames;
    TServiceFrameSender* Sender;
    TServiceTestChart* TestChart;
    TServiceChartView* RawChart;
    TServiceDataView* Data;
    TServiceProcessorInfoDevice1View* Processor;
    TServiceBatteryInfoView* Battery;
    TServiceParametersView* Parameters;
};

} // namespace kyr5
