// The coaxiality comparison of the main window and what it is given.
#include <QFileDialog>

#include "Common/qt/QtMainLoop.h"
#include "Files/GlobalConfig.h"
#include "Reports/qt/ReportTabs.h"
#include "Shell/qt/MainForm.h"
#include "Squareness/qt/CoAxial.h"

namespace kyr5 {

namespace {

// The folder is null when the dialog is cancelled, because the toolkit then returns an empty
// string.
std::optional<std::filesystem::path> ToolkitFolderDialog(QWidget* parent, const QString& title,
                                                         const std::filesystem::path& start) {
    const QString folder = QFileDialog::getExistingDirectory(
        parent, title, QString::fromStdString(start.string()), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(folder.toStdString());
}

} // namespace

QWidget* TMainForm::CreateCoAxialFrame(QWidget* page) {
    TApplicationManager* manager = FManager.get();
    TCoAxialScreenContext context;
    // The context starts as a full axial screen context, and the lines below clear its device and
    // navigation members.
    context.Axial = CircleScreenContext(TCircleScreenKind::Axial);
    // The hidden screens load files only: no device, no file dialog of their own.
    context.Axial.DetectorConnection = nullptr;
    context.Axial.Detector = nullptr;
    context.Axial.Laser = nullptr;
    context.Axial.BeamControl = nullptr;
    context.Axial.GoToMenu = nullptr;
    context.Devices.MainLoop = &FMainLoop;
    context.Devices.DeviationDisplayUnit = [manager] {
        return manager->GlobalConfig().DistanceDeviationDisplayUnit();
    };
    // A folder-dialog option replaces the toolkit folder dialog when it is set.
    context.ChooseFolder =
        FOptions.CoAxialFolderDialog ? FOptions.CoAxialFolderDialog : ToolkitFolderDialog;
    context.GoToMenu = [this] { GoToMenu(); };
    // The context is moved into the screen, so the local must not be used after this line.
    auto* screen = new TCoAxial(std::move(context), page);
    InstallReportTab(*screen, ReportTabContext());
    return screen;
}

} // namespace kyr5
