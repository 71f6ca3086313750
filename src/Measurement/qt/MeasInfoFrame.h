#pragma once

#include <string>

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kyr5 {

class TLang;
class TMeasurementInfo;

// "Report generator": the descriptive data of a measurement (machine, serial number,
// operator, axis, comment) edited for one TMeasurementInfo. The frame keeps the edited texts
// in its own fields; the owner decides when they go back into a record. A frame of a
// squareness run never writes into the program's shared information.
class TMeasInfoFrame final : public QGroupBox {
    Q_OBJECT

public:
    // Global is the program's shared measurement information, which "Apply" fills; none:
    // "Apply" does nothing.
    TMeasInfoFrame(const TLang& lang, TMeasurementInfo* global, QWidget* parent = nullptr);

    // Edits := comment, machine name, operator, serial number and axis of info.
    void passDataFromSettings(const TMeasurementInfo& info);
    // info := machine name, axis, serial number, comment and operator of the frame.
    void updateLocalConfig(TMeasurementInfo& info) const;
    // The "Apply" button: unless this is a squareness run's frame, the five texts and the
    // point-list switch go into the shared information.
    void Apply();
    void Translate();

    std::string machineName;
    std::string machineSN;
    std::string machineOperator;
    std::string axisLabel;
    std::string comment;
    bool pointListIncluded = false;
    bool FisSquarenessMeasurement = false;

    QLineEdit* edtMachine = nullptr;
    QLineEdit* edtMachineSN = nullptr;
    QLineEdit* edtMachineOperator = nullptr;
    QLineEdit* AxisLabelEdt = nullptr;
    QLineEdit* edtComment = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    QLineEdit* AddEdit(const char* name, std::string& field, int row);
    QString Tr(const char* key, const char* english) const;

    const TLang& FLang;
    TMeasurementInfo* FGlobal;
    QLabel* FLabels[5] = {};
};

} // namespace kyr5
