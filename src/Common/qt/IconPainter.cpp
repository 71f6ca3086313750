/*
 * Draws the program's vector icons with QPainter. Paint dispatches on the icon kind to one drawing
 * method and saves and restores the painter around it. The drawing methods lay out their shapes in
 * a 100 by 100 box and share the Beam and Spot helpers and the Ink, Accent and LaserRed colours.
 * The disabled flag changes a few colours: the spot core, the exit stroke and the connected
 * Bluetooth fill. PaintBattery and PaintSignal take their own painter and rectangle and scale
 * their shapes to that rectangle.
 */
#include "Common/qt/IconPainter.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace kyr5 {

namespace {

QPen Stroke(const QColor& colour, qreal width) {
    // Round caps and joins keep the thick strokes from ending in square corners.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

TIconPainter::TIconPainter(QPainter& painter, bool disabled)
    : FPainter(painter), FDisabled(disabled) {}

void TIconPainter::Paint(TIcons::TKind kind) {
    using K = TIcons::TKind;
    // The painter is saved here and restored after the switch, so the pen and brush each method
    // sets never reach the caller's painter.
    FPainter.save();
    switch (kind) {
    case K::Axial:
        Axial();
        break;
    case K::Straightness:
        Straightness();
        break;
    case K::Squareness:
        Squareness();
        break;
    case K::Live:
        Live();
        break;
    case K::CoAxial:
        CoAxial();
        break;
    case K::BallBar:
        BallBar();
        break;
    case K::Exit:
        Exit();
        break;
    case K::Settings:
        Settings();
        break;
    case K::Bluetooth:
        Bluetooth(false);
        break;
    case K::BluetoothConnected:
        Bluetooth(true);
        break;
    case K::BeamAdjustment:
        BeamAdjustment();
        break;
    case K::Search:
        Search();
        break;
    case K::Zoom:
        Zoom();
        break;
    case K::Logo:
        Logo();
        break;
    case K::Notice:
        Notice();
        break;
    case K::PanelHide:
        // PanelHide draws a chevron pointing left and PanelShow one pointing right.
        Chevron(true);
        break;
    case K::PanelShow:
        Chevron(false);
        break;
    case K::Detector:
        Detector();
        break;
    case K::Laser:
        Laser();
        break;
    }
    FPainter.restore();
}

void TIconPainter::Beam(QPointF from, QPointF to) {
    FPainter.setPen(Stroke(LaserRed(), 4));
    FPainter.drawLine(from, to);
}

void TIconPainter::Spot(QPointF centre, qreal radius) {
    // The spot core is pale yellow, or grey when disabled. It turns laser red at 45 % of the
    // radius and fades to fully transparent at the rim, so the spot reads as a glow.
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, FDisabled ? QColor(0xe2, 0xe8, 0xf0) : QColor(0xfe, 0xf0, 0x8a));
    glow.setColorAt(0.45, LaserRed());
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrush(glow);
    FPainter.drawEllipse(centre, radius, radius);
}

void TIconPainter::Axial() {
    // Spindle nose with the laser unit, its beam on the detector below.
    FPainter.setPen(Stroke(Ink(), 4));
    FPainter.setBrush(QColor(0xe2, 0xe8, 0xf0));
    FPainter.drawRoundedRect(QRectF(30, 6, 40, 22), 4, 4);
    FPainter.drawRect(QRectF(40, 28, 20, 18));
    Beam(QPointF(50, 46), QPointF(50, 78));
    FPainter.setPen(Stroke(Ink(), 4));
    FPainter.setBrush(QColor(0xf8, 0xfa, 0xfc));
    FPainter.drawRoundedRect(QRectF(22, 78, 56, 14), 3, 3);
    FPainter.setBrush(Qt::NoBrush);
    FPainter.setPen(Stroke(Accent(), 4));
    // Qt angles are in sixteenths of a degree; this arc runs from 200° to 340° under the spindle
    // body, and the next stroke starts near its right end.
    FPainter.drawArc(QRectF(14, 20, 72, 22), 200 * 16, 140 * 16);
    FPainter.drawLine(QPointF(82, 37), QPointF(88, 30));
    // The spot is drawn last, so it lies over the beam's end on the detector.
    Spot(QPointF(50, 80), 7);
}

void TIconPainter::Straightness() {
    FPainter.setPen(Stroke(Ink(), 4));
    FPainter.drawLine(QPointF(8, 84), QPointF(92, 84));
    FPainter.setPen(Stroke(Accent(), 4));
    // Two cubic segments give a wavy profile from (10,52) to (90,46) around the straight reference
    // line drawn after it.
    QPainterPath profile(QPointF(10, 52));
    profile.cubicTo(QPointF(30, 36), QPointF(42, 66), QPointF(58, 50));
    profile.cubicTo(QPointF(72, 38), QPointF(82, 58), QPointF(90, 46));
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawPath(profile);
    FPainter.setPen(Stroke(Ink(), 2.5));
    FPainter.drawLine(QPointF(10, 50), QPointF(90, 50));
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrush(LaserRed());
    // Markers sit at four fractions of the path's length, including both ends.
    for (qreal t : {0.0, 0.34, 0.67, 1.0}) {
        FPainter.drawEllipse(profile.pointAtPercent(t), 5, 5);
    }
}

void TIconPainter::Squareness() {
    // Two thick strokes form a right angle with its corner at (18,84). The accent square marks
    // that corner, and the beams run along the two arms.
    FPainter.setPen(Stroke(Ink(), 6));
    FPainter.drawLine(QPointF(18, 10), QPointF(18, 84));
    FPainter.drawLine(QPointF(18, 84), QPointF(92, 84));
    FPainter.setPen(Stroke(Accent(), 4));
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawRect(QRectF(18, 62, 22, 22));
    Beam(QPointF(30, 16), QPointF(30, 50));
    Beam(QPointF(52, 72), QPointF(88, 72));
    FPainter.setPen(Stroke(Ink(), 3));
    FPainter.drawLine(QPointF(26, 58), QPointF(48, 78));
}

void TIconPainter::Live() {
    FPainter.setPen(Stroke(Ink(), 4));
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawEllipse(QPointF(50, 50), 38, 38);
    FPainter.drawEllipse(QPointF(50, 50), 20, 20);
    FPainter.setPen(Stroke(Ink(), 2.5));
    FPainter.drawLine(QPointF(50, 6), QPointF(50, 94));
    FPainter.drawLine(QPointF(6, 50), QPointF(94, 50));
    // The spot is placed off centre, up and to the right of the crosshair.
    Spot(QPointF(60, 42), 12);
}

void TIconPainter::CoAxial() {
    FPainter.setBrush(Qt::NoBrush);
    FPainter.setPen(Stroke(Ink(), 5));
    FPainter.drawEllipse(QPointF(38, 50), 26, 26);
    FPainter.setPen(Stroke(Accent(), 5));
    FPainter.drawEllipse(QPointF(62, 50), 26, 26);
    FPainter.setPen(Stroke(LaserRed(), 3));
    // The red line joins the two circle centres, which are 24 units apart.
    FPainter.drawLine(QPointF(38, 50), QPointF(62, 50));
}

void TIconPainter::BallBar() {
    FPainter.setPen(Stroke(Ink(), 5));
    FPainter.drawLine(QPointF(24, 76), QPointF(76, 24));
    // The ink pen set for the bar also outlines both filled balls.
    FPainter.setBrush(Accent());
    FPainter.drawEllipse(QPointF(24, 76), 12, 12);
    FPainter.drawEllipse(QPointF(76, 24), 12, 12);
}

void TIconPainter::Exit() {
    FPainter.setBrush(Qt::NoBrush);
    FPainter.setPen(Stroke(FDisabled ? Ink() : QColor(0xb9, 0x1c, 0x1c), 8));
    // The arc starts at 120° and sweeps 300°, leaving a 60° gap at the top for the vertical
    // stroke, as in the usual power symbol.
    FPainter.drawArc(QRectF(16, 18, 68, 68), 120 * 16, 300 * 16);
    FPainter.drawLine(QPointF(50, 10), QPointF(50, 48));
}

void TIconPainter::Settings() {
    QPainterPath gear;
    const int teeth = 8;
    // There are sixteen steps of π/8 (22.5°). Even steps lie on the outer radius 44 and odd steps
    // on the inner radius 34, and each step draws a chord from its own angle to the next, so tooth
    // tops and roots alternate, joined by radial edges.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = i * M_PI / teeth;
        const qreal next = (i + 1) * M_PI / teeth;
        const qreal radius = (i % 2 == 0) ? 44 : 34;
        const QPointF a(50 + radius * std::cos(angle), 50 + radius * std::sin(angle));
        const QPointF b(50 + radius * std::cos(next), 50 + radius * std::sin(next));
        if (i == 0) {
            gear.moveTo(a);
        } else {
            gear.lineTo(a);
        }
        gear.lineTo(b);
    }
    gear.closeSubpath();
    // The centre circle is a second subpath; with QPainterPath's default odd-even fill it shows as
    // a hole.
    gear.addEllipse(QPointF(50, 50), 14, 14);
    FPainter.setPen(Stroke(Ink(), 3));
    FPainter.setBrush(QColor(0xcb, 0xd5, 0xe1));
    FPainter.drawPath(gear);
}

