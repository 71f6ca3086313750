// The main window's calibration page.
#include "Calibration/qt/CalibrationFrame.h"
#include "Common/qt/QtMainLoop.h"
#include "Shell/qt/MainForm.h"

namespace kyr5 {

// The frame lives with the window and works with the application's calibration controller.
QWidget* TMainForm::CreateCalibrationFrame(QWidget* page) {
    TApplicationManager& manager = *FManager;
    TCalibrationFrame::TContext context;
    context.MainLoop = &FMainLoop;
    context.Lang = &manager.Lang();
    context.Controller = &manager.CalibrationController();
    context.Detector = &manager.DetectorDevice();
    context.DetectorConnection = &manager.DetectorConnection();
    context.Back = [this] { GoToMenu(); };
    context.Dialog = FOptions.CalibrationFileDialog;
    FCalibrationView = new TCalibrationFrame(std::move(context), page);
    FCalibrationView->init();
    return FCalibrationView;
}

} // namespace kyr5
