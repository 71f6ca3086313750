#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/Clock.h"
#include "Common/MainLoop.h"

namespace kyr5 {

class T2D;
class TAxialMeasController;
class TCalibrationController;
class TChartRotation;
class TCircularMeasController;
class TStraightnessMeasController;
class TStraightnessSettings;
class TConnection;
class TConnectionLink;
class TDetectorReceiverThread;
class TDetectorTransmitterThread;
class TFirmwareUpdater;
class TGlobalConfig;
class TLang;
class TLaserReceiverThread;
class TLaserTransmitterThread;
class TMeasurementInfo;
class TUnitConverter;
class TUnitConverter1;

// Where the application manager takes its settings from; empty fields mean the program's
// usual places.
struct TApplicationOptions {
    std::filesystem::path ConfigFolder;                 // of "KYR_5_config.dat"
    std::vector<std::filesystem::path> LanguageFolders; // searched for "KYR_5_*.lng"
    TClock* Clock = nullptr;                            // the steady clock by default
    // The dwell of the calibration capture and the table transfer's pauses run on this
    // clock (none: Clock); the capture log goes to CalibrationLogFolder (empty: the
    // current folder).
    TClock* CalibrationClock = nullptr;
    std::filesystem::path CalibrationLogFolder;
};

// Owns the process-wide objects for the whole run: both connections, the four link threads,
// both device objects, the two unit converters, the language, the global configuration and
// the measurement information and the long-lived controllers. Creates them in a fixed order, loads
// the configuration, sets the language and the process-wide decimal separator ','. On destruction
// it stops and joins the link threads before it frees anything they use. Main thread only.
//
// The single-instance and screen-size checks belong to the program's start (they need the
// window system) and run before the manager is made.
class TApplicationManager {
public:
    explicit TApplicationManager(TMainLoop& mainLoop, TApplicationOptions options = {});
    ~TApplicationManager();
    TApplicationManager(const TApplicationManager&) = delete;
    TApplicationManager& operator=(const TApplicationManager&) = delete;

    // "KYR 5 v.2021.10.1": window caption and single-instance name.
    static std::string GetAppName();
    // "KYR 5 v.2021.10.1 - v2021.10.1".
    static std::string ApplicationTitle();

    TMainLoop& MainLoop() const { return FMainLoop; }
    TClock& Clock() const { return FClock; }
    TConnection& DetectorConnection() const { return *FDetectorConnection; }
    TConnection& LaserConnection() const { return *FLaserConnection; }
    T2D& DetectorDevice() const { return *FDetectorDevice; }
    T2D& LaserDevice() const { return *FLaserDevice; }
    TUnitConverter1& RawValueConverter() const { return *FRawValueConverter; }
    TUnitConverter& DisplayConverter() const { return *FDisplayConverter; }
    TLang& Lang() const { return *FLang; }
    TGlobalConfig& GlobalConfig() const { return *FGlobalConfig; }
    TMeasurementInfo& MeasurementInfo() const { return *FMeasurementInfo; }
    TChartRotation& ChartRotation() const { return *FChartRotation; }
    // The last set-up of the straightness screen, kept while the program runs.
    TStraightnessSettings& StraightnessSettings() const { return *FStraightnessSettings; }
    // The controller of the series straightness screen.
    TStraightnessMeasController& StraightnessController() const { return *FStraightnessController; }
    // The detector calibration's controller; the calibration page drives it.
    TCalibrationController& CalibrationController() const { return *FCalibrationController; }
    // The one axial controller; the axial screen comes and goes, the controller stays.
    TAxialMeasController& AxialController() const { return *FAxialController; }
    // The circular controller while the circular screen, which owns it, exists; else none.
    TCircularMeasController* CircularController() const { return FCircularController; }
    void SetCircularController(TCircularMeasController* Controller) {
        FCircularController = Controller;
    }

    // The firmware updater each device owns.
    TFirmwareUpdater& FirmwareUpdater(const T2D& device) const;
    // Switches the language and the converters' unit labels to it; the caller retranslates
    // its windows.
    void SetLanguage(const std::string& id);

    // Whether the four link threads run (false once stopped).
    bool AreLinkThreadsRunning() const;

private:
    void StopDetectorThreads();
    void StopLaserThreads();

    TMainLoop& FMainLoop;
    TClock& FClock;
    std::unique_ptr<TConnection> FDetectorConnection;
    std::unique_ptr<TConnection> FLaserConnection;
    std::unique_ptr<TConnectionLink> FDetectorLink;
    std::unique_ptr<TConnectionLink> FLaserLink;
    std::unique_ptr<TDetectorTransmitterThread> FDetectorTransmitterThread;
    std::unique_ptr<TDetectorReceiverThread> FDetectorReceiverThread;
    std::unique_ptr<TUnitConverter1> FRawValueConverter;
    std::unique_ptr<TStraightnessSettings> FStraightnessSettings;
    std::unique_ptr<TLaserTransmitterThread> FLaserTransmitterThread;
    std::unique_ptr<TLaserReceiverThread> FLaserReceiverThread;
    std::unique_ptr<T2D> FDetectorDevice;
    std::unique_ptr<T2D> FLaserDevice;
    // After the devices: it routes and leaves the detector's records.
    std::unique_ptr<TCalibrationController> FCalibrationController;
    std::unique_ptr<TChartRotation> FChartRotation;
    // After the devices: it leaves their records when it goes.
    std::unique_ptr<TAxialMeasController> FAxialController;
    std::unique_ptr<TStraightnessMeasController> FStraightnessController;
    TCircularMeasController* FCircularController = nullptr;
    std::unique_ptr<TLang> FLang;
    std::unique_ptr<TUnitConverter> FDisplayConverter;
    std::unique_ptr<TGlobalConfig> FGlobalConfig;
    std::unique_ptr<TMeasurementInfo> FMeasurementInfo;
};

} // namespace kyr5
