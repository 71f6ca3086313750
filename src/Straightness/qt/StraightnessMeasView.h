#pragma once

#include <QObject>
#include <QString>

#include "Common/LivenessToken.h"
#include "Common/Subject.h"
#include "Records/MeasurementConfig.h"

namespace kyr5 {

class TCoalescedRedraw;
class TStraightnessAllFrame;
class TStraightnessMeasController;

// The presenter of the series straightness screen: moves the set-up between the controls
// (display units) and the controller's configuration (millimetres, mm/min), turns the
// buttons into controller calls and draws the last series. Notifications come on the
// detector's receiving thread while a capture runs; they only post to the main thread,
// where the redraw is coalesced.
class TStraightnessMeasView final : public QObject, public TObserver {
    Q_OBJECT

public:
    explicit TStraightnessMeasView(TStraightnessAllFrame& frame);
    ~TStraightnessMeasView() override;

    void Notify(TObject* Subject) override;

    // Set-up page.
    void showConfig();
    // Every change of a set-up control goes to the controller's configuration at once, so a
    // change of display units shows it again converted.
    void readConfig();
    void ChangeMeasurementMethod();
    void UpdateDistanceLabel();
    void SetLinearAxisName();
    void ShowGCodeGenerator();

    // Measurement page.
    void startOrStopMeasurementBtnClick();
    void capturePointBtnClick();
    void clearDataBtnClick();
    void loadFile();
    void saveFile();
    void settingsBtnClick();
    // Hands the relation window's choices to the controller and redraws.
    void applyRelation();

    // Texts and charts again (language or units changed).
    void refreshView();
    // Runs a pending redraw at once (tests, screenshots).
    void DrawNow();
    int RedrawCount() const;
    TStraightnessMeasController& Controller() const;
    // The reference method of the relation window as applied last (0 ... 3).
    int Method() const { return FMethod; }

private:
    void OnControllerNotified();
    bool MayDiscardData();
    void Draw();
    // The status line by its key (nullptr: empty), translated again with the language.
    void ShowState(const char* key, const char* english);
    void ShowMeasuringState();
    void UpdateButtons();
    double ToDisplayDistance(double mm) const;
    double FromDisplayDistance(double shown) const;
    QString Tr(const char* key, const char* english) const;

    TStraightnessAllFrame& FFrame;
    TCoalescedRedraw* FRedraw = nullptr;
    bool FShowsMeasuring = false;
    bool FShowingConfig = false;
    // The relation window's choices as applied last.
    int FRelation = 0; // TRelationSettings::kDetector
    double FAngle = 0;
    int FMethod = 1; // least squares
    const char* FStateKey = nullptr;
    const char* FStateText = nullptr;
    TLivenessToken FLiveness;
};

} // namespace kyr5
