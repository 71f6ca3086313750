/*
 * Builds the series straightness screen as a two-tab widget (set-up and measurement). The frame
 * owns the relation dialog and the view, and routes every control signal to the view. The
 * constructor order matters. The pages create the controls, then the dialog and the view are made,
 * ConnectControls captures the view pointer, the view shows the stored set-up, and Translate
 * labels everything and asks the view to refresh. Translate can run again later; it sets texts
 * first and then copies them into accessible names.
 */
#include "Straightness/qt/StraightnessAllFrame.h"

#include <QButtonGroup>
#include <QChartView>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Common/qt/NumberLocale.h"
#include "Converter/UnitConverterBase.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Straightness/qt/RelationSettings.h"
#include "Straightness/qt/StraightnessMeasView.h"

namespace kyr5 {

namespace {

// Shared maker for the set-up number fields. They have no spin buttons, three decimals, an upper
// bound of 1e7 and the given lower bound. The program number locale makes typed decimals match the
// rest of the program.
QDoubleSpinBox* NumberEdit(const QString& name, double minimum, QWidget* parent) {
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(minimum, 1e7);
    edit->setDecimals(3);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setLocale(ProgramNumberLocale());
    return edit;
}

QPushButton* Button(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The context is moved into FContext, and every later access goes through that copy.
TStraightnessAllFrame::TStraightnessAllFrame(TStraightnessSeriesScreenContext context,
                                             QWidget* parent)
    : QWidget(parent), FContext(std::move(context)) {
    setObjectName(QStringLiteral("StraightnessAllFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    pgcMeasurement = new QTabWidget(this);
    pgcMeasurement->setObjectName(QStringLiteral("pgcMeasurement"));
    tbshtGCodeGenerator = MakeSetupPage();
    tbshtMeasurement = MakeMeasurementPage();
    // Tab 0 is the set-up page and tab 1 is the measurement page. Translate labels the tabs by
    // these indices, so the addTab order must match.
    pgcMeasurement->addTab(tbshtGCodeGenerator, QString());
    pgcMeasurement->addTab(tbshtMeasurement, QString());
    layout->addWidget(pgcMeasurement);
    // ConnectControls runs only after FView exists because its lambdas capture the raw view
    // pointer. showConfig runs before Translate, whose last steps ask the view for the axis name,
    // the distance label and a redraw.
    FRelationSettings = std::make_unique<TRelationSettings>(*FContext.Lang, this);
    FView = std::make_unique<TStraightnessMeasView>(*this);
    ConnectControls();
    FView->showConfig();
    Translate();
}

// Defined here, where the view and dialog types are complete. Members are destroyed in reverse
// order, the view first and then the dialog, before QWidget deletes its remaining children. A
// deleted QObject leaves its parent's child list, so the dialog is not deleted twice.
TStraightnessAllFrame::~TStraightnessAllFrame() = default;

QString TStraightnessAllFrame::Tr(const char* key, const char* english) const {
    return QString::fromStdString(FContext.Lang->GetString(key, english));
}

QWidget* TStraightnessAllFrame::MakeSetupPage() {
    auto* page = new QWidget(pgcMeasurement);
    page->setObjectName(QStringLiteral("tbshtGCodeGenerator"));
    auto* column = new QVBoxLayout(page);
    rgMeasurementMethod = new TRadioGroup(QStringLiteral("rgMeasurementMethod"), page);
    rgMeasurementMethod->SetItems({QString(), QString(), QString()});
    column->addWidget(rgMeasurementMethod);
    auto* form = new QFormLayout;
    txtZ11 = new QLabel(page);
    // Start and end positions accept negative values down to -1e7. The feed and step edits start
    // at 0, so they refuse negative input.
    edtP11Z = NumberEdit(QStringLiteral("edtP11Z"), -1e7, page);
    txtZ12 = new QLabel(page);
    edtP12Z = NumberEdit(QStringLiteral("edtP12Z"), -1e7, page);
    txtDistance = new QLabel(page);
    txtDistance->setObjectName(QStringLiteral("txtDistance"));
    txtLinearFeedRate = new QLabel(page);
    edtLinearFeedRate = NumberEdit(QStringLiteral("edtLinearFeedRate"), 0, page);
    txtStep = new QLabel(page);
    edtStep = NumberEdit(QStringLiteral("edtStep"), 0, page);
    RdBtnLinearAxis = new QRadioButton(page);
    RdBtnLinearAxis->setObjectName(QStringLiteral("RdBtnLinearAxis"));
    RdBtnRadialAxis = new QRadioButton(page);
    RdBtnRadialAxis->setObjectName(QStringLiteral("RdBtnRadialAxis"));
    // The button group makes the two axis-kind buttons exclusive, so at most one is checked at a
    // time.
    auto* axisKind = new QButtonGroup(page);
    axisKind->addButton(RdBtnLinearAxis);
    axisKind->addButton(RdBtnRadialAxis);
    auto* axisKindRow = new QHBoxLayout;
    axisKindRow->addWidget(RdBtnLinearAxis);
    axisKindRow->addWidget(RdBtnRadialAxis);
    axisKindRow->addStretch(1);
    txtAxis = new QLabel(page);
    edtAxis = new QLineEdit(page);
    edtAxis->setObjectName(QStringLiteral("edtAxis"));
    // The axis name is limited to eight characters.
    edtAxis->setMaxLength(8);
    form->addRow(txtZ11, edtP11Z);
    form->addRow(txtZ12, edtP12Z);
    // txtDistance takes a whole row with no field. UpdateDistanceLabel fills it whenever a
    // position changes.
    form->addRow(txtDistance);
    form->addRow(txtLinearFeedRate, edtLinearFeedRate);
    form->addRow(txtStep, edtStep);
    form->addRow(axisKindRow);
    form->addRow(txtAxis, edtAxis);
    column->addLayout(form);
    btnGenerateGCode = Button(QStringLiteral("btnGenerateGCode"), page);
    column->addWidget(btnGenerateGCode, 0, Qt::AlignLeft);
    column->addStretch(1);
    return page;
}

QWidget* TStraightnessAllFrame::MakeMeasurementPage() {
    auto* page = new QWidget(pgcMeasurement);
    page->setObjectName(QStringLiteral("tbshtMeasurement"));
    auto* column = new QVBoxLayout(page);
    auto* body = new QHBoxLayout;
    auto* charts = new QVBoxLayout;
    chtXZ = new TTrajectoryChart(page);
    chtXZ->setObjectName(QStringLiteral("chtXZ"));
    chtYZ = new TTrajectoryChart(page);
    chtYZ->setObjectName(QStringLiteral("chtYZ"));
    charts->addWidget(chtXZ);
    charts->addWidget(chtYZ);
    // The result grid starts empty with three columns. Its width is held between 260 and 420, so
    // the charts, with stretch 1, take any extra space.
    strngrdResult = new QTableWidget(0, 3, page);
    strngrdResult->setObjectName(QStringLiteral("strngrdResult"));
    strngrdResult->verticalHeader()->hide();
    strngrdResult->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    strngrdResult->setMinimumWidth(260);
    strngrdResult->setMaximumWidth(420);
    body->addLayout(charts, 1);
    body->addWidget(strngrdResult);
    column->addLayout(body, 1);
    lblMeasurementState = new QLabel(page);
    lblMeasurementState->setObjectName(QStringLiteral("lblMeasurementState"));
    lblMeasurementState->setWordWrap(true);
    column->addWidget(lblMeasurementState);
    auto* bar = new QHBoxLayout;
    btnStartStop = Button(QStringLiteral("btnStartStop"), page);
    btnCapturePoint = Button(QStringLiteral("btnCapturePoint"), page);
    btnClear = Button(QStringLiteral("btnClear"), page);
    btnLoad = Button(QStringLiteral("btnLoad"), page);
    btnSave = Button(QStringLiteral("btnSave"), page);
    btnSettings = Button(QStringLiteral("btnSettings"), page);
    // Sets the order of the buttons in the bar, left to right; a stretch after them keeps them
    // packed to the left.
    for (QPushButton* button :
         {btnStartStop, btnCapturePoint, btnClear, btnLoad, btnSave, btnSettings}) {
        bar->addWidget(button);
    }
    bar->addStretch(1);
    column->addLayout(bar);
    return page;
}

void TStraightnessAllFrame::ConnectControls() {
    TStraightnessMeasView* view = FView.get();
    // ChangeMeasurementMethod runs before readConfig each time the method changes.
    connect(rgMeasurementMethod, &TRadioGroup::Clicked, this, [view] {
        view->ChangeMeasurementMethod();
        view->readConfig();
    });
    // Only the two position edits refresh the distance label.
    for (QDoubleSpinBox* edit : {edtP11Z, edtP12Z}) {
        connect(edit, &QDoubleSpinBox::valueChanged, this, [view] { view->UpdateDistanceLabel(); });
    }
    // Every set-up edit, the radial toggle and every axis-name change make the view reread the
    // config, so the config follows each change as it is typed.
    for (QDoubleSpinBox* edit : {edtP11Z, edtP12Z, edtLinearFeedRate, edtStep}) {
        connect(edit, &QDoubleSpinBox::valueChanged, this, [view] { view->readConfig(); });
    }
    // Only the radial button is connected. Because the two buttons are exclusive, its toggled
    // signal fires on a switch in either direction.
    connect(RdBtnRadialAxis, &QRadioButton::toggled, this, [view] { view->readConfig(); });
    // The axis name is applied before the config is reread.
    connect(edtAxis, &QLineEdit::textChanged, this, [view] {
        view->SetLinearAxisName();
        view->readConfig();
    });
    connect(btnGenerateGCode, &QPushButton::clicked, this, [view] { view->ShowGCodeGenerator(); });
    connect(btnStartStop, &QPushButton::clicked, this,
            [view] { view->startOrStopMeasurementBtnClick(); });
    connect(btnCapturePoint, &QPushButton::clicked, this, [view] { view->capturePointBtnClick(); });
    connect(btnClear, &QPushButton::clicked, this, [view] { view->clearDataBtnClick(); });
    connect(btnLoad, &QPushButton::clicked, this, [view] { view->loadFile(); });
    connect(btnSave, &QPushButton::clicked, this, [view] { view->saveFile(); });
    connect(btnSettings, &QPushButton::clicked, this, [view] { view->settingsBtnClick(); });
    // Only the accepted signal reaches the view. Rejecting the dialog calls nothing, but any edits
    // made in it stay in its controls.
    connect(FRelationSettings.get(), &QDialog::accepted, this, [view] { view->applyRelation(); });
}

// The unit strings are read on every call, so a changed display unit shows up in the labels; the
// feed label, for example, becomes "Linear feed rate [unit]".
void TStraightnessAllFrame::Translate() {
    const QString distance = QString::fromStdString(
        FContext.Converter->UnitToStr(FContext.Config->DistanceDisplayUnit()));
    const QString feed = QString::fromStdString(
        FContext.Converter->UnitToStr(FContext.Config->FeedRateDisplayUnit()));
    pgcMeasurement->setTabText(0, Tr("StraightnessSeriesSetup", "Set-up"));
    pgcMeasurement->setTabText(1, Tr("Measurement", "Measurement"));
    rgMeasurementMethod->setTitle(Tr("MeasurementMethod", "Measurement method"));
    rgMeasurementMethod->SetItemTexts({Tr("Automatic", "Automatic"),
                                       Tr("Semi-Automatic", "Semi-Automatic"),
                                       Tr("Manual", "Manual")});
    txtLinearFeedRate->setText(
        QStringLiteral("%1 [%2]").arg(Tr("LinearFeedRate", "Linear feed rate"), feed));
    txtStep->setText(QStringLiteral("%1 [%2]").arg(Tr("Step", "Step"), distance));
    RdBtnLinearAxis->setText(Tr("linearAxis", "Linear axis"));
    RdBtnRadialAxis->setText(Tr("radialAxis", "Radial axis"));
    txtAxis->setText(Tr("AxisName", "Axis name"));
    btnGenerateGCode->setText(Tr("GenerateGCode", "CNC program"));
    btnCapturePoint->setText(Tr("CapturePoint", "Capture point"));
    btnClear->setText(Tr("ClearData", "Clear data"));
    btnLoad->setText(Tr("Load", "Load"));
    btnSave->setText(Tr("Save", "Save"));
    btnSettings->setText(Tr("RelationSettings", "Relation Settings"));
    // The dialog is translated and the view refreshed after the frame's own texts are set.
    // NameForAccessibility runs last because it copies texts set above.
    FRelationSettings->translate();
    FView->SetLinearAxisName();
    FView->UpdateDistanceLabel();
    FView->refreshView();
    NameForAccessibility();
}

// The tab bar shares the tab widget's name. Each chart's name is copied to its inner chart view,
// so both report "XZ" or "YZ".
void TStraightnessAllFrame::NameForAccessibility() {
    pgcMeasurement->setAccessibleName(Tr("StraightnessSeries", "Series straightness"));
    pgcMeasurement->tabBar()->setAccessibleName(pgcMeasurement->accessibleName());
    rgMeasurementMethod->setAccessibleName(rgMeasurementMethod->title());
    for (int i = 0; i < rgMeasurementMethod->Count(); ++i) {
        rgMeasurementMethod->Item(i)->setAccessibleName(rgMeasurementMethod->Item(i)->text());
    }
    edtP11Z->setAccessibleName(Tr("StartPoint", "Start Point"));
    edtP12Z->setAccessibleName(Tr("EndPoint", "End Point"));
    edtLinearFeedRate->setAccessibleName(Tr("LinearFeedRate", "Linear feed rate"));
    edtStep->setAccessibleName(Tr("Step", "Step"));
    edtAxis->setAccessibleName(txtAxis->text());
    // The initializer_list type is spelled out because the braced list mixes QRadioButton and
    // QPushButton pointers, and no single element type can be deduced from them.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             RdBtnLinearAxis, RdBtnRadialAxis, btnGenerateGCode, btnStartStop, btnCapturePoint,
             btnClear, btnLoad, btnSave, btnSettings}) {
        button->setAccessibleName(button->text());
    }
    chtXZ->setAccessibleName(QStringLiteral("XZ"));
    chtYZ->setAccessibleName(QStringLiteral("YZ"));
    chtXZ->View()->setAccessibleName(chtXZ->accessibleName());
    chtYZ->View()->setAccessibleName(chtYZ->accessibleName());
    strngrdResult->setAccessibleName(Tr("Results", "Results"));
    lblMeasurementState->setAccessibleName(Tr("MeasurementState", "Measurement state"));
}

} // namespace kyr5
