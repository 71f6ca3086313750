#pragma once

#include <functional>

#include <QDialog>

#include "Measurement/CircleResultsDisplay.h"

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;

namespace kyr5 {

class TLang;
class TRadioGroup;

// The relation settings of a circle screen, kept between the dialog and the screen's own
// (hidden) relation controls: the dialog opens with what the screen shows and Apply writes
// back into the screen's controls.
class TSettings {
public:
    struct TControls {
        TRadioGroup* Relation = nullptr;
        QDoubleSpinBox* Angle = nullptr;
        TRadioGroup* Method = nullptr;
        QCheckBox* Rndt = nullptr;
        // Runs the screen's reactions to a changed averaging switch and relation.
        std::function<void()> RndtClicked;
        std::function<void()> RelationClicked;
    };

    explicit TSettings(TControls controls);

    // Re-reads relation, angle and method from the screen's controls.
    void Cancel();
    // Writes the values into the screen's controls and runs their reactions.
    void ApplySetttings();

    int Frelation = 0;
    double Fangle = 0;
    int FmethodChoice = 0;
    bool Frndt = false;
    bool FerrorZone = true;

private:
    TControls FControls;
};

// "Relation Settings": method choice, relation with its angle, the averaging switch and, on
// the axial screen, "Enable error zone".
class TCircleSettingsForm final : public QDialog {
    Q_OBJECT

public:
    TCircleSettingsForm(TCircleScreenKind kind, const TLang& lang, TSettings& settings,
                        QWidget* parent = nullptr);

    // Shows what the record (and so the screen) holds.
    void update();
    void Translate();
    // Whether "Raw data" may be chosen; cleared only by the coaxiality comparison.
    void SetRawDataAllowed(bool allowed);

    TRadioGroup* rgMethodChoice1 = nullptr;
    TRadioGroup* rgRelation1 = nullptr;
    QDoubleSpinBox* edtRotationAngle = nullptr;
    QPushButton* btnCoordinates = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr; // axial only
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;

private:
    void CancelClick();
    void ApplyClick();

    TCircleScreenKind FKind;
    const TLang& FLang;
    TSettings& FSettings;
    bool FRawDataAllowed = true;
};

} // namespace kyr5
