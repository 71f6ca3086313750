/*
 * Creates and destroys the program-wide objects the manager owns. The constructor wires each
 * connection to a link, each link to a transmitter and a receiver thread, and each thread to its
 * device object. It then gives each device a firmware updater and builds the controllers on the
 * detector. Last, it loads the configuration and language and sets ',' as the decimal separator.
 * The destructor stops and joins the link threads first, then frees controllers before devices,
 * and devices before links and connections. SetLanguage keeps the language, the stored language
 * name and both converters in step.
 */
#include "Shell/ApplicationManager.h"

#include <spdlog/spdlog.h>

#include "Axial/AxialMeasController.h"
#include "Calibration/CalibrationController.h"
#include "Common/DecimalSeparator.h"
#include "Common/Log.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/Frames/ConnectionLink.h"
#include "Connection/Frames/ReceiverThread.h"
#include "Connection/Frames/TransmitterThread.h"
#include "Converter/ConverterUnit.h"
#include "Converter/ConverterUnit1.h"
#include "Device/2D.h"
#include "Device/Service/CalibrationCommunicationManager.h"
#include "Device/Service/FirmwareUpdater.h"
#include "Evaluation/ChartRotation.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Records/MeasurementInfo.h"
#include "Straightness/StraightnessMeasController.h"
#include "Straightness/StraightnessSettings.h"

