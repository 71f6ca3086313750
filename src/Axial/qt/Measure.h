#pragma once

#include <memory>

#include <QWidget>

#include "Axial/LiveMeasure.h"
#include "Common/qt/FontLabelScaler.h"

class QLabel;
class QPushButton;
class QSlider;

namespace kyr5 {

class TCoalescedRedraw;

// The live page: the beam position with a zero button per axis, the live circle centre,
// the bound track bar and the centre-relative mode. The logic is TLiveMeasure's; the page
// draws its screen, at most 25 times per second.
class TMeasure final : public QWidget {
    Q_OBJECT

public:
    // context.Changed is the page's own.
    TMeasure(TLiveMeasure::TContext context, QWidget* parent = nullptr);
    ~TMeasure() override;

    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    QPushButton* StartCircleMeasurmentButton = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* BoundValueViewButton = nullptr;
    QPushButton* CircleRelatedPosSpeedButton1 = nullptr;
    QLabel* CircleCenterResult = nullptr;
    QLabel* FrezzedPos = nullptr;
    // Why no position comes (beam or detector lost); empty while they come.
    QLabel* lblState = nullptr;

    TLiveMeasure& Live() { return *FLive; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Build();
    void Draw();
    void FitReadout();

    TFontLabelScaler FFontLabelScaler;
    TCoalescedRedraw* FRedraw = nullptr;
    // Destroyed first: unregisters from the detector before the widgets go.
    std::unique_ptr<TLiveMeasure> FLive;
};

} // namespace kyr5
