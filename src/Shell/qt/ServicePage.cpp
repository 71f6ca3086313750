#include "Shell/qt/ServicePage.h"

#include <QGridLayout>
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

    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addWidget(Frames, 0, 0, 2, 1);
    grid->addWidget(Sender, 2, 0);
    grid->addWidget(TestChart, 0, 1, 1, 2);
    grid->addWidget(RawChart, 1, 1);
    grid->addWidget(Data, 1, 2, 2, 1);
    auto* details = new QVBoxLayout;
    details->addWidget(Processor);
    details->addWidget(Battery);
    details->addStretch(1);
    grid->addLayout(details, 0, 3);
    grid->addWidget(Parameters, 1, 3, 2, 1);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 3);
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
