/*
 * Report tab shown on the measurement screens: a form of five information texts and a point-list
 * check box, plus buttons to go back, save a PDF and show a preview. Each edit is written through
 * the screen's TReportSource into its measurement information. The shared GlobalInfo refills the
 * form on each show and receives the texts when the frame is destroyed. Assemble builds the
 * settings from the configuration, loads the templates, takes the source's input and charts, and
 * returns a renderer, or nothing after logging. Callbacks in the context for errors, preview and
 * the save dialog replace the Qt defaults when they are set.
 */
#include "Reports/qt/ReportFrameRefactored.h"

#include <spdlog/spdlog.h>

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include "Common/Log.h"
#include "Common/qt/QtText.h"
#include "Files/FileDialogs.h"
#include "Files/GlobalConfig.h"
#include "Files/qt/QtFileDialog.h"
#include "Lang/Lang.h"
#include "Reports/ReportError.h"

namespace kyr5 {

namespace {

// A translation key with its English fallback. The order of kFields matches rows 0–4 built in the
// constructor and the edits array in Translate.
struct TField {
    const char* Key;
    const char* English;
};

constexpr TField kFields[] = {{"Machine", "Machine"},
                              {"SerialNo", "Serial No."},
                              {"Axis", "Axis"},
                              {"MachineOperator", "Machine operator"},
                              {"Comment", "Comment"}};

// The wait cursor over the window while a report is assembled.
class TWaitCursor {
public:
    // Keeps the top-level window in a QPointer, so the destructor skips the reset if that window
    // was destroyed meanwhile.
    explicit TWaitCursor(QWidget* widget) : FWindow(widget->window()) {
        FWindow->setCursor(Qt::WaitCursor);
    }
    ~TWaitCursor() {
        if (FWindow != nullptr)
            FWindow->unsetCursor();
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    QPointer<QWidget> FWindow;
};

} // namespace

TReportFrameRefactored::TReportFrameRefactored(TReportTabContext Context,
                                               std::unique_ptr<TReportSource> Source,
                                               QWidget* parent)
    : QWidget(parent), FContext(std::move(Context)), FSource(std::move(Source)) {
    setObjectName(QStringLiteral("TReportFrameRefactored"));
    // Fetched once from the source; the create buttons pass it on as the measurement index.
    MeasurementType = FSource->MeasurementType();
    auto* layout = new QVBoxLayout(this);
    grp1 = new QGroupBox(this);
    grp1->setObjectName(QStringLiteral("grp1"));
    // The grid installs itself as grp1's layout, and AddEdit and the check box depend on
    // grp1->layout() being this grid.
    new QGridLayout(grp1);
    // The row numbers must follow the order of kFields for the labels to match.
    edtMachine = AddEdit("edtMachine", 0);
    edtMachineSN = AddEdit("edtMachineSN", 1);
    AxisLabelEdt = AddEdit("AxisLabelEdt", 2);
    edtMachineOperator = AddEdit("edtMachineOperator", 3);
    edtComment = AddEdit("edtComment", 4);
    CheckBox1 = new QCheckBox(grp1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Visible only for sources that report a point list; its initial state comes from the shared
    // record.
    CheckBox1->setVisible(FSource->HasPointList());
    if (FContext.GlobalInfo != nullptr)
        CheckBox1->setChecked(FContext.GlobalInfo->pointListIncluded());
    // A toggle writes straight to the shared record and has no effect when the record is null.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (FContext.GlobalInfo != nullptr)
            FContext.GlobalInfo->SetpointListIncluded(on);
    });
    // Row 5 sits under the five edits, in the edits' column.
    static_cast<QGridLayout*>(grp1->layout())->addWidget(CheckBox1, 5, 1);
    grp1->setMaximumWidth(700);
    layout->addWidget(grp1, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout();
    Button3 = new QPushButton(this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button6 = new QPushButton(this);
    Button6->setObjectName(QStringLiteral("Button6"));
    buttons->addWidget(Button3);
    buttons->addStretch(1);
    buttons->addWidget(Button4);
    buttons->addWidget(Button6);
    layout->addLayout(buttons);
    connect(Button3, &QPushButton::clicked, this, [this] { FSource->Back(); });
    connect(Button4, &QPushButton::clicked, this,
            [this] { createAndSaveReport(static_cast<int>(MeasurementType)); });
    connect(Button6, &QPushButton::clicked, this,
            [this] { createAndShowReport(static_cast<int>(MeasurementType)); });
    // WriteEdits runs in here and calls FSource, which the initializer list has already set.
    updateDataFromGlobalInfo();
    Translate();
}

// The edits are still alive here: QWidget deletes its children only in the base destructor, which
// runs after this body.
TReportFrameRefactored::~TReportFrameRefactored() {
    // The texts typed stay with the program's shared information.
    if (FContext.GlobalInfo == nullptr)
        return;
    FContext.GlobalInfo->SetMachineName(edtMachine->text().toStdString());
    FContext.GlobalInfo->SetMachineSN(edtMachineSN->text().toStdString());
    FContext.GlobalInfo->SetAxis(AxisLabelEdt->text().toStdString());
    FContext.GlobalInfo->SetMachineOperator(edtMachineOperator->text().toStdString());
    FContext.GlobalInfo->SetComments(edtComment->text().toStdString());
}

// Each label is the buddy of its edit. textEdited fires only on user edits, so each keystroke
// writes the texts to the source, while setText does not.
QLineEdit* TReportFrameRefactored::AddEdit(const char* name, int row) {
    auto* grid = static_cast<QGridLayout*>(grp1->layout());
    FLabels[row] = new QLabel(grp1);
    auto* edit = new QLineEdit(grp1);
    edit->setObjectName(QString::fromLatin1(name));
    FLabels[row]->setBuddy(edit);
    grid->addWidget(FLabels[row], row, 0);
    grid->addWidget(edit, row, 1);
    connect(edit, &QLineEdit::textEdited, this, [this] { WriteEdits(); });
    return edit;
}

QString TReportFrameRefactored::Tr(const char* key, const char* english) const {
    return ToQ(FContext.Lang->GetString(key, english));
}

void TReportFrameRefactored::Translate() {
    grp1->setTitle(Tr("ReportGenerator", "Report generator"));
    QLineEdit* edits[] = {edtMachine, edtMachineSN, AxisLabelEdt, edtMachineOperator, edtComment};
    // Five rows, matching kFields and the edits array.
    for (int row = 0; row < 5; ++row) {
        const QString text = Tr(kFields[row].Key, kFields[row].English);
        FLabels[row]->setText(text);
        edits[row]->setAccessibleName(text);
    }
    CheckBox1->setText(Tr("PointListIncluded", "Point list included"));
    CheckBox1->setAccessibleName(CheckBox1->text());
    const std::pair<QPushButton*, QString> buttons[] = {
        {Button3, Tr("Back", "Back")},
        {Button4, Tr("CreateReport", "Create report")},
        {Button6, Tr("Next", "Next")}};
    for (const auto& [button, text] : buttons) {
        button->setText(text);
        button->setToolTip(text);
        button->setAccessibleName(text);
    }
    // Extra steps added through AlsoTranslate run after the frame's own texts.
    for (const auto& step : FTranslateSteps) {
        step();
    }
}

void TReportFrameRefactored::updateDataFromGlobalInfo() {
    // Without a shared record the form keeps its current texts.
    if (FContext.GlobalInfo == nullptr)
        return;
    const TMeasurementInfo& info = *FContext.GlobalInfo;
    AxisLabelEdt->setText(ToQ(info.Axis()));
    edtMachineOperator->setText(ToQ(info.MachineOperator()));
    edtMachineSN->setText(ToQ(info.MachineSN()));
    edtMachine->setText(ToQ(info.MachineName()));
    edtComment->setText(ToQ(info.Comments()));
    CheckBox1->setChecked(info.pointListIncluded());
    // setText does not emit textEdited, so the refilled texts are pushed to the source explicitly.
    WriteEdits();
}

void TReportFrameRefactored::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Refreshing on every show picks up changes made to the shared record while the tab was
    // hidden.
    updateDataFromGlobalInfo();
}

// The five texts go into the information record of the screen's measurement.
void TReportFrameRefactored::WriteEdits() {
    // Read, modify and write back, so the fields of the record other than these five are kept.
    TMeasurementInfo info = FSource->ReadInfo();
    info.SetMachineName(edtMachine->text().toStdString());
    info.SetMachineSN(edtMachineSN->text().toStdString());
    info.SetAxis(AxisLabelEdt->text().toStdString());
    info.SetMachineOperator(edtMachineOperator->text().toStdString());
    info.SetComments(edtComment->text().toStdString());
    FSource->WriteInfo(info);
}

std::optional<TReportRenderer> TReportFrameRefactored::Assemble(int MeasurementIndex) {
    // Cleared first, so a failed attempt leaves no document from an earlier report.
    FLastDocument.reset();
    try {
        // Written first, so the source's Input sees the texts as typed.
        WriteEdits();
        const TGlobalConfig& config = *FContext.Config;
        TReportSettings settings;
        settings.Lang = FContext.Lang;
        settings.MmConverter = FContext.MmConverter;
        settings.UmConverter = FContext.UmConverter;
        settings.Distance = config.DistanceDisplayUnit();
        settings.Deviation = config.DistanceDeviationDisplayUnit();
        settings.AngleDeviation = config.AngleDeviationDisplayUnit();
        settings.LogoPath = config.LogoPath();
        const QDateTime now = QDateTime::currentDateTime();
        // The date is day.month.year with a four-digit year; the time is on the 24-hour clock.
        settings.Date = now.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
        settings.Time = now.toString(QStringLiteral("HH:mm:ss")).toStdString();
        // With no folder in the context, the default folder is used. That is an empty path when no
        // folder exists, and then the template lookup raises.
        const TReportTemplates templates(
            FContext.Templates.empty() ? TReportTemplates::DefaultFolder() : FContext.Templates);
        TReportAssembly assembly(templates, settings);
        const TReportInput input = FSource->Input(settings);
        TReportDocument document = assembly.Assemble(MeasurementIndex, input);
        // The charts are taken after the document is assembled and are rendered for it, together
        // with the logo.
        TReportPictures pictures =
            RenderReportPictures(document, FSource->Charts(), ToQ(settings.LogoPath));
        // A copy is kept before the document is moved into the renderer.
        FLastDocument = document;
        return TReportRenderer(std::move(document), std::move(pictures));
    } catch (const std::exception& error) {
        Log().warn("Report not made: {}", error.what());
        return std::nullopt;
    }
}

void TReportFrameRefactored::Failed() {
    const QString text = Tr("ErrorDuringReportGeneration", "Error during report generation");
    // The context's ShowError callback replaces the default message box when it is set.
    if (FContext.ShowError)
        FContext.ShowError(text, this);
    else
        QMessageBox::critical(this, Tr("Report", "Report"), text);
}

void TReportFrameRefactored::createAndShowReport(int MeasurementIndex) {
    std::optional<TReportRenderer> report;
    {
        TWaitCursor wait(this);
        // The wait cursor's scope ends here, so the cursor is restored before an error or the
        // preview appears.
        report = Assemble(MeasurementIndex);
    }
    if (!report) {
        Failed();
        return;
    }
    if (FContext.Preview) {
        FContext.Preview(*report, this);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("ReportPreview"));
    preview.setWindowTitle(Tr("Report", "Report"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&report](QPrinter* target) { report->Print(*target); });
    preview.exec();
}

void TReportFrameRefactored::createAndSaveReport(int MeasurementIndex) {
    // A save dialog from the context is used when provided; otherwise a Qt dialog filtered to PDF
    // files.
    std::unique_ptr<TSaveDialog> dialog =
        FContext.SaveDialog
            ? FContext.SaveDialog(this)
            : std::make_unique<TQtSaveDialog>(this, Tr("CreateReport", "Create report"),
                                              QStringLiteral("Adobe PDF file (*.pdf)"),
                                              QStringLiteral("pdf"));
    // Cancelling the dialog assembles nothing and reports no error.
    if (!dialog->Execute())
        return;
    const std::filesystem::path file = dialog->FileName();
    bool written = false;
    {
        TWaitCursor wait(this);
        const std::optional<TReportRenderer> report = Assemble(MeasurementIndex);
        // The PDF is written inside the wait scope, with the file's stem as the second argument.
        written = report && report->WritePdf(ToQ(file.string()), ToQ(file.stem().string()));
    }
    // A failed assembly and a failed write give the same error message.
    if (!written)
        Failed();
}

} // namespace kyr5
