/*
 * Edits a straightness screen's evaluation settings (TempSettings::TSettings) in a dialog.
 * forwardDeclarations binds a settings object that the form does not own, then translate and
 * update load its values into the controls. Apply, on the apply button, writes the control values
 * back and accepts; the cancel button rejects without writing. Until a settings object is bound,
 * update does nothing and Apply only closes the dialog. The adjustment error is shown in arc
 * seconds: update converts it with ConvertAngle, and Apply converts the typed value back with
 * ConvertAngleToMainUnit.
 */
#include "Straightness/qt/RelationSettingsForm.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "Converter/UnitConverterBase.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Measurement/qt/RadioGroup.h"
#include "Straightness/TempSettings.h"

namespace kyr5 {

TRelationSettingsForm::TRelationSettingsForm(const TLang& lang, const TGlobalConfig& config,
                                             const TUnitConverterBase& converter, QWidget* parent)
    : QDialog(parent), FLang(lang), FConfig(config), FConverter(converter) {
    setObjectName(QStringLiteral("TRelationSettingsForm"));
    rgMethodChoice1 = new TRadioGroup(QStringLiteral("rgMethodChoice1"), this);
    // These English item texts are placeholders that translate replaces. Item indices match the
    // TSettings fields: method 0 to 3, relation 0 to 2, averaging 0 to 2.
    rgMethodChoice1->SetItems({QStringLiteral("End Points"), QStringLiteral("Least Square Error"),
                               QStringLiteral("Minimum Zone"), QStringLiteral("Raw data")});
    rgRelation1 = new TRadioGroup(QStringLiteral("rgRelation1"), this);
    rgRelation1->SetItems(
        {QStringLiteral("Detector"), QStringLiteral("Gravity"), QStringLiteral("Angle:")});
    edtRotationAngle = new QDoubleSpinBox(this);
    edtRotationAngle->setObjectName(QStringLiteral("edtRotationAngle"));
    // The rotation angle allows ±360 with three decimals.
    edtRotationAngle->setRange(-360, 360);
    edtRotationAngle->setDecimals(3);
    btnCoordinates = new QPushButton(this);
    btnCoordinates->setObjectName(QStringLiteral("btnCoordinates"));
    // The coordinates picture window is not part of this program yet.
    btnCoordinates->setEnabled(false);
    Avrg = new QCheckBox(this);
    Avrg->setObjectName(QStringLiteral("Avrg"));
    AvrgType = new TRadioGroup(QStringLiteral("AvrgType"), this);
    AvrgType->SetItems(
        {QStringLiteral("Weak"), QStringLiteral("Medium"), QStringLiteral("Strong")});
    AdjErro = new QGroupBox(this);
    AdjErro->setObjectName(QStringLiteral("AdjErro"));
    AdjErrorEdt = new QDoubleSpinBox(AdjErro);
    AdjErrorEdt->setObjectName(QStringLiteral("AdjErrorEdt"));
    // The wide range of ±100000 with two decimals is in arc seconds, the unit named in the group
    // title.
    AdjErrorEdt->setRange(-100000, 100000);
    AdjErrorEdt->setDecimals(2);
    auto* adjLayout = new QHBoxLayout(AdjErro);
    adjLayout->addWidget(AdjErrorEdt);
    // These buttons show only standard icons. Their tooltips and accessible names, set in
    // translate, are their only text.
    btnBack1 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    btnBack1->setObjectName(QStringLiteral("btnBack1"));
    btnNext1 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), this);
    btnNext1->setObjectName(QStringLiteral("btnNext1"));

    auto* relation = new QVBoxLayout;
    relation->addWidget(rgRelation1);
    relation->addWidget(edtRotationAngle);
    relation->addWidget(btnCoordinates);
    auto* averaging = new QVBoxLayout;
    averaging->addWidget(Avrg);
    averaging->addWidget(AvrgType);
    averaging->addWidget(AdjErro);
    auto* columns = new QHBoxLayout;
    columns->addWidget(rgMethodChoice1, 0, Qt::AlignTop);
    columns->addLayout(relation);
    columns->addLayout(averaging);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack1);
    buttons->addWidget(btnNext1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    // The apply button goes through Apply rather than straight to accept, so the values are
    // written before the dialog closes. Cancel goes directly to reject.
    connect(btnNext1, &QPushButton::clicked, this, &TRelationSettingsForm::Apply);
    connect(btnBack1, &QPushButton::clicked, this, &QDialog::reject);
    // Only toggles drive AvrgType's enabled state. update therefore sets it explicitly as well,
    // because setChecked with an unchanged value emits no toggled signal.
    connect(Avrg, &QCheckBox::toggled, AvrgType, &QWidget::setEnabled);
    translate();
}

