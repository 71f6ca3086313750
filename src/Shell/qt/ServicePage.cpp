#include "Shell/qt/ServicePage.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Shell/qt/ServiceBatteryInfoView.h"
#include "Shell/qt/ServiceChartView.h"
#include "Shell/qt/ServiceDataView.h"
#include "Shell/qt/ServiceFrameSender.h"
#include "Shell/qt/ServiceParametersView.h"
#include "Shell/qt/ServiceProcessorInfoView.h"
#include "Shell/qt/ServiceSendFrameView.h"
#include "Shell/qt/ServiceTestChart.h"

namespace kyr5 {

TServicePage::TServicePage(const TServiceContext& context, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ServicePage"));
    // A low window scrolls rather than squeezing the groups.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    Frames = new TServiceSendFrameView(context, content);
    Sender = new TServiceFrameSender(context, content);
    TestChart = new TServiceTestChart({QStringLiteral("Channel 0"), QStringLiteral("Channel 1"),
                                       QStringLiteral("Channel 2"), QStringLiteral("Channel 3")},
                                      QStringLiteral("not valid"), content);
    TestChart->setMinimumSize(320, 220);
    TestChart->setAccessibleName(QStringLiteral("Test chart"));
    RawChart = new TServiceChartView(context, TestChart, content);
    Data = new TServiceDataView(context, TestChart, content);
    Processor = new TServiceProcessorInfoDevice1View(context, content);
    Battery = new TServiceBatteryInfoView(context, content);
    Parameters = new TServiceParametersView(context, content);
    connect(RawChart, &TServiceChartView::BeamDrawingChanged, Data,
            &TServiceDataView::SetShowDataOnChart);

    // Three columns: frames; the chart with its two control groups; device details.
    auto* left = new QVBoxLayout;
    left->addWidget(Frames, 1);
    left->addWidget(Sender);
    auto* controls = new QHBoxLayout;
    controls->addWidget(RawChart, 0, Qt::AlignTop);
    controls->addWidget(Data, 1, Qt::AlignTop);
    auto* middle = new QVBoxLayout;
    middle->addWidget(TestChart, 1);
    middle->addLayout(controls);
    auto* details = new QHBoxLayout;
    details->addWidget(Processor);
    details->addWidget(Battery);
    auto* right = new QVBoxLayout;
    right->addLayout(details);
    right->addWidget(Parameters, 1);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(6, 6, 6, 6);
    columns->addLayout(left, 4);
    columns->addLayout(middle, 5);
    columns->addLayout(right, 4);
}

void TServicePage::Translate() {
    Frames->Translate();
    Sender->Translate();
    RawChart->Translate();
    Data->Translate();
    Processor->Translate();
    Battery->Translate();
    Parameters->Translate();
}

} // namespace kyr5
