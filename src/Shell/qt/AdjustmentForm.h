#pragma once

#include <memory>

#include <QWidget>

#include "Common/Subject.h"

class QLabel;

namespace kyr5 {

class T2D;
class TAdjustmentForm;
class TBeamChart;
class TCoalescedRedraw;
class TLang;

// Watches the detector's beam position for the adjustment window. Notified on the
// receiving thread, it only asks for a redraw; the redraw runs on the main thread at most
// 25 times a second and reads the record then.
class TAdjustmentView final : public TObserver {
public:
    TAdjustmentView(TAdjustmentForm* Parent, T2D& detector);
    ~TAdjustmentView() override;

    void Notify(TObject* Sender) override;

private:
    TAdjustmentForm* FParent;
    T2D& FDetector;
};

// A free-standing beam-position display used while aligning laser and detector: a bubble
// on a cross, and the coordinates below.
class TAdjustmentForm final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kBubbleRadius = 300;

    TAdjustmentForm(T2D& detector, const TLang& lang, QWidget* parent = nullptr);
    ~TAdjustmentForm() override;

    // Called by the view from any thread.
    void RequestRedraw();
    // Re-applies the language.
    void Translate(const TLang& lang);
    TBeamChart* Chart() const { return AdjustmentChartAlwaysOnView; }
    QLabel* Label() const { return XYData; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();

    T2D& FDetector;
    TBeamChart* AdjustmentChartAlwaysOnView;
    QLabel* XYData;
    TCoalescedRedraw* FRedraw;
    std::unique_ptr<TAdjustmentView> FView; // last: unregistered first
    bool FDrawn = false;
};

} // namespace kyr5
