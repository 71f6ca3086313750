#pragma once

#include <QObject>

class QLabel;
class QTimer;

namespace kyr5 {

class T2D;
class TBeamChart;
class TConnection;
class TLang;

// The beam view of the connection panel: every 100 ms the chart's bubble follows the
// detector's position (colours by validity, invisible with the detector away); every ninth
// tick the coordinates label is written. Reads the device record when it draws; holds no
// position of its own.
class TMeasurementView final : public QObject {
    Q_OBJECT

public:
    static constexpr int kTickMs = 100;
    static constexpr int kLabelEveryTicks = 9;

    TMeasurementView(TConnection& detectorConnection, T2D& detector, const TLang& lang,
                     TBeamChart* chart, QLabel* coordinates, QObject* parent = nullptr);

    // One tick (the timer calls it).
    void Tick();

private:
    void WriteCoordinates(bool connected);

    TConnection& FDetectorConnection;
    T2D& FDetector;
    const TLang& FLang;
    TBeamChart* FChart;
    QLabel* FCoordinates;
    QTimer* FTimer;
    int FIterator = 0;
};

} // namespace kyr5
