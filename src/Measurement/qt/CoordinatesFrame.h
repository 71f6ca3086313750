#pragma once

#include <QDialog>

class QLabel;

namespace kyr5 {

class TLang;

// "Coordinates": a picture of how the detector's X and Y lie against the machine's
// coordinates and the gravity direction, with the relation angle between them. It only
// translates itself, on creation and each time it shows.
class TCoordinatesFrame final : public QDialog {
    Q_OBJECT

public:
    explicit TCoordinatesFrame(const TLang& lang, QWidget* parent = nullptr);

    void Translate();

    QWidget* Picture = nullptr;
    QLabel* lblGlobal = nullptr;
    QLabel* lblAngle = nullptr;
    QLabel* lblDetector = nullptr;
    QLabel* lblX = nullptr;
    QLabel* lblY = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TLang& FLang;
};

} // namespace kyr5
