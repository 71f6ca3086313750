#pragma once

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;

namespace kyr5 {

class TLang;
class TRadioGroup;
class TUnitConverterBase;
class TGlobalConfig;
namespace TempSettings {
class TSettings;
}

// The straightness screen's "Relation Settings" window: reference method, relation, the
// noise reduction and the adjustment error of the optics. Apply stores into the settings
// it is bound to and closes with OK; Cancel leaves them.
class TRelationSettingsForm final : public QDialog {
    Q_OBJECT

public:
    TRelationSettingsForm(const TLang& lang, const TGlobalConfig& config,
                          const TUnitConverterBase& converter, QWidget* parent = nullptr);

    // Binds the settings (not owned) and shows them.
    void forwardDeclarations(TempSettings::TSettings& settings);
    void update();
    void translate();
    void Apply();

    TRadioGroup* rgMethodChoice1 = nullptr;
    TRadioGroup* rgRelation1 = nullptr;
    QDoubleSpinBox* edtRotationAngle = nullptr;
    QPushButton* btnCoordinates = nullptr;
    QCheckBox* Avrg = nullptr;
    TRadioGroup* AvrgType = nullptr;
    QGroupBox* AdjErro = nullptr;
    QDoubleSpinBox* AdjErrorEdt = nullptr;
    QPushButton* btnBack1 = nullptr;
    QPushButton* btnNext1 = nullptr;

private:
    QString Tr(const char* key, const char* english) const;

    const TLang& FLang;
    const TGlobalConfig& FConfig;
    const TUnitConverterBase& FConverter;
    TempSettings::TSettings* Fsettings = nullptr;
};

} // namespace kyr5
