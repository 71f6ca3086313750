/*
 * Runs the warm-up drift check of the live page. A TDriftMonitor reads the detector's XY data on
 * the context's clock, and this page feeds it settings from three spin boxes and draws its status.
 * The constructor orders its steps for this: Build creates the spin boxes, the monitor is made
 * with default settings, and Restart then loads the spin box values into it. A one-second timer
 * calls Draw, which plots the monitor's trace as the change from its first sample and colours the
 * state text by whether the window is filled and the rate is stable. Distances stay in micrometres
 * and are converted to the display unit only for showing.
 */
#include "Axial/qt/WarmUpPage.h"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QChartView>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include "Common/Format.h"
#include "Common/MainLoop.h"
#include "Common/qt/QtText.h"
#include "Converter/UnitConverterBase.h"
#include "Device/2D.h"
#include "Lang/Lang.h"

namespace kyr5 {

namespace {

constexpr double kMsPerMin = 60000.0;
constexpr int kRedrawMs = 1000; // the check takes a new averaged position once a second
constexpr std::size_t kChartPoints = 900;

QLabel* Caption(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TWarmUpPage::TWarmUpPage(const TLiveMeasure::TContext& context, QWidget* parent)
    : QWidget(parent), FContext(context) {
    setObjectName(QStringLiteral("WarmUpPage"));
    Build();
    // A clock supplied in the context takes precedence over the main loop's clock.
    TClock& clock = FContext.Clock != nullptr ? *FContext.Clock : FContext.MainLoop->Clock();
    // Created with default settings, which Restart replaces at once with the spin box values.
    FMonitor = std::make_unique<TDriftMonitor>(FContext.Detector->FXYData, clock, TDriftSettings{});
    Restart();
    FTimer = new QTimer(this);
    connect(FTimer, &QTimer::timeout, this, &TWarmUpPage::Draw);
    FTimer->start(kRedrawMs);
    Draw();
}

// The monitor unregisters from the detector before the widgets go.
TWarmUpPage::~TWarmUpPage() {
    FMonitor.reset();
}

QString TWarmUpPage::Tr(const char* key, const char* english) const {
    // Without a language object the English text is used as is.
    return FContext.Lang != nullptr ? ToQ(FContext.Lang->GetString(key, english))
                                    : QString::fromUtf8(english);
}

// A drift rate in the display unit, fine enough to tell rates around 1 um/min apart
// whatever the unit (0,00120 mm, 0,05 mil).
QString TWarmUpPage::Rate(double umPerMin) const {
    const TUnit unit = Unit();
    const double value = FContext.Converter->ConvertDistance(unit, umPerMin);
    // Micrometres and mils get two decimals and every other unit five, so a rate of 2.5 um/min
    // shown in micrometres reads 2.50.
    const bool fine = unit == TUnit::_um || unit == TUnit::_mils;
    return ToQ(Format(fine ? "%.2f" : "%.5f", value));
}

TUnit TWarmUpPage::Unit() const {
    // Falls back to micrometres when the context gives no display-unit callback.
    return FContext.DisplayUnit ? FContext.DisplayUnit() : TUnit::_um;
}

void TWarmUpPage::Build() {
    const QString unit = ToQ(FContext.Converter->UnitToStr(Unit()));
    lblDriftState = Caption("lblDriftState", this);
    lblDriftState->setAccessibleName(Tr("DriftState", "Warm-up state"));
    QFont large = lblDriftState->font();
    large.setPointSize(large.pointSize() + 10);
    large.setBold(true);
    lblDriftState->setFont(large);
    lblDriftRate = Caption("lblDriftRate", this);
    lblDriftRate->setAccessibleName(Tr("DriftRate", "Drift rate"));
    QFont rate = lblDriftRate->font();
    rate.setPointSize(rate.pointSize() + 4);
    lblDriftRate->setFont(rate);

    edtDriftWindow = new QSpinBox(this);
    edtDriftWindow->setObjectName(QStringLiteral("edtDriftWindow"));
    edtDriftWindow->setAccessibleName(Tr("DriftWindow", "Window"));
    edtDriftWindow->setRange(1, 30);
    edtDriftWindow->setValue(2);
    edtDriftWindow->setSuffix(QStringLiteral(" min"));
    edtDriftThreshold = new QDoubleSpinBox(this);
    edtDriftThreshold->setObjectName(QStringLiteral("edtDriftThreshold"));
    edtDriftThreshold->setAccessibleName(Tr("DriftThreshold", "Stable below"));
    edtDriftThreshold->setDecimals(4);
    // The threshold is held in the display unit: its range is 0.01 to 1000 um/min and its default
    // 1 um/min, each converted when the page is built.
    edtDriftThreshold->setRange(FContext.Converter->ConvertDistance(Unit(), 0.01),
                                FContext.Converter->ConvertDistance(Unit(), 1000));
    edtDriftThreshold->setValue(FContext.Converter->ConvertDistance(Unit(), 1.0));
    edtDriftThreshold->setSuffix(QStringLiteral(" ") + unit + QStringLiteral("/min"));
    edtDriftHold = new QDoubleSpinBox(this);
    edtDriftHold->setObjectName(QStringLiteral("edtDriftHold"));
    edtDriftHold->setAccessibleName(Tr("DriftHold", "for"));
    edtDriftHold->setDecimals(1);
    edtDriftHold->setRange(0, 60);
    edtDriftHold->setValue(2);
    edtDriftHold->setSuffix(QStringLiteral(" min"));
    btnDriftRestart = new QPushButton(Tr("DriftRestart", "Restart"), this);
    btnDriftRestart->setObjectName(QStringLiteral("btnDriftRestart"));
    btnDriftRestart->setAccessibleName(Tr("DriftRestart", "Restart"));
    for (QWidget* edit :
         {static_cast<QWidget*>(edtDriftWindow), static_cast<QWidget*>(edtDriftThreshold),
          static_cast<QWidget*>(edtDriftHold)}) {
        edit->setToolTip(Tr("DriftSettingsHint", "A change starts the check over."));
    }
    // These connections come after the initial values are set, so building the page does not call
    // Restart before FMonitor exists.
    connect(edtDriftWindow, &QSpinBox::valueChanged, this, &TWarmUpPage::Restart);
    connect(edtDriftThreshold, &QDoubleSpinBox::valueChanged, this, &TWarmUpPage::Restart);
    connect(edtDriftHold, &QDoubleSpinBox::valueChanged, this, &TWarmUpPage::Restart);
    connect(btnDriftRestart, &QPushButton::clicked, this, &TWarmUpPage::Restart);
    BuildChart();

    auto* settings = new QHBoxLayout;
    // Each label becomes the buddy of its edit, so its mnemonic focuses that edit, and the label's
    // translated text also serves as its accessible name.
    const auto add = [&](const char* name, const char* key, const char* english, QWidget* edit) {
        QLabel* label = Caption(name, this);
        label->setText(Tr(key, english));
        label->setAccessibleName(label->text());
        label->setBuddy(edit);
        settings->addWidget(label);
        settings->addWidget(edit);
    };
    add("lblDriftWindow", "DriftWindow", "Window", edtDriftWindow);
    add("lblDriftThreshold", "DriftThreshold", "Stable below", edtDriftThreshold);
    add("lblDriftHold", "DriftHold", "for", edtDriftHold);
    settings->addWidget(btnDriftRestart);
    settings->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDriftState);
    layout->addWidget(lblDriftRate);
    layout->addLayout(settings);
    layout->addWidget(chtDrift, 1);
}

void TWarmUpPage::BuildChart() {
    const QString unit = ToQ(FContext.Converter->UnitToStr(Unit()));
    auto* chart = new QChart;
    chart->setTitle(Tr("DriftChartTitle", "Beam position since the check started"));
    FSeriesX = new QLineSeries(chart);
    FSeriesX->setName(QStringLiteral("X"));
    FSeriesX->setColor(Qt::red);
    FSeriesY = new QLineSeries(chart);
    FSeriesY->setName(QStringLiteral("Y"));
    FSeriesY->setColor(Qt::blue);
    chart->addSeries(FSeriesX);
    chart->addSeries(FSeriesY);
    FAxisTime = new QValueAxis(chart);
    FAxisTime->setTitleText(Tr("DriftTimeAxis", "Time") + QStringLiteral(" [min]"));
    FAxisTime->setLabelFormat(QStringLiteral("%.1f"));
    FAxisPosition = new QValueAxis(chart);
    FAxisPosition->setTitleText(Tr("DriftPositionAxis", "Change of position") +
                                QStringLiteral(" [") + unit + QStringLiteral("]"));
    chart->addAxis(FAxisTime, Qt::AlignBottom);
    chart->addAxis(FAxisPosition, Qt::AlignLeft);
    for (QLineSeries* series : {FSeriesX, FSeriesY}) {
        series->attachAxis(FAxisTime);
        series->attachAxis(FAxisPosition);
    }
    chtDrift = new QChartView(chart, this);
    chtDrift->setObjectName(QStringLiteral("chtDrift"));
    chtDrift->setAccessibleName(chart->title());
    chtDrift->setRenderHint(QPainter::Antialiasing);
    chtDrift->setMinimumHeight(200);
}

void TWarmUpPage::Restart() {
    TDriftSettings settings;
    // Minutes become milliseconds: a window of 2 gives 120000 ms. The hold keeps tenths of a
    // minute, so 2.5 min rounds to 150000 ms.
    settings.WindowMs = static_cast<std::uint64_t>(edtDriftWindow->value()) * 60000u;
    settings.ThresholdUmPerMin =
        FContext.Converter->ConvertDistanceToMainUnit(Unit(), edtDriftThreshold->value());
    settings.HoldMs = static_cast<std::uint64_t>(std::llround(edtDriftHold->value() * kMsPerMin));
    FMonitor->Restart(settings);
    Draw();
}

void TWarmUpPage::Draw() {
    // Guards the time after the destructor's reset, when FMonitor is empty.
    if (!FMonitor) {
        return;
    }
    const TUnit unit = Unit();
    const TUnitConverterBase& converter = *FContext.Converter;
    const TDriftStatus status = FMonitor->Status();
    const auto trace = FMonitor->Trace(kChartPoints);
    QList<QPointF> xs, ys;
    // low and high start at 0, so the position axis always includes zero change.
    double low = 0, high = 0;
    for (const TDriftCheck::TSample& s : trace) {
        // T is in milliseconds, so a sample at 90000 plots at 1.5 min.
        const double minutes = static_cast<double>(s.T) / kMsPerMin;
        // Positions are plotted relative to the first sample of the trace, so the chart shows
        // drift rather than absolute position.
        const double x = converter.ConvertDistance(unit, s.X - trace.front().X);
        const double y = converter.ConvertDistance(unit, s.Y - trace.front().Y);
        xs.append({minutes, x});
        ys.append({minutes, y});
        low = std::min({low, x, y});
        high = std::max({high, x, y});
    }
    // replace swaps in the whole series at once instead of appending point by point.
    FSeriesX->replace(xs);
    FSeriesY->replace(ys);
    // The time axis runs from the first sample to at least 1 minute, and from 0 to 1 when the
    // trace is empty.
    const double end = trace.empty() ? 1.0 : std::max(1.0, xs.back().x());
    FAxisTime->setRange(trace.empty() ? 0.0 : xs.front().x(), end);
    // The margin is 10% of the spread but at least 0.5 um: a 4 um spread gets 0.5 um, and a 10 um
    // spread gets 1 um.
    const double margin = std::max((high - low) * 0.1, converter.ConvertDistance(unit, 0.5));
    FAxisPosition->setRange(low - margin, high + margin);

    const QString perMinute = QStringLiteral(" ") + ToQ(converter.UnitToStr(unit)) + "/min";
    lblDriftRate->setText(Tr("DriftRate", "Drift rate") + QStringLiteral(": ") +
                          Rate(status.RateUmPerMin) + perMinute + QStringLiteral("   (X ") +
                          Rate(status.RateXUmPerMin) + perMinute + QStringLiteral(", Y ") +
                          Rate(status.RateYUmPerMin) + perMinute + QStringLiteral(")"));
    QString state;
    QString colour;
    // There are three states. Stable shows in green, with the time it took when the monitor gives
    // one, so 330000 ms reads 5.5 min. Settling shows in amber once the window is full. Otherwise
    // the text is grey while the first window fills.
    if (status.Stable) {
        state = Tr("DriftStable", "Stable");
        if (status.StableAfterMs) {
            state += QStringLiteral(" (") + Tr("DriftStableAfter", "after") + QStringLiteral(" ") +
                     ToQ(Format("%.1f", static_cast<double>(*status.StableAfterMs) / kMsPerMin)) +
                     QStringLiteral(" min)");
        }
        colour = QStringLiteral("#2e7d32");
    } else if (status.WindowFilled) {
        state = Tr("DriftSettling", "Settling: wait before measuring");
        colour = QStringLiteral("#b26a00");
    } else {
        state = Tr("DriftFillingWindow", "Watching the beam: the first window is not complete yet");
        colour = QStringLiteral("#455a64");
    }
    lblDriftState->setText(state);
    lblDriftState->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
}

} // namespace kyr5
