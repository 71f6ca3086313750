/*
 * Shows the detector's beam position in a free-standing, always-on-top window: a bubble on a chart
 * crossed by two dashed lines, with the coordinates in a large label below. TAdjustmentView
 * registers with the detector's XY record and turns each notification into a redraw request.
 * TCoalescedRedraw later calls Redraw, which reads one snapshot of the record and updates both the
 * bubble and the label. Until the first redraw, the label shows the translated request to connect
 * the detector.
 */
#include "Shell/qt/AdjustmentForm.h"

#include <QLabel>
#include <QLineSeries>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QValueAxis>

#include "Common/Format.h"
#include "Common/qt/BeamChart.h"
#include "Common/qt/CoalescedRedraw.h"
#include "Device/2D.h"
#include "Lang/Lang.h"
#include "Lang/qt/QtTranslatable.h"

namespace kyr5 {

TAdjustmentView::TAdjustmentView(TAdjustmentForm* Parent, T2D& detector)
    : FParent(Parent), FDetector(detector) {
    FDetector.FXYData.AddObserver(this);
}

TAdjustmentView::~TAdjustmentView() {
    FDetector.FXYData.RemoveObserver(this);
}

void TAdjustmentView::Notify(TObject*) {
    FParent->RequestRedraw();
}

TAdjustmentForm::TAdjustmentForm(T2D& detector, const TLang& lang, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), FDetector(detector),
      AdjustmentChartAlwaysOnView(new TBeamChart(kBubbleRadius, this)), XYData(new QLabel(this)),
      FRedraw(new TCoalescedRedraw([this] { Redraw(); }, this)) {
    setObjectName(QStringLiteral("AdjustmentForm"));
    setWindowTitle(QString());
    resize(520, 580);
    auto* layout = new QVBoxLayout(this);
    AdjustmentChartAlwaysOnView->setObjectName(QStringLiteral("AdjustmentChartAlwaysOnView"));
    XYData->setObjectName(QStringLiteral("XYData"));
    XYData->setAlignment(Qt::AlignCenter);
    QFont font = XYData->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    XYData->setFont(font);
    layout->addWidget(AdjustmentChartAlwaysOnView, 1);
    layout->addWidget(XYData);

    // The two colour lines: a cross through the centre of the detector.
    QChart* chart = AdjustmentChartAlwaysOnView->chart();
    chart->setTitle(QString());
    const auto axes = chart->axes();
    for (int i = 0; i < 2; ++i) {
        auto* line = new QLineSeries(chart);
        line->setObjectName(i == 0 ? QStringLiteral("ColorLineX") : QStringLiteral("ColorLineY"));
        line->setPen(QPen(QColor(0x25, 0x63, 0xeb), 1, Qt::DashLine));
        const double limit = TBeamChart::kAxisLimit;
        line->append(i == 0 ? QPointF(-limit, 0) : QPointF(0, -limit));
        line->append(i == 0 ? QPointF(limit, 0) : QPointF(0, limit));
        chart->addSeries(line);
        // Attached to the chart's existing axes, so the cross uses the same scale as the bubble
        // and stays centred on 0,0.
        for (QAbstractAxis* axis : axes) {
            line->attachAxis(axis);
        }
    }
    AdjustmentChartAlwaysOnView->SetBeam(0, 0, TBeamChart::TLook::NotValid);

    Translate(lang);
    // Created last, after the widgets and the first text exist, so no notification can request a
    // redraw of a half-built form.
    FView = std::make_unique<TAdjustmentView>(this, FDetector);
}

void TAdjustmentForm::Translate(const TLang& lang) {
    TQtTranslatable::Translate(lang, this);
    // Until the first position is drawn the readout asks for the detector.
    if (!FDrawn) {
        XYData->setText(QString::fromStdString(
            lang.GetString("NotificationDescription", "Please connect the detector")));
    }
}

TAdjustmentForm::~TAdjustmentForm() {
    // Unregisters the observer before the widgets are destroyed, so a late notification never
    // reaches a form that is being torn down.
    FView.reset();
}

void TAdjustmentForm::RequestRedraw() {
    FRedraw->Request();
}

void TAdjustmentForm::Redraw() {
    // One snapshot, so X, Y and validity all come from the same moment; for example, an X of 12.34
    // is shown as "X: 12.3".
    const TXYDataValues beam = FDetector.FXYData.Snapshot();
    AdjustmentChartAlwaysOnView->SetBeam(
        beam.FX, beam.FY, beam.IsValid() ? TBeamChart::TLook::Valid : TBeamChart::TLook::NotValid);
    XYData->setText(QString::fromStdString(Format("X: %0.1f Y: %0.1f", beam.FX, beam.FY)));
    FDrawn = true;
}

void TAdjustmentForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // As wide as the chart is high.
    const QMargins margins = layout()->contentsMargins();
    // For example, a chart 480 high with margins of 9 on each side gives a width of 498; comparing
    // with the current width keeps the resize from looping.
    const int target = AdjustmentChartAlwaysOnView->height() + margins.left() + margins.right();
    if (AdjustmentChartAlwaysOnView->height() > 0 && width() != target && !isFullScreen()) {
        resize(target, height());
    }
}

} // namespace kyr5
