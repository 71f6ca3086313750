/*
 * A group box of three caption and value rows (file, axis, date) that takes a measurement file
 * dropped onto it. The box, its panel and all six labels accept drops and send their drag events
 * through eventFilter, so a drop anywhere on the box is handled in one place. An accepted drop
 * emits FileDropped with the full path, and TCoAxial::ShowBox fills the value labels.
 */
#include "Squareness/qt/CoAxialMeasurementBox.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

#include "Squareness/qt/CoAxialFileView.h"

namespace kyr5 {

TCoAxialMeasurementBox::TCoAxialMeasurementBox(const QString& objectName, QWidget* parent)
    : QGroupBox(parent) {
    setObjectName(objectName);
    Panel = new QWidget(this);
    Panel->setObjectName(objectName + QStringLiteral("Panel"));
    auto* grid = new QGridLayout(Panel);
    // Pointers to the members let one loop create the three rows and name each label after the
    // box, e.g. FirstMeasureFileCaption for a box named FirstMeasure.
    QLabel** captions[] = {&FileCaption, &AxisCaption, &DateCaption};
    QLabel** values[] = {&FileValue, &AxisValue, &DateValue};
    const char* names[] = {"File", "Axis", "Date"};
    for (int row = 0; row < 3; ++row) {
        *captions[row] = new QLabel(Panel);
        (*captions[row])->setObjectName(objectName + QLatin1String(names[row]) + "Caption");
        *values[row] = new QLabel(Panel);
        (*values[row])->setObjectName(objectName + QLatin1String(names[row]) + "Value");
        (*values[row])->setWordWrap(true);
        grid->addWidget(*captions[row], row, 0, Qt::AlignTop);
        grid->addWidget(*values[row], row, 1, Qt::AlignTop);
    }
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel);
    for (QWidget* target : std::initializer_list<QWidget*>{
             this, Panel, FileCaption, AxisCaption, DateCaption, FileValue, AxisValue, DateValue}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
}

QString TCoAxialMeasurementBox::DroppedFile(const QMimeData* Data) {
    // Only the custom type counts, so a plain file URL dragged from outside the file view is
    // refused; null data is refused as well.
    if (Data == nullptr || !Data->hasFormat(QString::fromLatin1(kCoAxialFileMime))) {
        return {};
    }
    return QString::fromUtf8(Data->data(QString::fromLatin1(kCoAxialFileMime)));
}

bool TCoAxialMeasurementBox::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!DroppedFile(drag->mimeData()).isEmpty()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Returning true stops the event here, so the watched label never handles the drag itself.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = DroppedFile(drop->mimeData());
        if (path.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        emit FileDropped(path);
        return true;
    }
    default:
        return QGroupBox::eventFilter(watched, event);
    }
}

} // namespace kyr5
