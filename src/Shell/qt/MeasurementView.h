#pragma once

#include <atomic>

#include <QObject>

#include "Common/LivenessToken.h"
#include "Common/Subject.h"

class QLabel;
class QTimer;

namespace kyr5 {

class T2D;
class TBeamChart;
class TConnection;
class TGlobalConfig;
class TLang;
class TMainLoop;
class TUnitConverter;

// The beam view of the connection panel: every 100 ms the chart's bubble follows the
// detector's position (colours by validity, invisible with the detector away); every ninth
// tick the coordinates label is written, in the display unit of distance deviations; a
// change of the display units rewrites it at once. Reads the device record when it draws;
// holds no position of its own.
class TMeasurementView final : public QObject, public TObserver {
    Q_OBJECT

public:
    static constexpr int kTickMs = 100;
    static constexpr int kLabelEveryTicks = 9;

    struct TUnits {
        TMainLoop* MainLoop = nullptr;
        const TUnitConverter* Converter = nullptr;
        TGlobalConfig* Config = nullptr;
    };

    TMeasurementView(TConnection& detectorConnection, T2D& detector, const TLang& lang,
                     TUnits units, TBeamChart* chart, QLabel* coordinates,
                     QObject* parent = nullptr);
    ~TMeasurementView() override;

    // The configuration changed (any thread): the label is rewritten on the main thread.
    void Notify(TObject* Subject) override;

    // One tick (the timer calls it).
    void Tick();

private:
    void WriteCoordinates(bool connected);
    void ShowCoordinates(const QString& text, const QString& style);

    TConnection& FDetectorConnection;
    T2D& FDetector;
    const TLang& FLang;
    TUnits FUnits;
    TBeamChart* FChart;
    QLabel* FCoordinates;
    QTimer* FTimer;
    int FIterator = 0;
    TLivenessToken FLiveness;
};

} // namespace kyr5
