/*
 * Builds the "Report generator" group box as a grid of five labelled line edits, a point-list
 * check box and an Apply button. Each edit's change handler copies its text into one of the
 * frame's string fields, so the fields always match the edits. passDataFromSettings fills the
 * edits from a record, updateLocalConfig copies the fields into a record, and Apply does the same
 * for the shared information together with the check box state. Labels are looked up by key, with
 * an English fallback, and Translate sets them all again.
 */
#include "Measurement/qt/MeasInfoFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Common/qt/QtText.h"
#include "Lang/Lang.h"
#include "Records/MeasurementInfo.h"

namespace kyr5 {

namespace {

// One row's translation key and the English text used when the language has no entry for it.
struct TField {
    const char* Key;
    const char* English;
};

// The rows in the order they show; the labels are translated by these keys.
constexpr TField kFields[] = {{"Machine", "Machine"},
                              {"SerialNo", "Serial No."},
                              {"MachineOperator", "Machine operator"},
                              {"Axis", "Axis"},
                              {"Comment", "Comment"}};

} // namespace

// The grid is created with this frame as its parent before any AddEdit call, because AddEdit
// reaches it through layout(). The row numbers 0 to 4 must follow the order of kFields and fit the
// five FLabels slots.
TMeasInfoFrame::TMeasInfoFrame(const TLang& lang, TMeasurementInfo* global, QWidget* parent)
    : QGroupBox(parent), FLang(lang), FGlobal(global) {
    setObjectName(QStringLiteral("TMeasInfoFrame"));
    auto* layout = new QGridLayout(this);
    edtMachine = AddEdit("edtMachine", machineName, 0);
    edtMachineSN = AddEdit("edtMachineSN", machineSN, 1);
    edtMachineOperator = AddEdit("edtMachineOperator", machineOperator, 2);
    AxisLabelEdt = AddEdit("AxisLabelEdt", axisLabel, 3);
    edtComment = AddEdit("edtComment", comment, 4);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The box starts unchecked, which matches pointListIncluded starting false; afterwards each
    // toggle keeps the flag in step.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { pointListIncluded = on; });
    layout->addWidget(CheckBox1, 5, 1);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TMeasInfoFrame::Apply);
    layout->addWidget(Button1, 6, 1, Qt::AlignRight);
    // The stretch on row 7 pushes rows 0 to 6 to the top, and column 1 takes the spare width for
    // the edits.
    layout->setRowStretch(7, 1);
    layout->setColumnStretch(1, 1);
    Translate();
}

// The handler writes into field on every text change, including changes made with setText. The
// fields passed in are members of this frame, which also owns the edit.
QLineEdit* TMeasInfoFrame::AddEdit(const char* name, std::string& field, int row) {
    auto* grid = static_cast<QGridLayout*>(layout());
    FLabels[row] = new QLabel(this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    FLabels[row]->setBuddy(edit);
    connect(edit, &QLineEdit::textChanged, this,
            [&field](const QString& text) { field = text.toStdString(); });
    grid->addWidget(FLabels[row], row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// Converts the language's string for key, or english if the language has none, to a QString.
QString TMeasInfoFrame::Tr(const char* key, const char* english) const {
    return ToQ(FLang.GetString(key, english));
}

void TMeasInfoFrame::Translate() {
    setTitle(Tr("ReportGenerator", "Report generator"));
    // Listed in kFields order, so row i's label and its edit get the same text.
    QLineEdit* edits[] = {edtMachine, edtMachineSN, edtMachineOperator, AxisLabelEdt, edtComment};
    for (int row = 0; row < 5; ++row) {
        const QString text = Tr(kFields[row].Key, kFields[row].English);
        FLabels[row]->setText(text);
        edits[row]->setAccessibleName(text);
    }
    CheckBox1->setText(Tr("IncludePointList", "Include Point List"));
    CheckBox1->setAccessibleName(CheckBox1->text());
    Button1->setText(Tr("Apply", "Apply"));
    Button1->setAccessibleName(Button1->text());
}

// Does not touch the check box or pointListIncluded.
void TMeasInfoFrame::passDataFromSettings(const TMeasurementInfo& info) {
    // The change handlers keep the fields in step with the edits.
    edtComment->setText(ToQ(info.Comments()));
    edtMachine->setText(ToQ(info.MachineName()));
    edtMachineOperator->setText(ToQ(info.MachineOperator()));
    edtMachineSN->setText(ToQ(info.MachineSN()));
    AxisLabelEdt->setText(ToQ(info.Axis()));
}

// Reads the string fields rather than the edits; the change handlers keep the two the same.
void TMeasInfoFrame::updateLocalConfig(TMeasurementInfo& info) const {
    info.SetMachineName(machineName);
    info.SetAxis(axisLabel);
    info.SetMachineSN(machineSN);
    info.SetComments(comment);
    info.SetMachineOperator(machineOperator);
}

void TMeasInfoFrame::Apply() {
    // A squareness frame, or a frame made without shared information, returns here and writes
    // nothing.
    if (FisSquarenessMeasurement || FGlobal == nullptr) {
        return;
    }
    updateLocalConfig(*FGlobal);
    FGlobal->SetpointListIncluded(pointListIncluded);
}

} // namespace kyr5
