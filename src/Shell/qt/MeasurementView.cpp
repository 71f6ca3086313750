/*
 * Keeps the connection panel's beam chart and coordinates label in step with the detector. A
 * QTimer calls Tick every kTickMs. Each tick either moves the chart's bubble to a snapshot of the
 * detector's XY data, drawn by validity, or leaves it in place with the disconnected look. Every
 * kLabelEveryTicks-th tick, WriteCoordinates rewrites the label. As an observer of the global
 * configuration, Notify posts a rewrite to the main loop through a liveness guard, and the
 * destructor revokes that guard before detaching.
 */
#include "Shell/qt/MeasurementView.h"

#include <QLabel>
#include <QTimer>

#include "Common/Format.h"
#include "Common/MainLoop.h"
#include "Common/qt/BeamChart.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/ConverterUnit.h"
#include "Device/2D.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"

namespace kyr5 {

namespace {
const QString kAlertStyle = QStringLiteral("color: #b91c1c;");
} // namespace

TMeasurementView::TMeasurementView(TConnection& detectorConnection, T2D& detector,
                                   const TLang& lang, TUnits units, TBeamChart* chart,
                                   QLabel* coordinates, QObject* parent)
    : QObject(parent), FDetectorConnection(detectorConnection), FDetector(detector), FLang(lang),
      FUnits(units), FChart(chart), FCoordinates(coordinates), FTimer(new QTimer(this)) {
    connect(FTimer, &QTimer::timeout, this, &TMeasurementView::Tick);
    FTimer->start(kTickMs);
    FUnits.Config->AddObserver(this);
    // The first tick runs at once with FIterator 0 (0 % 9 == 0), so the chart and the label are
    // filled before the first timeout.
    Tick();
}

TMeasurementView::~TMeasurementView() {
    // Revoking comes before detaching, so rewrites already posted through FLiveness.Guard are cut
    // off while this object is going away.
    FLiveness.Revoke();
    FUnits.Config->RemoveObserver(this);
}

void TMeasurementView::Notify(TObject*) {
    // Connection state is read again inside the posted call rather than taken from the last tick.
    FUnits.MainLoop->Post(
        FLiveness.Guard([this] { WriteCoordinates(FDetectorConnection.CheckConnection()); }));
}

void TMeasurementView::Tick() {
    const bool connected = FDetectorConnection.CheckConnection();
    if (connected) {
        // Snapshot returns the record by value, so X, Y and validity all come from one reading.
        const TXYDataValues beam = FDetector.FXYData.Snapshot();
        FChart->SetBeam(beam.FX, beam.FY,
                        beam.IsValid() ? TBeamChart::TLook::Valid : TBeamChart::TLook::NotValid);
        // Numbers appear on the chart only in full-screen; the normal chart keeps the bare "X: Y:"
        // caption.
        FChart->SetAnnotation(FChart->IsFullScreen()
                                  ? QString::fromStdString(Format("X: %.1f µm", beam.FX) + "\n" +
                                                           Format("Y: %.1f µm", beam.FY))
                                  : QStringLiteral("X: Y:"));
    } else {
        // With no connection, the bubble stays where it is and only its look changes.
        const QPointF at = FChart->BubblePosition();
        FChart->SetBeam(at.x(), at.y(), TBeamChart::TLook::Disconnected);
        FChart->SetAnnotation(QStringLiteral("X: Y:"));
    }
    // With 100 ms ticks and kLabelEveryTicks 9, the label is rewritten at ticks 0, 9, 18 and so
    // on, about every 900 ms.
    if (FIterator % kLabelEveryTicks == 0) {
        WriteCoordinates(connected);
    }
    ++FIterator;
}

void TMeasurementView::WriteCoordinates(bool connected) {
    if (!connected) {
        ShowCoordinates(QString::fromStdString(
                            FLang.GetString("DetectorIsNotConnected", "Detector is not connected")),
                        kAlertStyle);
        return;
    }
    const TXYDataValues beam = FDetector.FXYData.Snapshot();
    if (beam.IsValid()) {
        // The unit is read at each write, so a new display unit shows at the next write or through
        // Notify.
        const TUnit unit = FUnits.Config->DistanceDeviationDisplayUnit();
        ShowCoordinates(QString::fromStdString(
                            "X: " + FUnits.Converter->DistanceAndUnitToStr(unit, beam.FX) +
                            "     Y: " + FUnits.Converter->DistanceAndUnitToStr(unit, beam.FY)),
                        QString());
    } else {
        // Connected but invalid reading: placeholders are shown in the alert colour, while a valid
        // reading passes an empty style that clears it.
        ShowCoordinates(QStringLiteral("X: --     Y: --"), kAlertStyle);
    }
}

// The label's accessible name says what it is ("Coordinates"); its description carries the
// values, so a screen reader reads the position too.
void TMeasurementView::ShowCoordinates(const QString& text, const QString& style) {
    FCoordinates->setText(text);
    FCoordinates->setAccessibleDescription(text);
    FCoordinates->setStyleSheet(style);
}

} // namespace kyr5