void TIconPainter::Bluetooth(bool connected) {
    FPainter.setPen(Qt::NoPen);
    // The body is green only when connected and enabled; otherwise it uses the accent colour.
    FPainter.setBrush(connected && !FDisabled ? QColor(0x16, 0xa3, 0x4a) : Accent());
    // A radius of 34 on a 68-wide rectangle turns the short sides into full semicircles.
    FPainter.drawRoundedRect(QRectF(16, 4, 68, 92), 34, 34);
    QPainterPath rune;
    // One open polyline draws both side arms and the stem with its two points in a single stroke.
    rune.moveTo(32, 32);
    rune.lineTo(66, 64);
    rune.lineTo(50, 80);
    rune.lineTo(50, 20);
    rune.lineTo(66, 36);
    rune.lineTo(32, 68);
    FPainter.setPen(Stroke(Qt::white, 6));
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawPath(rune);
}

void TIconPainter::BeamAdjustment() {
    FPainter.setPen(Stroke(Ink(), 4));
    FPainter.setBrush(QColor(0xf8, 0xfa, 0xfc));
    FPainter.drawRoundedRect(QRectF(12, 12, 76, 76), 10, 10);
    FPainter.setPen(Stroke(Accent(), 2.5));
    FPainter.drawLine(QPointF(50, 18), QPointF(50, 82));
    FPainter.drawLine(QPointF(18, 50), QPointF(82, 50));
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawEllipse(QPointF(50, 50), 22, 22);
    Spot(QPointF(58, 44), 13);
}

