#pragma once

#include <QIcon>
#include <QPixmap>

namespace kyr5 {

// The program's pictures, drawn with QPainter at whatever size is asked, so they stay crisp
// on any screen. No image files.
class TIcons {
public:
    enum class TKind {
        Axial,
        Straightness,
        Squareness,
        Live,
        CoAxial,
        BallBar,
        Exit,
        Settings,
        Bluetooth,
        BluetoothConnected,
        BeamAdjustment,
        Search,
        Zoom,
        Logo,
        Notice,
        PanelHide,
        PanelShow,
        Detector,
        Laser,
    };

    static QIcon Icon(TKind kind);
    static QPixmap Pixmap(TKind kind, int size, qreal devicePixelRatio = 1.0);
    // Battery pictures 0 (empty) to 3 (full) and 4 (charging).
    static QPixmap Battery(int image, QSize size, qreal devicePixelRatio = 1.0);
    // Signal pictures 0 (no bar) to 4 (four bars).
    static QPixmap Signal(int image, QSize size, qreal devicePixelRatio = 1.0);
};

} // namespace kyr5
