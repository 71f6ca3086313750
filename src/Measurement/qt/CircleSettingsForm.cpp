/*
 * The relation-settings dialog and the TSettings record that carries its values between the dialog
 * and the screen's own relation controls. TSettings reads relation, angle and method from the
 * screen's controls in Cancel, and ApplySetttings writes them back and then runs the screen's
 * reaction callbacks. The dialog's update refills the record from the screen before showing it,
 * ApplyClick copies the dialog's controls into the record and pushes them to the screen, and
 * CancelClick re-reads the screen and rejects. The averaging check box writes Frndt on every
 * toggle, and Cancel does not re-read Frndt.
 */
#include "Measurement/qt/CircleSettingsForm.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Common/qt/NumberLocale.h"
#include "Lang/Lang.h"
#include "Measurement/qt/RadioGroup.h"

namespace kyr5 {

namespace {

// Item positions fixed by the text lists in Translate: "Raw data" is the fourth of the four method
// items, and "Angle" is the third of the three relation items.
constexpr int kRawDataItem = 3;
constexpr int kAngleItem = 2;

} // namespace

// Cancel fills relation, angle and method; Frndt is read from the screen's switch only here, and
// FerrorZone keeps its default of true until an Apply.
TSettings::TSettings(TControls controls) : FControls(std::move(controls)) {
    Cancel();
    Frndt = FControls.Rndt->isChecked();
}

void TSettings::Cancel() {
    Frelation = FControls.Relation->ItemIndex();
    Fangle = FControls.Angle->value();
    FmethodChoice = FControls.Method->ItemIndex();
}

// Order: method, then angle and relation, then the averaging switch, so each reaction callback
// sees all values already in place.
void TSettings::ApplySetttings() {
    FControls.Method->SetItemIndex(FmethodChoice);
    {
        // The angle edit selects "Angle" when edited; the relation below decides.
        const QSignalBlocker block(FControls.Angle);
        FControls.Angle->setValue(Fangle);
    }
    FControls.Relation->SetItemIndex(Frelation);
    {
        // Blocked so the switch's own toggled handlers do not fire here; its reaction runs once,
        // through RndtClicked below.
        const QSignalBlocker block(FControls.Rndt);
        FControls.Rndt->setChecked(Frndt);
    }
    // Either callback may be empty and is then skipped; the averaging reaction always runs before
    // the relation one.
    if (FControls.RndtClicked) {
        FControls.RndtClicked();
    }
    if (FControls.RelationClicked) {
        FControls.RelationClicked();
    }
}

TCircleSettingsForm::TCircleSettingsForm(TCircleScreenKind kind, const TLang& lang,
                                         TSettings& settings, QWidget* parent)
    : QDialog(parent), FKind(kind), FLang(lang), FSettings(settings) {
    setObjectName(kind == TCircleScreenKind::Axial ? QStringLiteral("TAxialSettingsForm")
                                                   : QStringLiteral("TCircularSettingsForm"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    rgMethodChoice1 = new TRadioGroup(QStringLiteral("rgMethodChoice1"), this);
    // Four empty items whose texts come from Translate; the item count must match the four texts
    // given there, and the relation group's three items match its three texts.
    rgMethodChoice1->SetItems({QString(), QString(), QString(), QString()});
    rgRelation1 = new TRadioGroup(QStringLiteral("rgRelation1"), this);
    rgRelation1->SetItems({QString(), QString(), QString()});
    edtRotationAngle = new QDoubleSpinBox(this);
    edtRotationAngle->setObjectName(QStringLiteral("edtRotationAngle"));
    // Angles in degrees from -360 to 360 with two decimals, formatted and parsed with the
    // program's number locale.
    edtRotationAngle->setRange(-360, 360);
    edtRotationAngle->setDecimals(2);
    edtRotationAngle->setLocale(ProgramNumberLocale());
    btnCoordinates = new QPushButton(this);
    btnCoordinates->setObjectName(QStringLiteral("btnCoordinates"));
    auto* relation = new QVBoxLayout;
    relation->addWidget(rgRelation1);
    relation->addWidget(edtRotationAngle);
    relation->addWidget(btnCoordinates);
    groups->addWidget(rgMethodChoice1);
    groups->addLayout(relation);
    layout->addLayout(groups);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // "Enable error zone" is shown only on the axial screen; ApplyClick also ignores it on the
    // circular one.
    CheckBox2->setVisible(kind == TCircleScreenKind::Axial);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    auto* buttons = new QHBoxLayout;
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnApply = new QPushButton(this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnApply->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    layout->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, &TCircleSettingsForm::CancelClick);
    connect(btnApply, &QPushButton::clicked, this, &TCircleSettingsForm::ApplyClick);
    // Written into the record at once, not on Apply.
    connect(CheckBox1, &QCheckBox::toggled, this,
            [this](bool checked) { FSettings.Frndt = checked; });
    // Any change of the angle, typed or stepped, selects the "Angle" relation; programmatic sets
    // in update block this signal so loading a value does not override the stored relation.
    connect(edtRotationAngle, &QDoubleSpinBox::valueChanged, this,
            [this] { rgRelation1->SetItemIndex(kAngleItem); });
    Translate();
}

void TCircleSettingsForm::Translate() {
    auto tr = [this](const char* key, const char* english) {
        return QString::fromStdString(FLang.GetString(key, english));
    };
    setWindowTitle(tr("RelationSettings", "Relation Settings"));
    rgMethodChoice1->setTitle(tr("MethodChoice", "Method Choice"));
    rgMethodChoice1->SetItemTexts({tr("EndPoints", "End Points"),
                                   tr("LeastSquareError", "Least Square Error"),
                                   tr("MinimumZone", "Minimum Zone"), tr("RawData", "Raw data")});
    rgRelation1->setTitle(tr("Relation", "Relation"));
    rgRelation1->SetItemTexts({tr("Detector", "Detector"), tr("Gravity", "Gravity"),
                               tr("Angle", "Angle") + QStringLiteral(" [°]:")});
    btnCoordinates->setText(tr("Coordinates", "Coordinates"));
    CheckBox1->setText(FKind == TCircleScreenKind::Axial
                           ? tr("AxialResultsAveraging", "Axial results Averaging")
                           : tr("CircularResultsAveraging", "Circular results Averaging"));
    CheckBox2->setText(tr("EnableErrorZone", "Enable error zone"));
    btnCancel->setText(tr("Cancel", "Cancel"));
    btnApply->setText(tr("Apply", "Apply"));
    // Every descendant button, including check boxes and radio buttons, takes its translated text
    // as accessible name on each call; other widgets fall back to their object name only when they
    // have none yet.
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            widget->setAccessibleName(button->text());
        } else if (widget->accessibleName().isEmpty()) {
            widget->setAccessibleName(widget->objectName());
        }
    }
}

void TCircleSettingsForm::SetRawDataAllowed(bool allowed) {
    // Kept so update can re-apply it each time the dialog is refilled.
    FRawDataAllowed = allowed;
    rgMethodChoice1->Item(kRawDataItem)->setEnabled(allowed);
}

void TCircleSettingsForm::update() {
    // Re-reads the screen first, so the dialog shows the screen's current controls rather than
    // values left from an earlier, cancelled edit.
    FSettings.Cancel();
    rgRelation1->SetItemIndex(FSettings.Frelation);
    {
        // The relation is set above, so without this block the angle's valueChanged would switch
        // it to "Angle".
        const QSignalBlocker block(edtRotationAngle);
        edtRotationAngle->setValue(FSettings.Fangle);
    }
    rgMethodChoice1->SetItemIndex(FSettings.FmethodChoice);
    {
        // Blocked so refilling does not re-enter the toggled handler; Frndt already holds this
        // value.
        const QSignalBlocker block(CheckBox1);
        CheckBox1->setChecked(FSettings.Frndt);
    }
    CheckBox2->setChecked(FSettings.FerrorZone);
    rgMethodChoice1->Item(kRawDataItem)->setEnabled(FRawDataAllowed);
}

void TCircleSettingsForm::CancelClick() {
    // Discards record values for relation, angle and method by re-reading the screen; the dialog's
    // controls are refilled on the next update.
    FSettings.Cancel();
    reject();
}

void TCircleSettingsForm::ApplyClick() {
    FSettings.Frelation = rgRelation1->ItemIndex();
    FSettings.Fangle = edtRotationAngle->value();
    FSettings.FmethodChoice = rgMethodChoice1->ItemIndex();
    // Forced false on the circular screen whatever the hidden check box holds.
    FSettings.FerrorZone = FKind == TCircleScreenKind::Axial && CheckBox2->isChecked();
    FSettings.ApplySetttings();
    accept();
}

} // namespace kyr5
