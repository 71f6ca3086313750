/*
 * Links device replies to the settings window. It observes both devices' service parameters from
 * construction to destruction, and on each report it posts a redraw of the firmware labels to the
 * main loop.
 */
#include "Settings/qt/InfoView.h"

#include "Common/MainLoop.h"
#include "Device/2D.h"
#include "Settings/qt/SettingsForm.h"

namespace kyr5 {

TInfoView::TInfoView(TSettingsForm* settingsForm, TMainLoop& mainLoop, T2D& laser, T2D& detector)
    : FSettingsForm(settingsForm), FMainLoop(mainLoop), FLaser(laser), FDetector(detector) {
    FLaser.FServiceParameters.AddObserver(this);
    FDetector.FServiceParameters.AddObserver(this);
}

TInfoView::~TInfoView() {
    // Revoking first makes any display already queued do nothing once this object is gone.
    FLiveness.Revoke();
    FLaser.FServiceParameters.RemoveObserver(this);
    FDetector.FServiceParameters.RemoveObserver(this);
}

void TInfoView::Refresh() {
    FLaser.FServiceParameters.SendGetFirmwareVersion();
    FDetector.FServiceParameters.SendGetFirmwareVersion();
}

// Any thread: the labels are written on the main thread with the versions of that moment.
void TInfoView::Notify(TObject*) {
    FMainLoop.Post(FLiveness.Guard([this] {
        if (FSettingsForm->isVisible()) {
            FSettingsForm->ShowFirmwareVersions();
        }
    }));
}

} // namespace kyr5