void TIconPainter::Search() {
    FPainter.setPen(Stroke(Ink(), 8));
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawEllipse(QPointF(42, 42), 26, 26);
    // The handle starts about 28 units from the lens centre, just outside the 26-unit rim.
    FPainter.drawLine(QPointF(62, 62), QPointF(88, 88));
}

void TIconPainter::Zoom() {
    FPainter.setPen(Stroke(Ink(), 7));
    for (const auto& corner :
         {QPointF(14, 14), QPointF(86, 14), QPointF(86, 86), QPointF(14, 86)}) {
        // Each corner gets two 22-unit strokes pointing inward along x and y, which gives four
        // corner brackets.
        const qreal dx = corner.x() < 50 ? 22 : -22;
        const qreal dy = corner.y() < 50 ? 22 : -22;
        FPainter.drawLine(corner, corner + QPointF(dx, 0));
        FPainter.drawLine(corner, corner + QPointF(0, dy));
    }
}

void TIconPainter::Logo() {
    FPainter.setPen(Qt::NoPen);
    // The gradient runs diagonally across the whole 100-unit box.
    QLinearGradient shade(0, 0, 100, 100);
    shade.setColorAt(0, QColor(0x47, 0x55, 0x69));
    shade.setColorAt(1, QColor(0x1e, 0x29, 0x3b));
    FPainter.setBrush(shade);
    FPainter.drawRoundedRect(QRectF(2, 2, 96, 96), 18, 18);
    FPainter.setPen(Stroke(QColor(0xf8, 0xfa, 0xfc), 4));
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawEllipse(QPointF(50, 50), 30, 30);
    FPainter.drawLine(QPointF(50, 14), QPointF(50, 86));
    FPainter.drawLine(QPointF(14, 50), QPointF(86, 50));
    Spot(QPointF(58, 43), 14);
}

void TIconPainter::Notice() {
    // The detector is drawn first, and a warning triangle with an exclamation mark then overlaps
    // its lower right.
    Detector();
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrush(QColor(0xf5, 0x9e, 0x0b));
    QPainterPath triangle;
    triangle.moveTo(72, 50);
    triangle.lineTo(98, 96);
    triangle.lineTo(46, 96);
    triangle.closeSubpath();
    FPainter.drawPath(triangle);
    FPainter.setPen(Stroke(Qt::white, 6));
    FPainter.drawLine(QPointF(72, 66), QPointF(72, 80));
    // With the 6-wide, round-capped pen, drawPoint gives the dot of the mark.
    FPainter.drawPoint(QPointF(72, 89));
}

void TIconPainter::Chevron(bool pointsLeft) {
    FPainter.setPen(Stroke(Ink(), 10));
    // Swapping tip and back lets one pair of strokes draw either direction.
    const qreal tip = pointsLeft ? 30 : 70;
    const qreal back = pointsLeft ? 66 : 34;
    FPainter.drawLine(QPointF(back, 18), QPointF(tip, 50));
    FPainter.drawLine(QPointF(tip, 50), QPointF(back, 82));
}

