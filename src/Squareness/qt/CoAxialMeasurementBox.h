#pragma once

#include <QGroupBox>

class QLabel;
class QMimeData;

namespace kyr5 {

// A measurement box of the coaxiality comparison: captions and values of the file, the axis
// and the date of the measurement dropped on it. The box, its grid panel and every label
// take a file dragged from the file list.
class TCoAxialMeasurementBox final : public QGroupBox {
    Q_OBJECT

public:
    explicit TCoAxialMeasurementBox(const QString& objectName, QWidget* parent = nullptr);

    // The full file name a drag carries; empty when it carries none.
    static QString DroppedFile(const QMimeData* Data);

    QWidget* Panel = nullptr;
    QLabel* FileCaption = nullptr;
    QLabel* AxisCaption = nullptr;
    QLabel* DateCaption = nullptr;
    QLabel* FileValue = nullptr;
    QLabel* AxisValue = nullptr;
    QLabel* DateValue = nullptr;

signals:
    void FileDropped(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kyr5
