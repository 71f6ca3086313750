#pragma once

#include <atomic>
#include <functional>

#include <QElapsedTimer>
#include <QObject>

class QTimer;

namespace kyr5 {

// Coalesces redraw requests into at most one redraw per interval (25 per second by default).
// Request() may be called from any thread, for instance by an observer on a receiving
// thread; the draw runs on the GUI thread and reads the current values then. Requests made
// while a redraw is pending add nothing. Destroying the object drops a pending redraw.
class TCoalescedRedraw final : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultIntervalMs = 40;

    explicit TCoalescedRedraw(std::function<void()> draw, QObject* parent = nullptr,
                              int minIntervalMs = kDefaultIntervalMs);

    void Request();
    int DrawCount() const { return FDrawCount; }

private:
    void RunOnGuiThread();
    void Draw();

    std::function<void()> FDraw;
    std::atomic<bool> FPending{false};
    QElapsedTimer FSinceDraw;
    QTimer* FDelay;
    int FMinIntervalMs;
    int FDrawCount = 0;
};

} // namespace kyr5