void TIconPainter::Detector() {
    FPainter.setPen(Stroke(Ink(), 4));
    FPainter.setBrush(QColor(0xe2, 0xe8, 0xf0));
    FPainter.drawRoundedRect(QRectF(10, 10, 66, 66), 8, 8);
    FPainter.setBrush(QColor(0x1e, 0x29, 0x3b));
    FPainter.drawRect(QRectF(24, 24, 38, 38));
    Spot(QPointF(47, 39), 10);
}

void TIconPainter::Laser() {
    FPainter.setPen(Stroke(Ink(), 4));
    FPainter.setBrush(QColor(0xe2, 0xe8, 0xf0));
    FPainter.drawRoundedRect(QRectF(8, 34, 52, 32), 6, 6);
    Beam(QPointF(60, 50), QPointF(94, 50));
    Spot(QPointF(60, 50), 8);
}

void TIconPainter::PaintBattery(QPainter& painter, const QRectF& rect, int image) {
    // The body height is capped at 55 % of the width so a tall rectangle still gives a wide
    // battery. The body takes 86 % of the width, and the terminal adds 8 % beyond it.
    const qreal height = std::min(rect.height(), rect.width() * 0.55);
    const QRectF body(rect.x() + 2, rect.center().y() - height / 2, rect.width() * 0.86, height);
    const QColor ink(0x33, 0x41, 0x55);
    // The outline width scales with the height but is never under 1.5.
    painter.setPen(Stroke(ink, std::max<qreal>(1.5, height * 0.08)));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(body, height * 0.15, height * 0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRect(
        QRectF(body.right(), body.center().y() - height * 0.2, rect.width() * 0.08, height * 0.4));
    const QRectF inner =
        body.adjusted(height * 0.16, height * 0.16, -height * 0.16, -height * 0.16);
    // Images 1 to 3 fill that many of three cells, orange for one and green for two or three.
    // Image 4 draws a blue bolt instead. Any other value leaves the battery empty.
    if (image >= 1 && image <= 3) {
        const QColor fill = image == 1 ? QColor(0xea, 0x58, 0x0c) : QColor(0x16, 0xa3, 0x4a);
        const qreal gap = inner.width() * 0.04;
        // There are three cells with two gaps of 4 % of the inner width; an inner width of 50
        // gives gaps of 2 and cells of about 15.33.
        const qreal cell = (inner.width() - 2 * gap) / 3;
        painter.setBrush(fill);
        for (int i = 0; i < image; ++i) {
            painter.drawRect(QRectF(inner.x() + i * (cell + gap), inner.y(), cell, inner.height()));
        }
    } else if (image == 4) {
        QPainterPath bolt;
        const qreal x = inner.x();
        const qreal w = inner.width();
        const qreal y = inner.y();
        const qreal h = inner.height();
        bolt.moveTo(x + w * 0.58, y);
        bolt.lineTo(x + w * 0.30, y + h * 0.58);
        bolt.lineTo(x + w * 0.50, y + h * 0.58);
        bolt.lineTo(x + w * 0.42, y + h);
        bolt.lineTo(x + w * 0.72, y + h * 0.40);
        bolt.lineTo(x + w * 0.52, y + h * 0.40);
        bolt.closeSubpath();
        painter.setBrush(QColor(0x25, 0x63, 0xeb));
        painter.drawPath(bolt);
    }
}

void TIconPainter::PaintSignal(QPainter& painter, const QRectF& rect, int image) {
    const int bars = 4;
    const qreal gap = rect.width() * 0.06;
    // Four bars and five gaps of 6 % share the width; a 40-wide rectangle gives gaps of 2.4 and
    // bars of (40 − 12)/4 = 7.
    const qreal width = (rect.width() - gap * (bars + 1)) / bars;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < bars; ++i) {
        // Heights rise from 47.5 % to 100 % of the rectangle, minus 2. In a 20-high rectangle the
        // first bar is 7.5 and the fourth is 18.
        const qreal height = rect.height() * (0.3 + 0.7 * (i + 1) / bars) - 2;
        const QRectF bar(rect.x() + gap + i * (width + gap), rect.bottom() - height - 1, width,
                         height);
        // The first `image` bars are blue and the rest grey, so 0 shows all grey and 4 or more
        // shows all blue.
        painter.setBrush(i < image ? QColor(0x25, 0x63, 0xeb) : QColor(0xcb, 0xd5, 0xe1));
        painter.drawRoundedRect(bar, width * 0.2, width * 0.2);
    }
}

} // namespace kyr5
