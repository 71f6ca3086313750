// A measurement file named on the command line (a double-click in the file manager) opens in
// the screen of its measurement, loaded through that screen's own load path.
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "Axial/qt/AxialMeasurementAllFrame.h"
#include "Circular/qt/CircularMeasurementAllFrame.h"
#include "Files/FixedOpenDialog.h"
#include "Files/MeasurementDocument.h"
#include "Lang/Lang.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "Squareness/qt/Squareness.h"
#include "Straightness/qt/StraightnessFrame.h"

namespace kyr5 {

std::unique_ptr<TOpenDialog> TMainForm::TakeFileToOpen() {
    if (FFileToOpen.empty()) {
        return nullptr;
    }
    auto dialog = std::make_unique<TFixedOpenDialog>(FFileToOpen);
    FFileToOpen.clear();
    return dialog;
}

namespace {

// A method button of the method page, as the user would click it.
void ClickMethod(QWidget* methodPage, const char* name) {
    if (auto* button = methodPage->findChild<QToolButton*>(QLatin1String(name))) {
        button->click();
    }
}

} // namespace

bool TMainForm::OpenMeasurementFile(const std::filesystem::path& path) {
    const std::optional<TMeasurementType> type = MeasurementTypeOfFile(path);
    auto tr = [this](const char* key, const char* english) {
        return QString::fromStdString(FManager->Lang().GetString(key, english));
    };
    if (!type || (*type != _mt_axial && *type != _mt_circural && *type != _mt_straightness &&
                  *type != _mt_squareness)) {
        QMessageBox::warning(this, tr("Error", "Error"),
                             tr("NotAMeasurementFile", "This is not a measurement file:") +
                                 QStringLiteral("\n") + QString::fromStdString(path.string()));
        return false;
    }
    FFileToOpen = path;
    switch (*type) {
    case _mt_axial:
        ClickMethod(FMethodChoiceView, "btnAxial");
        if (FAxialMeasurementView != nullptr) {
            FAxialMeasurementView->btnLoadMeasurement->click();
        }
        break;
    case _mt_circural:
        ClickMethod(FMethodChoiceView, "btnBallBar");
        if (FCircularMeasurementView != nullptr) {
            FCircularMeasurementView->btnLoadMeasurement->click();
        }
        break;
    case _mt_straightness:
        ClickMethod(FMethodChoiceView, "btnStraightness");
        if (TTStraightnessFrame* frame = StraightnessFrame()) {
            frame->btnMeasurementLoad->click();
        }
        break;
    default: // a squareness run: the first run of the squareness screen
        ClickMethod(FMethodChoiceView, "btnSquareness");
        if (auto* frame = FPages->currentWidget()->findChild<TSquareness*>()) {
            frame->btnMeasurementLoad->click();
            frame->PngSpeedButton1->click(); // the first run's load button
        }
        break;
    }
    // A screen that did not ask for it leaves nothing behind for a later dialog.
    const bool taken = FFileToOpen.empty();
    FFileToOpen.clear();
    return taken;
}

} // namespace kyr5
