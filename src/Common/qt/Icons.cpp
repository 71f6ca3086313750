/*
 * Turns TIcons pictures into QIcons and pixmaps without image files. A QIcon gets a private engine
 * that repaints the picture at each requested size. Pixmaps are painted once, through PaintPixmap,
 * into a transparent buffer that matches the device pixel ratio. Every path ends in TIconPainter,
 * after the painter has been scaled so that its 100 x 100 square covers the target.
 */
#include "Common/qt/Icons.h"

#include <cmath>
#include <functional>

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include "Common/qt/IconPainter.h"

namespace kyr5 {

namespace {

// An icon engine that paints the picture at the size asked for.
class TPaintedIconEngine final : public QIconEngine {
public:
    explicit TPaintedIconEngine(TIcons::TKind kind) : FKind(kind) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Centres the largest square that fits. For a 40 x 30 rect at the origin, side is 30, the
        // shift is (5, 0) and the scale is 0.3, so 100 units span 30 pixels.
        const qreal side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2.0,
                           rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 100.0, side / 100.0);
        // Only the Disabled mode changes the picture, by switching to the painter's other colour
        // set.
        TIconPainter(*painter, mode == QIcon::Disabled).Paint(FKind);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The buffer holds physical pixels, and the ratio lets the painting below use logical
        // coordinates.
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // Qt copies icons through clone, so each copy needs its own engine. The kind is the engine's
    // only state.
    QIconEngine* clone() const override { return new TPaintedIconEngine(FKind); }

private:
    TIcons::TKind FKind;
};

// Painting happens while the QPainter is alive, and the painter is destroyed before the pixmap is
// returned.
QPixmap PaintPixmap(QSize size, qreal ratio, const std::function<void(QPainter&)>& paint) {
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return pixmap;
}

} // namespace

QIcon TIcons::Icon(TKind kind) {
    return QIcon(new TPaintedIconEngine(kind));
}

QPixmap TIcons::Pixmap(TKind kind, int size, qreal devicePixelRatio) {
    return PaintPixmap(QSize(size, size), devicePixelRatio, [&](QPainter& painter) {
        // Maps the 100-unit square onto size logical pixels. The device pixel ratio set in
        // PaintPixmap then adds the screen scaling.
        painter.scale(size / 100.0, size / 100.0);
        TIconPainter(painter, false).Paint(kind);
    });
}

QPixmap TIcons::Battery(int image, QSize size, qreal devicePixelRatio) {
    return PaintPixmap(size, devicePixelRatio, [&](QPainter& painter) {
        // Battery and signal pictures fill the whole rectangle, which need not be square, so no
        // 100-unit scaling is applied.
        TIconPainter::PaintBattery(painter, QRectF(QPointF(0, 0), size), image);
    });
}

QPixmap TIcons::Signal(int image, QSize size, qreal devicePixelRatio) {
    return PaintPixmap(size, devicePixelRatio, [&](QPainter& painter) {
        TIconPainter::PaintSignal(painter, QRectF(QPointF(0, 0), size), image);
    });
}

} // namespace kyr5
