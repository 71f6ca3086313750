/*
 * Builds the relation dialog: a reference-frame group, a method group, an averaging-strength
 * group, an angle edit, an averaging check box and OK/Cancel buttons. The constructor creates the
 * controls with empty item texts and default selections, wires them up, and then calls translate
 * to fill in every title, item text and accessible name from the language. The controls are
 * public, and the two buttons only accept or reject. Whoever opens the dialog reads the choices
 * from the controls.
 */
#include "Straightness/qt/RelationSettings.h"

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

TRelationSettings::TRelationSettings(const TLang& lang, QWidget* parent)
    : QDialog(parent), FLang(lang) {
    setObjectName(QStringLiteral("RelationSettings"));
    auto* layout = new QVBoxLayout(this);
    rgRelation1 = new TRadioGroup(QStringLiteral("rgRelation1"), this);
    // The three items start with empty texts. translate gives them their labels, so it must run
    // before the dialog is shown.
    rgRelation1->SetItems({QString(), QString(), QString()});
    rgRelation1->SetItemIndex(kDetector);
    edtRotationAngle = new QDoubleSpinBox(this);
    edtRotationAngle->setObjectName(QStringLiteral("edtRotationAngle"));
    // The program's number locale sets which decimal separator is shown and accepted. The angle is
    // limited to ±360 degrees with three decimals.
    edtRotationAngle->setLocale(ProgramNumberLocale());
    edtRotationAngle->setRange(-360, 360);
    edtRotationAngle->setDecimals(3);
    rgMethodChoice1 = new TRadioGroup(QStringLiteral("rgMethodChoice1"), this);
    rgMethodChoice1->SetItems({QString(), QString(), QString(), QString()});
    // By default the method is item 1 (least squares), and averaging is on at the lowest strength
    // (item 0).
    rgMethodChoice1->SetItemIndex(1);
    Avrg = new QCheckBox(this);
    Avrg->setObjectName(QStringLiteral("Avrg"));
    Avrg->setChecked(true);
    AvrgType = new TRadioGroup(QStringLiteral("AvrgType"), this);
    AvrgType->SetItems({QString(), QString(), QString()});
    AvrgType->SetItemIndex(0);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOk);
    layout->addWidget(rgRelation1);
    layout->addWidget(edtRotationAngle);
    layout->addWidget(rgMethodChoice1);
    layout->addWidget(Avrg);
    layout->addWidget(AvrgType);
    layout->addLayout(buttons);

    // Keeps the angle edit enabled only while "Angle:" (kAngle) is chosen. It is called once at
    // the end of construction so that the initial Detector choice starts with the edit disabled.
    auto angleEnabled = [this] {
        edtRotationAngle->setEnabled(rgRelation1->ItemIndex() == kAngle);
    };
    connect(rgRelation1, &TRadioGroup::Clicked, this, angleEnabled);
    // AvrgType follows the check box only when it toggles. Avrg starts checked and widgets start
    // enabled, so the two begin in step.
    connect(Avrg, &QCheckBox::toggled, AvrgType, &QWidget::setEnabled);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    angleEnabled();
    translate();
}

QString TRelationSettings::Tr(const char* key, const char* english) const {
    return QString::fromStdString(FLang.GetString(key, english));
}

// Can be called again on a language change. Every visible text is set first, and the accessible
// names are then copied from those texts, so this order must stay.
void TRelationSettings::translate() {
    setWindowTitle(Tr("RelationSettings", "Relation Settings"));
    rgRelation1->setTitle(Tr("Relation", "Relation"));
    rgRelation1->SetItemTexts(
        {Tr("Detector", "Detector"), Tr("Gravity", "Gravity"), Tr("AngleColon", "Angle:")});
    rgMethodChoice1->setTitle(Tr("MethodChoice", "Method"));
    rgMethodChoice1->SetItemTexts({Tr("EndPoints", "End points"),
                                   Tr("LeastSquareError", "Least squares"),
                                   Tr("MinimumZone", "Minimum zone"), Tr("RawData", "Raw data")});
    Avrg->setText(Tr("Averaging", "Averaging"));
    AvrgType->setTitle(Tr("AveragingType", "Averaging type"));
    AvrgType->SetItemTexts({Tr("Low", "Low"), Tr("Medium", "Medium"), Tr("High", "High")});
    btnOk->setText(Tr("OK", "OK"));
    btnCancel->setText(Tr("Cancel", "Cancel"));
    rgRelation1->setAccessibleName(rgRelation1->title());
    // Each group, and each button inside it, gets its visible text as its accessible name.
    for (TRadioGroup* group : {rgRelation1, rgMethodChoice1, AvrgType}) {
        group->setAccessibleName(group->title());
        for (int i = 0; i < group->Count(); ++i) {
            group->Item(i)->setAccessibleName(group->Item(i)->text());
        }
    }
    // The angle edit has no visible label, so its accessible name carries the unit, degrees.
    edtRotationAngle->setAccessibleName(Tr("RelationAngleDegrees", "Angle [°]"));
    Avrg->setAccessibleName(Avrg->text());
    btnOk->setAccessibleName(btnOk->text());
    btnCancel->setAccessibleName(btnCancel->text());
}

} // namespace kyr5
