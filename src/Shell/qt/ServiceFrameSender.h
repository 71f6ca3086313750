#pragma once

#include <array>

#include <QGroupBox>

#include "Shell/qt/ServiceContext.h"
#include "Shell/qt/ServiceTexts.h"

class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

namespace kyr5 {

// Sends a frame of the user's making to the chosen device: command, frame id and device id
// (low 8 bits), then four words (low 16 bits) or two floats.
class TServiceFrameSender final : public QGroupBox {
    Q_OBJECT

public:
    TServiceFrameSender(const TServiceContext& context, QWidget* parent = nullptr);

    void Translate() { FTexts.Apply(); }
    void SendIntFrame();
    void SendFloatFrame();

    std::array<QDoubleSpinBox*, 3> edHeader{}; // command, frame id, device id
    std::array<QDoubleSpinBox*, 4> edWord{};
    std::array<QDoubleSpinBox*, 2> edFloat{};
    QPushButton* btnSendInt;
    QPushButton* btnSendFloat;

private:
    TServiceContext FContext;
    TServiceTexts FTexts;
};

} // namespace kyr5
