#pragma once

#include <QChartView>

class QGraphicsSimpleTextItem;
class QScatterSeries;
class QValueAxis;

namespace kyr5 {

// The beam-position chart: both axes from -2001 to 2001 micrometres, one bubble for the spot.
// A valid position draws the bubble in a rainbow gradient on a white back wall, an invalid
// one in grey on silver; with the detector away the bubble is invisible. The plot area stays
// square and centred. Optionally: dragging vertically zooms between two limits (the bubble
// then keeps a fixed share of the axis range), and a double click toggles full screen.
class TBeamChart final : public QChartView {
    Q_OBJECT

public:
    enum class TLook { Valid, NotValid, Disconnected };

    static constexpr double kAxisLimit = 2001.0;

    explicit TBeamChart(double bubbleRadius, QWidget* parent = nullptr);

    // Moves the bubble (micrometres) and sets its look.
    void SetBeam(double x, double y, TLook look);
    // Zoom by vertical drag between the limits; the bubble keeps a tenth of the axis range
    // (a twentieth on a chart more than 500 pixels high).
    void EnableDragZoom(double minZoom, double maxZoom);
    void ResetZoom();
    double AxisMaximum() const;
    double BubbleRadius() const { return FBubbleRadius; }
    QPointF BubblePosition() const;
    TLook Look() const { return FLook; }
    void SetAnnotation(const QString& text);
    QString Annotation() const;

    bool IsFullScreen() const { return FFullScreen; }
    // Shows the chart alone, full screen, or puts it back where it was.
    void ToggleFullScreen();

signals:
    void FullScreenChanged(bool fullScreen);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetAxes(double limit);
    void KeepPlotSquare();
    void ResizeMarker();
    void ApplyLook();

    QScatterSeries* FSeries;
    QValueAxis* FAxisX;
    QValueAxis* FAxisY;
    QGraphicsSimpleTextItem* FAnnotation;
    double FBubbleRadius;
    TLook FLook = TLook::Disconnected;
    bool FFixedMarkerSize = false;
    bool FDragging = false;
    int FDragY = 0;
    double FMinZoom = 500;
    double FMaxZoom = 2000;
    bool FFullScreen = false;
    QWidget* FHomeParent = nullptr;
    int FHomeIndex = -1;
};

} // namespace kyr5
