#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kyr5 {

// Shows a chart alone in a maximised frameless window and puts it back: Content leaves the
// layout of Host (which holds only it) for the window and returns there on Leave, on Esc or
// when the window is closed. Destroying the helper while full screen returns the content to
// its host first, so the host still owns (and later frees) it.
class TChartFullScreen final : public QObject {
    Q_OBJECT

public:
    TChartFullScreen(QWidget& Host, QWidget& Content);
    ~TChartFullScreen() override;
    TChartFullScreen(const TChartFullScreen&) = delete;
    TChartFullScreen& operator=(const TChartFullScreen&) = delete;

    void Toggle();
    void Enter();
    void Leave();
    bool IsActive() const { return FWindow != nullptr; }
    // The full-screen window while active, else null.
    QWidget* Window() const { return FWindow; }

signals:
    void Changed(bool Active);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ReturnContent();

    QWidget& FHost;
    QPointer<QWidget> FContent;
    QWidget* FWindow = nullptr;
};

} // namespace kyr5