QString TRelationSettingsForm::Tr(const char* key, const char* english) const {
    return QString::fromStdString(FLang.GetString(key, english));
}

// Stores the pointer first so that update, called after translate, sees the settings. The bound
// object must stay alive as long as the form can call update or Apply.
void TRelationSettingsForm::forwardDeclarations(TempSettings::TSettings& settings) {
    Fsettings = &settings;
    translate();
    update();
}

// translate does not label rgRelation1's items. update does that, because the third item includes
// the current angle display unit. Before binding, the relation items keep their English
// construction texts.
void TRelationSettingsForm::translate() {
    setWindowTitle(Tr("RelationSettings", "Relation Settings"));
    rgMethodChoice1->setTitle(Tr("MethodChoice", "Method Choice"));
    rgMethodChoice1->SetItemTexts({Tr("EndPoints", "End Points"),
                                   Tr("LeastSquareError", "Least Square Error"),
                                   Tr("MinimumZone", "Minimum Zone"), Tr("RawData", "Raw data")});
    rgRelation1->setTitle(Tr("Relation", "Relation"));
    Avrg->setText(Tr("EnableAveraging", "Enable Averaging"));
    AvrgType->setTitle(Tr("AveragingType", "Averaging Type"));
    AvrgType->SetItemTexts({Tr("Weak", "Weak"), Tr("Medium", "Medium"), Tr("Strong", "Strong")});
    // The title shows the arc-second unit string in brackets after the translated text, e.g.
    // "Adjustment Error [unit]".
    AdjErro->setTitle(
        Tr("AdjustmentError", "Adjustment Error") +
        QStringLiteral(" [%1]").arg(QString::fromStdString(FConverter.UnitToStr(TUnit::_asec))));
    btnCoordinates->setText(Tr("Coordinates", "Coordinates"));
    btnBack1->setToolTip(Tr("Cancel", "Cancel"));
    btnBack1->setAccessibleName(btnBack1->toolTip());
    btnNext1->setToolTip(Tr("Apply", "Apply"));
    btnNext1->setAccessibleName(btnNext1->toolTip());
    edtRotationAngle->setAccessibleName(Tr("RotationAngle", "Rotation angle"));
    AdjErrorEdt->setAccessibleName(Tr("AdjustmentError", "Adjustment Error"));
    btnCoordinates->setAccessibleName(btnCoordinates->text());
    Avrg->setAccessibleName(Avrg->text());
}

void TRelationSettingsForm::update() {
    if (Fsettings == nullptr) {
        return;
    }
    // The third relation item is built as "Angle [unit]:" from the global config's angle display
    // unit, so it is rebuilt on each update.
    rgRelation1->SetItemTexts(
        {Tr("Detector", "Detector"), Tr("Gravity", "Gravity"),
         Tr("Angle", "Angle") + QStringLiteral(" [") +
             QString::fromStdString(FConverter.UnitToStr(FConfig.AngleDisplayUnit())) +
             QStringLiteral("]:")});
    // Stored indices are passed on unchanged, so whatever SetItemIndex does with an out-of-range
    // index decides what is shown.
    rgRelation1->SetItemIndex(Fsettings->Frelation);
    edtRotationAngle->setValue(Fsettings->Fangle);
    rgMethodChoice1->SetItemIndex(Fsettings->FmethodChoice);
    Avrg->setChecked(Fsettings->FAvgrEn);
    AvrgType->setEnabled(Fsettings->FAvgrEn);
    AvrgType->SetItemIndex(Fsettings->FavrgType);
    // The stored value is converted to arc seconds for display. Apply reverses the conversion, so
    // the field and the settings use different units.
    AdjErrorEdt->setValue(FConverter.ConvertAngle(TUnit::_asec, Fsettings->FadjErro));
}

void TRelationSettingsForm::Apply() {
    if (Fsettings != nullptr) {
        // Each control is read back into the matching field. Radio group indices are stored as
        // they are.
        Fsettings->Frelation = rgRelation1->ItemIndex();
        Fsettings->Fangle = edtRotationAngle->value();
        Fsettings->FmethodChoice = rgMethodChoice1->ItemIndex();
        Fsettings->FAvgrEn = Avrg->isChecked();
        Fsettings->FavrgType = AvrgType->ItemIndex();
        Fsettings->FadjErro = FConverter.ConvertAngleToMainUnit(TUnit::_asec, AdjErrorEdt->value());
    }
    // Runs even when no settings are bound, so the apply button always closes the dialog with an
    // accepted result.
    accept();
}

} // namespace kyr5
