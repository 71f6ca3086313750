#pragma once

#include <functional>

#include <QFrame>

class QTimer;
class QToolButton;

namespace kyr5 {

// The fast-settings panel at the left edge of the main window: only its last 30 pixels show
// until the mouse enters it; then it slides out (10 pixels per tick of a 1 ms timer) and
// back when the mouse leaves. It holds the Bluetooth button (the settings window's search
// mode) and the beam-adjustment button.
class TFastSettingsPanel final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kPanelWidth = 250;
    static constexpr int kVisiblePart = 30;
    static constexpr int kShownRight = 250;
    static constexpr int kBottomGap = 170;
    static constexpr int kStep = 10;

    TFastSettingsPanel(QWidget* parent, std::function<bool()> isDetectorConnected);

    QToolButton* BluetoothButton() const { return FBluetooth; }
    QToolButton* AdjustmentButton() const { return FAdjustment; }
    // Keeps the panel kBottomGap pixels above the bottom of its parent.
    void KeepInPlace();
    int TargetLeft() const { return FTarget; }
    // One tick of the slide timer.
    void SlideStep();
    bool IsSliding() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SlideTo(int left);

    std::function<bool()> FIsDetectorConnected;
    QToolButton* FBluetooth;
    QToolButton* FAdjustment;
    QTimer* FFastSettingsTimer;
    int FTarget;
};

} // namespace kyr5
