// The calibration page's controls and their places.
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Calibration/qt/CalibrationFrame.h"
#include "Common/qt/NumberLocale.h"

namespace kyr5 {

namespace {

// Upper bound of every number edit; negated, it is the lower bound of the offset and scale edits.
constexpr double kEditLimit = 1e9;
// A point's column and row travel in a frame's id bytes, 254 and 255 being the end and
// parameter frames: at most 254 points in a line.
constexpr double kMostPointsInLine = 254;
// Column widths and edit width in pixels.
constexpr int kNrColumnWidth = 35;
constexpr int kValueColumnWidth = 100;
constexpr int kEditWidth = 110;

QLabel* Label(const char* name, const char* caption, QWidget* parent) {
    // The object name identifies the control by name, for example for findChild.
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Typed values only: no spin buttons.
QDoubleSpinBox* NumberEdit(const char* name, int decimals, double minimum, QWidget* parent) {
    // Range from the given minimum up to kEditLimit; the spin box clamps typed values to it.
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setDecimals(decimals);
    edit->setRange(minimum, kEditLimit);
    // The program's number locale decides which decimal separator is shown and accepted.
    edit->setLocale(ProgramNumberLocale());
    edit->setFixedWidth(kEditWidth);
    return edit;
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

void TCalibrationFrame::BuildControls() {
    lblNumPoint = Label("lblNumPoint", "Numer of points in line", this);
    // No decimals and a minimum of 0; the maximum is lowered just below to the points a line may
    // hold.
    edtNumPoint = NumberEdit("edtNumPoint", 0, 0, this);
    edtNumPoint->setMaximum(kMostPointsInLine);
    lblPitch = Label("lblPitch", "Pitch", this);
    // Pitch takes three decimals, although Pitch() rounds the value to a whole number.
    edtPitch = NumberEdit("edtPitch", 3, 0, this);
    Start = Button("Start", "Start", this);
    Stop = Button("Stop", "Stop", this);
    Save = Button("Save", "Save", this);
    Load = Button("Load", "Load", this);
    Send = Button("Send", "Send", this);
    Read = Button("Read", "Read", this);
    ChangeValueView = Button("ChangeValueView", "Show error", this);
    lblOffsetXY = Label("lblOffsetXY", "Offset X, Y", this);
    // Offsets and scales may be negative, down to -kEditLimit.
    edtOffsetX = NumberEdit("edtOffsetX", 3, -kEditLimit, this);
    edtOffsetY = NumberEdit("edtOffsetY", 3, -kEditLimit, this);
    lblScale = Label("lblScale", "Scale X, Y", this);
    edtScaleX = NumberEdit("edtScaleX", 3, -kEditLimit, this);
    edtScaleY = NumberEdit("edtScaleY", 3, -kEditLimit, this);
    btnGetOffset = Button("btnGetOffset", "Get offset", this);
    btnGetScale = Button("btnGetScale", "Get scale", this);
    btnSetOffset = Button("btnSetOffset", "Set offset", this);
    btnSetScale = Button("btnSetScale", "Set scale", this);
    btnResetCalibrationTable = Button("btnResetCalibrationTable", "Reset calib table", this);
    // The offset search controls sit in this group, with the group box as their parent.
    grp1 = new QGroupBox(QStringLiteral("Offset calibration"), this);
    grp1->setObjectName(QStringLiteral("grp1"));
    lblXYForOffsetCalib = Label("lblXYForOffsetCalib", "Offset", grp1);
    // Lets the user select and copy the offset search text.
    lblXYForOffsetCalib->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnStartCalibOffset = Button("btnStartCalibOffset", "Start", grp1);
    btnStopCalibOffset1 = Button("btnStopCalibOffset1", "Stop", grp1);
    lblMeasurementState = Label("lblMeasurementState", "Measurment State", this);
    // Long status messages wrap instead of widening the page.
    lblMeasurementState->setWordWrap(true);
    Back = Button("Back", "Back", this);
    // Starts empty with three columns; AddGridRow appends the rows.
    FPointGrid = new QTableWidget(0, 3, this);
    FPointGrid->setObjectName(QStringLiteral("FPointGrid"));
    FPointGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Nr"), QStringLiteral("X"), QStringLiteral("Y")});
    FPointGrid->setColumnWidth(0, kNrColumnWidth);
    FPointGrid->setColumnWidth(1, kValueColumnWidth);
    FPointGrid->setColumnWidth(2, kValueColumnWidth);
    // The Nr column numbers the rows, so the row header is hidden.
    FPointGrid->verticalHeader()->hide();
    // Read-only, with whole rows selected; the points come from the capture or a loaded table.
    FPointGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FPointGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The three columns plus 40 pixels: 35 + 2 × 100 + 40 = 275.
    FPointGrid->setMinimumWidth(kNrColumnWidth + 2 * kValueColumnWidth + 40);

    // Rows hold the point count, the pitch, and then the offset and the scale, each with its get
    // and set buttons.
    auto* settings = new QGridLayout;
    settings->addWidget(lblNumPoint, 0, 0);
    settings->addWidget(edtNumPoint, 0, 1);
    settings->addWidget(lblPitch, 1, 0);
    settings->addWidget(edtPitch, 1, 1);
    settings->addWidget(lblOffsetXY, 2, 0);
    settings->addWidget(edtOffsetX, 2, 1);
    settings->addWidget(edtOffsetY, 2, 2);
    settings->addWidget(btnGetOffset, 2, 3);
    settings->addWidget(btnSetOffset, 2, 4);
    settings->addWidget(lblScale, 3, 0);
    settings->addWidget(edtScaleX, 3, 1);
    settings->addWidget(edtScaleY, 3, 2);
    settings->addWidget(btnGetScale, 3, 3);
    settings->addWidget(btnSetScale, 3, 4);
    // The stretching empty column 5 keeps the controls packed at the left.
    settings->setColumnStretch(5, 1);

    // Capture buttons go in one row and table file and transfer buttons in the next, each row
    // packed left by a trailing stretch.
    auto* capture = new QHBoxLayout;
    for (QPushButton* button : {Start, Stop, ChangeValueView})
        capture->addWidget(button);
    capture->addStretch(1);
    auto* table = new QHBoxLayout;
    for (QPushButton* button : {Save, Load, Send, Read, btnResetCalibrationTable})
        table->addWidget(button);
    table->addStretch(1);

    auto* offsetSearch = new QGridLayout(grp1);
    // The label spans three columns above the start and stop buttons.
    offsetSearch->addWidget(lblXYForOffsetCalib, 0, 0, 1, 3);
    offsetSearch->addWidget(btnStartCalibOffset, 1, 0);
    offsetSearch->addWidget(btnStopCalibOffset1, 1, 1);
    offsetSearch->setColumnStretch(2, 1);

    // The left column, from top to bottom; the stretch before the Back row pushes that row to the
    // bottom.
    auto* left = new QVBoxLayout;
    left->addLayout(settings);
    left->addLayout(capture);
    left->addLayout(table);
    left->addWidget(grp1);
    left->addWidget(lblMeasurementState);
    left->addStretch(1);
    auto* back = new QHBoxLayout;
    back->addWidget(Back);
    back->addStretch(1);
    left->addLayout(back);

    auto* layout = new QHBoxLayout(this);
    // The left column gets stretch factor 1 and the point grid sits to its right.
    layout->addLayout(left, 1);
    layout->addWidget(FPointGrid);
}

} // namespace kyr5
