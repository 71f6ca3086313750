/*
 * Declares a drawer for the program's pictures, which are drawn in a 100 x 100 coordinate square.
 * Each instance borrows a painter and a disabled flag, and the flag chooses between two colour
 * sets in Ink, Accent and LaserRed. PaintBattery and PaintSignal are static: they draw into a
 * given rectangle instead of the 100-unit square.
 */
#pragma once

#include <QColor>
#include <QRectF>

#include "Common/qt/Icons.h"

class QPainter;

namespace kyr5 {

// Draws one picture of TIcons into a 100 x 100 square of the painter's coordinates.
class TIconPainter {
public:
    TIconPainter(QPainter& painter, bool disabled);

    void Paint(TIcons::TKind kind);

    static void PaintBattery(QPainter& painter, const QRectF& rect, int image);
    static void PaintSignal(QPainter& painter, const QRectF& rect, int image);

private:
    void Axial();
    void Straightness();
    void Squareness();
    void Live();
    void CoAxial();
    void BallBar();
    void Exit();
    void Settings();
    void Bluetooth(bool connected);
    void BeamAdjustment();
    void Search();
    void Zoom();
    void Logo();
    void Notice();
    void Chevron(bool pointsLeft);
    void Detector();
    void Laser();

    void Beam(QPointF from, QPointF to);
    void Spot(QPointF centre, qreal radius);
    QColor Ink() const { return FDisabled ? QColor(0x94, 0xa3, 0xb8) : QColor(0x33, 0x41, 0x55); }
    QColor Accent() const {
        return FDisabled ? QColor(0xcb, 0xd5, 0xe1) : QColor(0x25, 0x63, 0xeb);
    }
    QColor LaserRed() const {
        return FDisabled ? QColor(0xcb, 0xd5, 0xe1) : QColor(0xdc, 0x26, 0x26);
    }

    // Held by reference, so the painter must outlive this object, as it does for the short-lived
    // instances TIcons creates.
    QPainter& FPainter;
    bool FDisabled;
};

} // namespace kyr5
