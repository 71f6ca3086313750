#pragma once

#include <functional>
#include <vector>

#include <QFrame>

class QLabel;
class QTimer;
class QToolButton;

namespace kyr5 {

// The first page: one large button per measurement, and exit, settings, Bluetooth and
// beam-adjustment buttons. It decides nothing itself: every button goes to a handler the
// main window gives.
class TMethodChoiceFrame final : public QFrame {
    Q_OBJECT

public:
    struct THandlers {
        std::function<void()> Axial, Straightness, Squareness, CoAxial, Live, Circular;
        std::function<void()> Exit, Settings, Bluetooth, BeamAdjustment;
        // Whether the detector connection is up (the Bluetooth button's picture).
        std::function<bool()> IsDetectorConnected;
        // Translates this frame (on creation and whenever it is entered).
        std::function<void(QWidget*)> Translate;
    };

    TMethodChoiceFrame(QWidget* parent, THandlers handlers);

    void Init();
    void arrangeButtons();
    QWidget* MethodPanel() const { return FMethodPanel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int iconKind,
                            const std::function<void()>& handler);
    void BuildBottomRow();
    // The button sizes follow the frame's height: compact on a low screen, larger on a big one.
    double Scale() const;
    void ApplyScale();
    void UpdateBluetoothPicture();

    THandlers FHandlers;
    QWidget* FMethodPanel;
    QToolButton* btnAxial;
    QToolButton* btnStraightness;
    QToolButton* btnSquareness;
    QToolButton* live_measure_btn;
    QToolButton* CircularButton;
    QToolButton* btnBallBar;
    QToolButton* BluetoothConnect = nullptr;
    std::vector<QToolButton*> FBottomRow;
    QTimer* ConnectionCheckTimer;
    bool FBluetoothShowsConnected = false;
};

} // namespace kyr5