namespace kyr5 {

namespace {
constexpr const char* kAppName = "KYR 5 v.2021.10.1";
// ApplicationTitle appends this to kAppName.
constexpr const char* kVersionSuffix = " - v2021.10.1";
} // namespace

std::string TApplicationManager::GetAppName() {
    return kAppName;
}

std::string TApplicationManager::ApplicationTitle() {
    return std::string(kAppName) + kVersionSuffix;
}

// Only a reference to options.Clock is kept, so a clock passed in must outlive the manager;
// without one, SystemClock() is used.
TApplicationManager::TApplicationManager(TMainLoop& mainLoop, TApplicationOptions options)
    : FMainLoop(mainLoop), FClock(options.Clock != nullptr ? *options.Clock : SystemClock()) {
    // The order is fixed: the link threads run from their creation and find nothing to do
    // until a connection is made and their device is attached.
    FDetectorConnection = std::make_unique<TConnection>(FClock);
    FLaserConnection = std::make_unique<TConnection>(FClock);
    // Each link holds a reference to its connection, so the connection is made first and freed
    // after the link.
    FDetectorLink = std::make_unique<TConnectionLink>(*FDetectorConnection);
    FLaserLink = std::make_unique<TConnectionLink>(*FLaserConnection);
    FDetectorTransmitterThread =
        std::make_unique<TDetectorTransmitterThread>(*FDetectorLink, FClock);
    FDetectorReceiverThread = std::make_unique<TDetectorReceiverThread>(*FDetectorLink, FClock);
    FRawValueConverter = std::make_unique<TUnitConverter1>();
    FStraightnessSettings = std::make_unique<TStraightnessSettings>();
    FLaserTransmitterThread = std::make_unique<TLaserTransmitterThread>(*FLaserLink, FClock);
    FLaserReceiverThread = std::make_unique<TLaserReceiverThread>(*FLaserLink, FClock);
    // Each device gets the main loop and the clock; the threads have no device until SetDevice
    // below.
    FDetectorDevice = std::make_unique<T2D>(&FMainLoop, FClock);
    FLaserDevice = std::make_unique<T2D>(&FMainLoop, FClock);
    // The laser current (command 64) lands in the laser's record whichever device sent it.
    for (T2D* device : {FDetectorDevice.get(), FLaserDevice.get()}) {
        TDeviceHooks hooks;
        // The hook holds the laser device's raw pointer; the destructor frees the detector before
        // the laser, so the detector's hook never outlives its target.
        hooks.LaserDevice = [laser = FLaserDevice.get()] { return laser; };
        device->SetHooks(std::move(hooks));
    }
    FDetectorTransmitterThread->SetDevice(FDetectorDevice.get());
    FDetectorReceiverThread->SetDevice(FDetectorDevice.get());
    FLaserTransmitterThread->SetDevice(FLaserDevice.get());
    FLaserReceiverThread->SetDevice(FLaserDevice.get());
    // Each device owns its updater; FirmwareUpdater() later gets it back through
    // OwnFirmwareUpdater.
    FDetectorDevice->AdoptFirmwareUpdater(
        std::make_unique<TFirmwareUpdater>(*FDetectorDevice, *FDetectorLink, 0, FClock));
    FLaserDevice->AdoptFirmwareUpdater(
        std::make_unique<TFirmwareUpdater>(*FLaserDevice, *FLaserLink, 0, FClock));
    // A table write blocks for seconds without reading: the watchdogs of both connections
    // are raised meanwhile.
    FCalibrationController = std::make_unique<TCalibrationController>(
        *FDetectorDevice, options.CalibrationClock != nullptr ? *options.CalibrationClock : FClock,
        options.CalibrationLogFolder,
        WatchdogSuspender({FDetectorConnection.get(), FLaserConnection.get()}));
    FChartRotation = std::make_unique<TChartRotation>();
    TMeasDevices devices;
    devices.DetectorConnection = FDetectorConnection.get();
    devices.Detector = FDetectorDevice.get();
    devices.MainLoop = &FMainLoop;
    // The lambda reads FGlobalConfig when called; FGlobalConfig is created further down, so a call
    // is only valid once the constructor has made it.
    devices.DeviationDisplayUnit = [this] { return FGlobalConfig->DistanceDeviationDisplayUnit(); };
    FAxialController = std::make_unique<TAxialMeasController>(devices);
    FStraightnessController = std::make_unique<TStraightnessMeasController>(devices);
    // Without language folders, TLang's default search is used.
    FLang = options.LanguageFolders.empty() ? std::make_unique<TLang>()
                                            : std::make_unique<TLang>(options.LanguageFolders);
    FDisplayConverter = std::make_unique<TUnitConverter>();
    FGlobalConfig = std::make_unique<TGlobalConfig>(options.ConfigFolder);
    FMeasurementInfo = std::make_unique<TMeasurementInfo>();

    // The configuration is loaded before the language is set, because the language name comes from
    // it.
    FGlobalConfig->loadFromFile();
    FLang->SetLanguage(FGlobalConfig->LanguageName());
    // An id that matches no language file is replaced by the empty id: the next start falls
    // back to the system language.
    FGlobalConfig->SetLanguageName(FLang->LangId().ID());
    // The converters take their unit labels only after the language is final.
    FRawValueConverter->LoadLanguage(FLang.get());
    FDisplayConverter->LoadLanguage(FLang.get());
    SetDecimalSeparator(',');
    Log().info("{} started", ApplicationTitle());
}

TApplicationManager::~TApplicationManager() {
    // The link threads stop first, so none of them touches a device, link or connection while it
    // is freed.
    StopDetectorThreads();
    FRawValueConverter.reset();
    StopLaserThreads();
    // The controllers leave the detector's records, so they go before the devices.
    FCalibrationController.reset();
    FAxialController.reset();
    FStraightnessController.reset();
    FDetectorDevice.reset();
    FLaserDevice.reset();
    FMeasurementInfo.reset();
    FChartRotation.reset();
    // Links go before connections, because each link holds a reference to its connection.
    FDetectorLink.reset();
    FLaserLink.reset();
    FDetectorConnection.reset();
    FLaserConnection.reset();
    FLang.reset();
    FDisplayConverter.reset();
    FGlobalConfig.reset();
    FStraightnessSettings.reset();
}

void TApplicationManager::StopDetectorThreads() {
    // A null receiver means the threads are already stopped, so a second call does nothing.
    if (!FDetectorReceiverThread) {
        return;
    }
    // Both threads are told to stop before either is waited on, so they wind down together.
    FDetectorReceiverThread->Terminate();
    FDetectorTransmitterThread->Terminate();
    FDetectorReceiverThread->WaitFor();
    FDetectorTransmitterThread->WaitFor();
    FDetectorReceiverThread.reset();
    FDetectorTransmitterThread.reset();
}

void TApplicationManager::StopLaserThreads() {
    if (!FLaserReceiverThread) {
        return;
    }
    FLaserReceiverThread->Terminate();
    FLaserTransmitterThread->Terminate();
    FLaserReceiverThread->WaitFor();
    FLaserTransmitterThread->WaitFor();
    FLaserReceiverThread.reset();
    FLaserTransmitterThread.reset();
}

TFirmwareUpdater& TApplicationManager::FirmwareUpdater(const T2D& device) const {
    // The cast relies on each device owning the TFirmwareUpdater the constructor adopted; the
    // result is dereferenced without a null check.
    return *static_cast<TFirmwareUpdater*>(device.OwnFirmwareUpdater());
}

void TApplicationManager::SetLanguage(const std::string& id) {
    FLang->SetLanguage(id);
    // The stored name is the id that FLang settled on, which may differ from the requested id.
    FGlobalConfig->SetLanguageName(FLang->LangId().ID());
    FRawValueConverter->LoadLanguage(FLang.get());
    FDisplayConverter->LoadLanguage(FLang.get());
}

bool TApplicationManager::AreLinkThreadsRunning() const {
    // Once the threads are stopped their pointers are null and this returns false; the receivers
    // are checked only for existence, the transmitters also for IsRunning.
    return FDetectorReceiverThread && FLaserReceiverThread && FDetectorTransmitterThread &&
           FDetectorTransmitterThread->IsRunning() && FLaserTransmitterThread &&
           FLaserTransmitterThread->IsRunning();
}

} // namespace kyr5
