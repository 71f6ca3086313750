/*
 * Builds the page that drives the detector's simulated beam source and shows the detector's beam
 * position. Each checkbox or field change writes straight into the detector's beam record, and
 * ApplySettings pushes all five field values at once. A notification from that record only
 * requests a coalesced redraw; Redraw then reads one snapshot of the record for both the chart and
 * the position label. The destructor drops the watch so no notification reaches a half-destroyed
 * view.
 */
#include "Shell/qt/ServiceDummyView.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "Common/Format.h"
#include "Common/qt/BeamChart.h"
#include "Common/qt/CoalescedRedraw.h"
#include "Device/2D.h"
#include "Shell/qt/ServiceDeviceSelector.h"

namespace kyr5 {

namespace {
constexpr double kBubbleRadius = 150;

// Editor for a radius, drift or trend value: plus or minus 100000 with three decimals, starting at
// the given value.
QDoubleSpinBox* Field(QWidget* parent, double value) {
    auto* field = new QDoubleSpinBox(parent);
    field->setRange(-100000, 100000);
    field->setDecimals(3);
    field->setValue(value);
    return field;
}
} // namespace

// The watch callback captures only the redraw helper, so a notification does nothing but call
// Request, and the drawing happens later in Redraw.
TServiceDummyView::TServiceDummyView(const TServiceContext& context, QWidget* parent)
    : QWidget(parent), EnableDummyData(new QCheckBox(this)), CircleData(new QCheckBox(this)),
      edCircleSpeed(new QSpinBox(this)), edCircleRadius(Field(this, 1.0)), edXDrift(Field(this, 0)),
      edYDrift(Field(this, 0)), edTrendSpeed(Field(this, 0)), lblPosition(new QLabel(this)),
      Chart(new TBeamChart(kBubbleRadius, this)), FContext(context), FTexts(*context.Lang),
      FRedraw(new TCoalescedRedraw([this] { Redraw(); }, this)),
      FWatch([redraw = FRedraw](TObject*) { redraw->Request(); }) {
    setObjectName(QStringLiteral("ServiceDummyView"));
    EnableDummyData->setObjectName(QStringLiteral("EnableDummyData"));
    CircleData->setObjectName(QStringLiteral("CircleData"));
    edCircleSpeed->setObjectName(QStringLiteral("edCircleSpeed"));
    edCircleRadius->setObjectName(QStringLiteral("edCircleRadius"));
    edXDrift->setObjectName(QStringLiteral("edXDrift"));
    edYDrift->setObjectName(QStringLiteral("edYDrift"));
    edTrendSpeed->setObjectName(QStringLiteral("edTrendSpeed"));
    lblPosition->setObjectName(QStringLiteral("lblDummyPosition"));
    Chart->setObjectName(QStringLiteral("DummyBeamChart"));
    Chart->setAccessibleName(QStringLiteral("Beam position"));
    // The circle speed field takes whole exponents from -6 to 6.
    edCircleSpeed->setRange(-6, 6);
    FTexts.Caption(EnableDummyData, "EnableDummyData", "Enable simulated data");
    FTexts.Caption(CircleData, "CircleData", "Circle");
    FTexts.Accessible(lblPosition, "Position", "Position");

    auto* form = new QFormLayout;
    form->addRow(EnableDummyData);
    form->addRow(CircleData);
    // Each row pairs a field with its text key and English fallback; the same key captions the
    // label and names the field for accessibility.
    const struct {
        QWidget* Field;
        const char* Key;
        const char* English;
    } rows[] = {{edCircleSpeed, "CircleSpeed", "Circle speed (exponent)"},
                {edCircleRadius, "CircleRadius", "Circle radius [µm]"},
                {edXDrift, "XDrift", "X drift [µm]"},
                {edYDrift, "YDrift", "Y drift [µm]"},
                {edTrendSpeed, "TrendSpeed", "Trend speed"}};
    for (const auto& row : rows) {
        auto* caption = new QLabel(this);
        FTexts.Caption(caption, row.Key, row.English);
        FTexts.Accessible(row.Field, row.Key, row.English);
        form->addRow(caption, row.Field);
    }
    form->addRow(lblPosition);
    auto* layout = new QGridLayout(this);
    layout->addLayout(form, 0, 0, Qt::AlignTop);
    layout->addWidget(Chart, 0, 1);
    layout->setColumnStretch(1, 1);

    // Every handler works on the detector, whichever device the selector has chosen; the lambdas
    // hold this reference, so they rely on the detector outliving this view.
    T2D& detector = context.Selector->Detector();
    connect(EnableDummyData, &QCheckBox::toggled, this, [this, &detector](bool on) {
        // Settings are pushed before the simulation is switched, so a newly enabled source starts
        // with the values on screen.
        ApplySettings();
        detector.FXYData.setDebugDataState(on);
    });
    connect(CircleData, &QCheckBox::toggled, this,
            [&detector](bool on) { detector.FXYData.SetCircleMode(on); });
    connect(edCircleSpeed, &QSpinBox::valueChanged, this, &TServiceDummyView::ApplySettings);
    for (QDoubleSpinBox* field : {edCircleRadius, edXDrift, edYDrift, edTrendSpeed}) {
        connect(field, &QDoubleSpinBox::valueChanged, this, &TServiceDummyView::ApplySettings);
    }
    // Only the detector's beam record is watched; the first Redraw fills chart and label before
    // any notification arrives.
    FWatch.Watch({&detector.FXYData});
    Redraw();
}

TServiceDummyView::~TServiceDummyView() {
    FWatch.Watch({});
}

void TServiceDummyView::ApplySettings() {
    TXYData& beam = FContext.Selector->Detector().FXYData;
    beam.SetCircleSpeed(edCircleSpeed->value());
    beam.SetCircleRadius(edCircleRadius->value());
    beam.SetTrend(edXDrift->value(), edYDrift->value());
    beam.SetTrendSpeed(edTrendSpeed->value());
}

void TServiceDummyView::Redraw() {
    // A hidden page skips the work; chart and label keep their last values until a redraw comes
    // while the page is shown.
    if (!isVisible()) {
        return;
    }
    const TXYDataValues beam = FContext.Selector->Detector().FXYData.Snapshot();
    Chart->SetBeam(beam.FX, beam.FY,
                   beam.IsValid() ? TBeamChart::TLook::Valid : TBeamChart::TLook::NotValid);
    lblPosition->setText(QString::fromStdString(Format("X: %.1f     Y: %.1f", beam.FX, beam.FY)));
}

} // namespace kyr5
