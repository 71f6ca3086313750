/*
 * Assembles the service page from its groups inside a scroll area and lays them out in three
 * columns. One test chart is shared by the raw-chart group and the data group, and the raw-chart
 * group's BeamDrawingChanged signal switches whether the data group shows its data on that chart.
 * Translate hands a language change to each of the seven groups.
 */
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
    // With a resizable widget the content follows the viewport's size, and scroll bars appear only
    // when the content needs more room than that.
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    Frames = new TServiceSendFrameView(context, content);
    Sender = new TServiceFrameSender(context, content);
    // The series are named 0 to 3 plus a not valid series; the chart itself gets no Translate call
    // here.
    TestChart = new TServiceTestChart(
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
        QStringLiteral("not valid"), content);
    TestChart->setMinimumSize(280, 200);
    TestChart->setAccessibleName(QStringLiteral("Test chart"));
    RawChart = new TServiceChartView(context, TestChart, content);
    Data = new TServiceDataView(context, TestChart, content);
    Processor = new TServiceProcessorInfoDevice1View(context, content);
    Battery = new TServiceBatteryInfoView(context, content);
    Parameters = new TServiceParametersView(context, content);
    // Connected once both groups exist; the raw-chart group decides whether the data group draws
    // on the shared chart.
    connect(RawChart, &TServiceChartView::BeamDrawingChanged, Data,
            &TServiceDataView::SetShowDataOnChart);

    // Three columns: frames; the chart with its two control groups; device details.
    auto* left = new QVBoxLayout;
    // Stretch 1 goes to the frame list, the test chart and the parameters, so extra height lands
    // there; the three columns share the width equally.
    left->addWidget(Frames, 1);
    left->addWidget(Sender);
    auto* middle = new QVBoxLayout;
    middle->addWidget(TestChart, 1);
    middle->addWidget(RawChart);
    middle->addWidget(Data);
    auto* right = new QVBoxLayout;
    right->addWidget(Processor);
    right->addWidget(Battery);
    right->addWidget(Parameters, 1);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(6, 6, 6, 6);
    columns->addLayout(left, 1);
    columns->addLayout(middle, 1);
    columns->addLayout(right, 1);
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
