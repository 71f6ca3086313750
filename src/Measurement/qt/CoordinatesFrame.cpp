/*
 * A modal "Coordinates" dialog that explains the relation angle with a fixed drawing and
 * translated captions. The drawing shows the machine's axes, the detector's face and axes turned
 * by a constant angle, the arc of that angle and a gravity arrow; it never uses a measured angle.
 * The picture widget only paints, while the dialog lays it out above the captions and
 * re-translates each time it is shown, so a language change appears on the next opening.
 */
#include "Measurement/qt/CoordinatesFrame.h"

#include <cmath>
#include <numbers>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "Lang/Lang.h"

namespace kyr5 {

namespace {

// The tilt the picture shows between the machine's axes and the detector's.
constexpr double kShownAngleDeg = 20.0;

// The head is a filled triangle at the tip, its two back corners 10 px behind it along directions
// 0.4 rad either side of the shaft, filled in the pen's colour.
void Arrow(QPainter& painter, QPointF from, QPointF to) {
    painter.drawLine(from, to);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double head = 10.0;
    QPainterPath path;
    path.moveTo(to);
    path.lineTo(to - QPointF(head * std::cos(angle - 0.4), head * std::sin(angle - 0.4)));
    path.lineTo(to - QPointF(head * std::cos(angle + 0.4), head * std::sin(angle + 0.4)));
    path.closeSubpath();
    painter.fillPath(path, painter.pen().color());
}

// The machine's axes (grey), the detector's face with its axes (blue) turned by the angle,
// the arc of the angle and the gravity arrow.
class TCoordinatesPicture final : public QWidget {
public:
    explicit TCoordinatesPicture(QWidget* parent) : QWidget(parent) {
        setMinimumSize(320, 320);
        setObjectName(QStringLiteral("Image1"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Qt::white);
        const QPointF centre(width() / 2.0, height() / 2.0);
        // Axis length is 40% of the smaller side, e.g. 128 px in a 320 x 320 widget.
        const double reach = std::min(width(), height()) * 0.4;
        painter.setPen(QPen(QColor(120, 120, 120), 2));
        Arrow(painter, centre, centre + QPointF(reach, 0));
        // Screen y grows downwards, so the upward machine Y axis uses a negative offset.
        Arrow(painter, centre, centre - QPointF(0, reach));
        const double a = kShownAngleDeg * std::numbers::pi / 180.0;
        painter.setPen(QPen(QColor(0, 90, 200), 1.5));
        painter.save();
        painter.translate(centre);
        // A negative rotation turns counter-clockwise on screen, matching the detector axes drawn
        // below; the square is centred, 0.9 reach wide.
        painter.rotate(-kShownAngleDeg);
        painter.drawRect(QRectF(-reach * 0.45, -reach * 0.45, reach * 0.9, reach * 0.9));
        painter.restore();
        painter.setPen(QPen(QColor(0, 90, 200), 2.5));
        // Detector X leans the shown angle above the machine X axis; detector Y is perpendicular
        // to it, tilted left of vertical by the same angle.
        Arrow(painter, centre, centre + QPointF(reach * std::cos(a), -reach * std::sin(a)));
        Arrow(painter, centre, centre + QPointF(-reach * std::sin(a), -reach * std::cos(a)));
        painter.setPen(QPen(QColor(200, 60, 0), 1.5, Qt::DashLine));
        const QRectF arc(centre.x() - reach * 0.6, centre.y() - reach * 0.6, reach * 1.2,
                         reach * 1.2);
        // Arc angles are in sixteenths of a degree counted counter-clockwise from 3 o'clock, so 20
        // x 16 = 320 spans from machine X to detector X.
        painter.drawArc(arc, 0, static_cast<int>(kShownAngleDeg * 16));
        painter.setPen(QPen(QColor(40, 140, 40), 2));
        // The gravity arrow sits at a fixed 88% across and 20% down and points straight down, half
        // an axis long.
        const QPointF gravity(width() * 0.88, height() * 0.2);
        Arrow(painter, gravity, gravity + QPointF(0, reach * 0.5));
    }
};

} // namespace

TCoordinatesFrame::TCoordinatesFrame(const TLang& lang, QWidget* parent)
    : QDialog(parent), FLang(lang) {
    setObjectName(QStringLiteral("TCoordinatesFrame"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Picture = new TCoordinatesPicture(this);
    // The picture spans both columns of the first row; the captions fill the rows below.
    grid->addWidget(Picture, 0, 0, 1, 2);
    auto label = [this, grid](const char* name, int row, int column) {
        auto* made = new QLabel(this);
        made->setObjectName(QString::fromLatin1(name));
        grid->addWidget(made, row, column);
        return made;
    };
    lblGlobal = label("lblGlobal", 1, 0);
    lblAngle = label("lblAngle", 1, 1);
    lblDetector = label("lblDetector", 2, 0);
    lblX = label("lblX", 2, 1);
    lblY = label("lblY", 3, 1);
    layout->addLayout(grid);
    // The dialog's only button is Close, which rejects it.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    Translate();
}

void TCoordinatesFrame::Translate() {
    auto tr = [this](const char* key, const char* english) {
        return QString::fromStdString(FLang.GetString(key, english));
    };
    setWindowTitle(tr("Coordinates", "Coordinates"));
    lblGlobal->setText(tr("GlobalCoordinates", "Machine coordinates (grey)"));
    lblAngle->setText(tr("RelationAngle", "Angle between machine and detector (dashed)"));
    lblDetector->setText(tr("DetectorCoordinates", "Detector coordinates (blue)"));
    lblX->setText(QStringLiteral("X"));
    lblY->setText(QStringLiteral("Y"));
    // The picture takes the window title as its accessible name, and each push button its current
    // text.
    Picture->setAccessibleName(windowTitle());
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAccessibleName(button->text());
    }
}

void TCoordinatesFrame::showEvent(QShowEvent* event) {
    // Translating before the base class shows the dialog means it never appears with texts of an
    // earlier language.
    Translate();
    QDialog::showEvent(event);
}

} // namespace kyr5
