#pragma once

#include "Common/LivenessToken.h"
#include "Common/Subject.h"

namespace kyr5 {

class T2D;
class TMainLoop;
class TSettingsForm;

// The settings window's firmware versions: asks both devices for them and, whenever a
// device's service parameters report (on its receiving thread), queues the display of both
// versions to the main thread while the window is shown.
class TInfoView final : public TObserver {
public:
    TInfoView(TSettingsForm* settingsForm, TMainLoop& mainLoop, T2D& laser, T2D& detector);
    ~TInfoView() override;
    TInfoView(const TInfoView&) = delete;
    TInfoView& operator=(const TInfoView&) = delete;

    // Sends both devices the firmware-version request.
    void Refresh();
    void Notify(TObject* Subject) override;

private:
    TSettingsForm* FSettingsForm;
    TMainLoop& FMainLoop;
    T2D& FLaser;
    T2D& FDetector;
    TLivenessToken FLiveness;
};

} // namespace kyr5
