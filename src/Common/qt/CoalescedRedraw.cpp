#include "Common/qt/CoalescedRedraw.h"

#include <QTimer>

namespace kyr5 {

TCoalescedRedraw::TCoalescedRedraw(std::function<void()> draw, QObject* parent, int minIntervalMs)
    : QObject(parent), FDraw(std::move(draw)), FDelay(new QTimer(this)),
      FMinIntervalMs(minIntervalMs) {
    FDelay->setSingleShot(true);
    connect(FDelay, &QTimer::timeout, this, &TCoalescedRedraw::Draw);
}

void TCoalescedRedraw::Request() {
    if (FPending.exchange(true)) {
        return;
    }
    // Queued to this object: dropped with it if it is gone before the event runs.
    QMetaObject::invokeMethod(this, &TCoalescedRedraw::RunOnGuiThread, Qt::QueuedConnection);
}

void TCoalescedRedraw::RunOnGuiThread() {
    const qint64 elapsed = FSinceDraw.isValid() ? FSinceDraw.elapsed() : FMinIntervalMs;
    if (elapsed >= FMinIntervalMs) {
        Draw();
    } else if (!FDelay->isActive()) {
        FDelay->start(static_cast<int>(FMinIntervalMs - elapsed));
    }
}

void TCoalescedRedraw::Draw() {
    // Cleared first: a request arriving while drawing schedules the next redraw.
    FPending.store(false);
    FSinceDraw.restart();
    ++FDrawCount;
    FDraw();
}

} // namespace kyr5
