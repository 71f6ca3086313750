/*
 * Builds and runs the modal "Relation Settings" dialog over a TSquarenessSettings that
 * forwardDeclarations binds. The constructor lays out the radio groups, spin boxes and buttons
 * without texts, and Translate fills in the texts and accessible names. forwardDeclarations loads
 * the applied values into the controls and must run before Apply can store anything. Apply writes
 * the controls back into the settings, copies them to the applied fields and calls OnApply. Cancel
 * only re-syncs the applied fields and rejects.
 */
#include "Squareness/qt/SquarenessSettingsForm.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Converter/UnitConverterBase.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Measurement/qt/CoordinatesFrame.h"
#include "Measurement/qt/RadioGroup.h"
#include "Squareness/SquarenessSettings.h"

namespace kyr5 {

namespace {

// Index of "Raw data", the fourth of rgMethodChoice's four items; showEvent disables it.
constexpr int kRawDataItem = 3;

} // namespace

TTheSquarenessSettingsForm::TTheSquarenessSettingsForm(const TLang& lang,
                                                       const TGlobalConfig& config,
                                                       const TUnitConverterBase& converter,
                                                       QWidget* parent)
    : QDialog(parent), FLang(lang), FConfig(config), FConverter(converter) {
    setObjectName(QStringLiteral("TTheSquarenessSettingsForm"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    rgMethodChoice = new TRadioGroup(QStringLiteral("rgMethodChoice"), this);
    // The items start empty; their texts come from Translate, which the constructor calls last.
    rgMethodChoice->SetItems({{}, {}, {}, {}});
    groups->addWidget(rgMethodChoice);
    auto* relation = new QVBoxLayout;
    rgRelation = new TRadioGroup(QStringLiteral("rgRelation"), this);
    rgRelation->SetItems({{}, {}, {}});
    relation->addWidget(rgRelation);
    edtAngle = new QDoubleSpinBox(this);
    edtAngle->setObjectName(QStringLiteral("edtAngle"));
    // Angles from -360 to 360 with two decimals, in the angle display unit that Translate names in
    // the relation's third item.
    edtAngle->setRange(-360, 360);
    edtAngle->setDecimals(2);
    relation->addWidget(edtAngle);
    btnCoordinates = new QPushButton(this);
    btnCoordinates->setObjectName(QStringLiteral("btnCoordinates"));
    relation->addWidget(btnCoordinates);
    groups->addLayout(relation);
    layout->addLayout(groups);

    auto* averaging = new QGridLayout;
    chkAveraging = new QCheckBox(this);
    chkAveraging->setObjectName(QStringLiteral("chkAveraging"));
    averaging->addWidget(chkAveraging, 0, 0);
    rgAveragingType = new TRadioGroup(QStringLiteral("rgAveragingType"), this);
    rgAveragingType->SetItems({{}, {}, {}});
    averaging->addWidget(rgAveragingType, 1, 0);
    lblAdjustmentError = new QLabel(this);
    averaging->addWidget(lblAdjustmentError, 0, 1);
    edtAdjustmentError = new QDoubleSpinBox(this);
    edtAdjustmentError->setObjectName(QStringLiteral("edtAdjustmentError"));
    // Both adjustment fields are in arc seconds: the error may be -3600 to 3600, its standard
    // uncertainty only 0 to 3600.
    edtAdjustmentError->setRange(-3600, 3600);
    edtAdjustmentError->setDecimals(2);
    lblAdjustmentError->setBuddy(edtAdjustmentError);
    averaging->addWidget(edtAdjustmentError, 1, 1, Qt::AlignTop);
    // The adjustment error's standard uncertainty, taken into the angle's uncertainty.
    auto* uncertainty = new QVBoxLayout;
    lblAdjustmentUncertainty = new QLabel(this);
    uncertainty->addWidget(lblAdjustmentUncertainty);
    edtAdjustmentUncertainty = new QDoubleSpinBox(this);
    edtAdjustmentUncertainty->setObjectName(QStringLiteral("edtAdjustmentUncertainty"));
    edtAdjustmentUncertainty->setRange(0, 3600);
    edtAdjustmentUncertainty->setDecimals(2);
    lblAdjustmentUncertainty->setBuddy(edtAdjustmentUncertainty);
    uncertainty->addWidget(edtAdjustmentUncertainty);
    uncertainty->addStretch(1);
    averaging->addLayout(uncertainty, 0, 2, 2, 1);
    layout->addLayout(averaging);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnApply = new QPushButton(this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnApply->setDefault(true);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    layout->addLayout(buttons);

    connect(btnApply, &QPushButton::clicked, this, &TTheSquarenessSettingsForm::Apply);
    connect(btnCancel, &QPushButton::clicked, this, &TTheSquarenessSettingsForm::Cancel);
    // The averaging type can be chosen only while averaging is on. toggled fires only on a change,
    // so forwardDeclarations sets the first state itself.
    connect(chkAveraging, &QCheckBox::toggled, rgAveragingType, &QWidget::setEnabled);
    // The coordinates window runs modally on the stack and is gone when the lambda returns.
    connect(btnCoordinates, &QPushButton::clicked, this, [this] {
        TCoordinatesFrame coordinates(FLang, this);
        coordinates.exec();
    });
    Translate();
}

// Looks up key in the language and falls back to the English text.
QString TTheSquarenessSettingsForm::Tr(const char* key, const char* english) const {
    return QString::fromStdString(FLang.GetString(key, english));
}

void TTheSquarenessSettingsForm::Translate() {
    setWindowTitle(Tr("RelationSettings", "Relation Settings"));
    rgMethodChoice->setTitle(Tr("Method", "Method"));
    rgMethodChoice->SetItemTexts({Tr("EndPoints", "End Points"),
                                  Tr("LeastSquareError", "Least Square Error"),
                                  Tr("MinimumZone", "Minimum Zone"), Tr("RawData", "Raw data")});
    rgRelation->setTitle(Tr("Relation", "Relation"));
    // The third item ends in " [unit]:" because edtAngle follows it, so the unit shown tracks the
    // configuration's angle display unit.
    rgRelation->SetItemTexts(
        {Tr("Detector", "Detector"), Tr("Gravity", "Gravity"),
         Tr("Angle", "Angle") + QStringLiteral(" [") +
             QString::fromStdString(FConverter.UnitToStr(FConfig.AngleDisplayUnit())) +
             QStringLiteral("]") + QStringLiteral(":")});
    chkAveraging->setText(Tr("EnableAveraging", "Enable Averaging"));
    rgAveragingType->setTitle(Tr("AveragingType", "Averaging Type"));
    rgAveragingType->SetItemTexts(
        {Tr("Weak", "Weak"), Tr("Medium", "Medium"), Tr("Strong", "Strong")});
    lblAdjustmentError->setText(Tr("AdjustmentError", "Adjustment Error") + QStringLiteral(" [") +
                                QString::fromStdString(FConverter.UnitToStr(TUnit::_asec)) +
                                QStringLiteral("]"));
    lblAdjustmentUncertainty->setText(
        Tr("AdjustmentUncertainty", "Standard uncertainty u") + QStringLiteral(" [") +
        QString::fromStdString(FConverter.UnitToStr(TUnit::_asec)) + QStringLiteral("]"));
    btnCoordinates->setText(Tr("Coordinates", "Coordinates"));
    btnCancel->setText(Tr("Cancel", "Cancel"));
    btnApply->setText(Tr("Apply", "Apply"));
    // Accessible names mirror the shown texts, so they are set here and follow every translation.
    for (TRadioGroup* group : {rgMethodChoice, rgRelation, rgAveragingType}) {
        group->setAccessibleName(group->title());
        for (int i = 0; i < group->Count(); ++i) {
            group->Item(i)->setAccessibleName(group->Item(i)->text());
        }
    }
    // The angle edit has no label of its own, so it is named after the relation item it belongs
    // to.
    edtAngle->setAccessibleName(rgRelation->Item(2)->text());
    edtAdjustmentError->setAccessibleName(lblAdjustmentError->text());
    edtAdjustmentUncertainty->setAccessibleName(
        Tr("AdjustmentErrorUncertainty", "Standard uncertainty of the adjustment error") +
        QStringLiteral(" [") + QString::fromStdString(FConverter.UnitToStr(TUnit::_asec)) +
        QStringLiteral("]"));
    for (QDoubleSpinBox* spin : {edtAngle, edtAdjustmentError, edtAdjustmentUncertainty}) {
        // The line edit inside each spin box gets the box's name too, so assistive tools read the
        // same name when the text field has focus.
        for (QLineEdit* edit : spin->findChildren<QLineEdit*>()) {
            edit->setAccessibleName(spin->accessibleName());
        }
    }
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(chkAveraging),
          static_cast<QAbstractButton*>(btnCoordinates), static_cast<QAbstractButton*>(btnCancel),
          static_cast<QAbstractButton*>(btnApply)}) {
        button->setAccessibleName(button->text());
    }
}

// Shows the applied fields (FA...) rather than the edited ones. The adjustment error and
// uncertainty are converted from the main angle unit to arc seconds. It then translates again so
// the relation item names the current angle unit.
void TTheSquarenessSettingsForm::forwardDeclarations(TSquarenessSettings& settings) {
    Fsettings = &settings;
    rgMethodChoice->SetItemIndex(settings.FAMethodChoice);
    rgRelation->SetItemIndex(settings.FARelationRef);
    edtAngle->setValue(settings.FAAngleRef);
    chkAveraging->setChecked(settings.FavgrEn);
    // setChecked emits toggled only on a change, so the enabled state is set here explicitly.
    rgAveragingType->setEnabled(settings.FavgrEn);
    rgAveragingType->SetItemIndex(static_cast<int>(settings.FavrgType));
    edtAdjustmentError->setValue(FConverter.ConvertAngle(TUnit::_asec, settings.FadjErro));
    edtAdjustmentUncertainty->setValue(FConverter.ConvertAngle(TUnit::_asec, settings.FadjErroU));
    Translate();
}

void TTheSquarenessSettingsForm::showEvent(QShowEvent* event) {
    // Runs on every show: the raw data item can never be chosen, and the adjustment fields take
    // typed values only, without up/down buttons.
    rgMethodChoice->Item(kRawDataItem)->setEnabled(false);
    edtAdjustmentError->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtAdjustmentUncertainty->setButtonSymbols(QAbstractSpinBox::NoButtons);
    QDialog::showEvent(event);
}

void TTheSquarenessSettingsForm::Apply() {
    // Without bound settings there is nothing to store, so the dialog closes as rejected.
    if (Fsettings == nullptr) {
        reject();
        return;
    }
    Fsettings->Frelation = rgRelation->ItemIndex();
    Fsettings->Fangle = edtAngle->value();
    Fsettings->FmethodChoice = rgMethodChoice->ItemIndex();
    Fsettings->FavgrEn = chkAveraging->isChecked();
    // A negative index (no item chosen) is stored as the first averaging type.
    Fsettings->FavrgType = static_cast<TairAlpha>(std::max(0, rgAveragingType->ItemIndex()));
    // Typed arc seconds go back to the main angle unit, the inverse of the conversion in
    // forwardDeclarations.
    Fsettings->FadjErro =
        FConverter.ConvertAngleToMainUnit(TUnit::_asec, edtAdjustmentError->value());
    Fsettings->FadjErroU =
        FConverter.ConvertAngleToMainUnit(TUnit::_asec, edtAdjustmentUncertainty->value());
    ApplySetttings();
    accept();
}

void TTheSquarenessSettingsForm::ApplySetttings() {
    // Copies the stored angle, relation and method into the applied fields, then hands smoothing
    // and adjustment values to the view through OnApply.
    Fsettings->FAAngleRef = Fsettings->Fangle;
    Fsettings->FARelationRef = Fsettings->Frelation;
    Fsettings->FAMethodChoice = Fsettings->FmethodChoice;
    if (OnApply) {
        OnApply(*Fsettings);
    }
}

void TTheSquarenessSettingsForm::Cancel() {
    // The dialog's edits reach the settings only through Apply, so here the applied fields are
    // only set back to the stored Fangle, Frelation and FmethodChoice.
    if (Fsettings != nullptr) {
        Fsettings->FAAngleRef = Fsettings->Fangle;
        Fsettings->FARelationRef = Fsettings->Frelation;
        Fsettings->FAMethodChoice = Fsettings->FmethodChoice;
    }
    reject();
}

} // namespace kyr5
