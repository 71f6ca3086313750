#pragma once

#include <functional>

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace kyr5 {

class TGlobalConfig;
class TLang;
class TRadioGroup;
class TSquarenessSettings;
class TUnitConverterBase;

// "Relation Settings" of the squareness screen: the reference line, the relation with its
// angle, the smoothing and the adjustment error of the beam-turning optic. It edits the
// controller's TSquarenessSettings; "Apply" stores the values, takes them as applied and
// hands them to OnApply.
class TTheSquarenessSettingsForm final : public QDialog {
    Q_OBJECT

public:
    TTheSquarenessSettingsForm(const TLang& lang, const TGlobalConfig& config,
                               const TUnitConverterBase& converter, QWidget* parent = nullptr);

    // Binds the dialog to settings and shows their values.
    void forwardDeclarations(TSquarenessSettings& settings);
    void Translate();
    // The view's part of "Apply": smoothing strength and switch, adjustment error.
    std::function<void(const TSquarenessSettings&)> OnApply;

    TRadioGroup* rgMethodChoice = nullptr;
    TRadioGroup* rgRelation = nullptr;
    QDoubleSpinBox* edtAngle = nullptr;
    QCheckBox* chkAveraging = nullptr;
    TRadioGroup* rgAveragingType = nullptr;
    QLabel* lblAdjustmentError = nullptr;
    QDoubleSpinBox* edtAdjustmentError = nullptr; // arc seconds
    QLabel* lblAdjustmentUncertainty = nullptr;
    QDoubleSpinBox* edtAdjustmentUncertainty = nullptr; // arc seconds, standard uncertainty
    QPushButton* btnCoordinates = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Apply();
    void Cancel();
    void ApplySetttings();
    QString Tr(const char* key, const char* english) const;

    const TLang& FLang;
    const TGlobalConfig& FConfig;
    const TUnitConverterBase& FConverter;
    TSquarenessSettings* Fsettings = nullptr;
};

} // namespace kyr5
