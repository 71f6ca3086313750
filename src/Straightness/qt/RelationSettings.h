#pragma once

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;

namespace kyr5 {

class TLang;
class TRadioGroup;

// The series straightness screen's relation window: what the readings are referred to
// (detector, gravity or a typed angle), the reference method of the deviations and the
// noise reduction. It only holds the choices; the screen's view applies them after OK.
class TRelationSettings final : public QDialog {
    Q_OBJECT

public:
    explicit TRelationSettings(const TLang& lang, QWidget* parent = nullptr);

    void translate();

    // Items of rgRelation1.
    static constexpr int kDetector = 0;
    static constexpr int kGravity = 1;
    static constexpr int kAngle = 2;

    TRadioGroup* rgRelation1 = nullptr;
    QDoubleSpinBox* edtRotationAngle = nullptr;
    // Items: end points, least squares, minimum zone, raw profile (the controller's
    // statistic methods 0 to 3).
    TRadioGroup* rgMethodChoice1 = nullptr;
    QCheckBox* Avrg = nullptr;
    // Items: low, medium, high.
    TRadioGroup* AvrgType = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    QString Tr(const char* key, const char* english) const;

    const TLang& FLang;
};

} // namespace kyr5
