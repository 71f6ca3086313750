#include "Shell/ApplicationManager.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Axial/AxialMeasController.h"
#include "Calibration/CalibrationController.h"
#include "Common/DecimalSeparator.h"
#include "Common/ManualMainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Evaluation/ChartRotation.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatorPhyLayer.h"
#include "Straightness/StraightnessSettings.h"
#include "Support/TempFolder.h"
#include "Support/TestClock.h"

namespace kyr5 {
namespace {

class ApplicationManagerTest : public ::testing::Test {
protected:
    ApplicationManagerTest() {
        Options.ConfigFolder = Folder / "config";
        Options.LanguageFolders = {Folder / "no-languages"};
    }
    ~ApplicationManagerTest() override { SetDecimalSeparator('.'); }

    const test::TTempFolder Temp{"kyr5-app-manager"};
    const std::filesystem::path Folder = Temp.Path();
    TApplicationOptions Options;
    TManualMainLoop Loop;
};

TEST_F(ApplicationManagerTest, NamesOfTheProgram) {
    EXPECT_EQ(TApplicationManager::GetAppName(), "KYR 5 v.2021.10.1");
    EXPECT_EQ(TApplicationManager::ApplicationTitle(), "KYR 5 v.2021.10.1 - v2021.10.1");
}

TEST_F(ApplicationManagerTest, StartLoadsTheConfigurationAndSetsCommaAsSeparator) {
    {
        TGlobalConfig stored(Options.ConfigFolder);
        stored.SetAveraging(4);
        stored.SetLanguageName("xx"); // no such language file
        ASSERT_TRUE(stored.saveToFile());
    }
    SetDecimalSeparator('.');
    TApplicationManager manager(Loop, Options);
    EXPECT_EQ(DecimalSeparator(), ',');
    EXPECT_EQ(manager.GlobalConfig().Averaging(), 4);
    // The id that matched no language is replaced by the empty id.
    EXPECT_EQ(manager.GlobalConfig().LanguageName(), "");
    EXPECT_TRUE(manager.Lang().LangId().ID().empty());
    EXPECT_EQ(manager.Lang().GetString("DoYouWantToExit", "Do You want to exit"),
              "Do You want to exit");
    EXPECT_TRUE(manager.AreLinkThreadsRunning());
    EXPECT_FALSE(manager.DetectorConnection().CheckConnection());
    // The detector is the device created first.
    EXPECT_LT(manager.DetectorDevice().GetDeviceId(), manager.LaserDevice().GetDeviceId());
}

// The controllers the screens share live with the manager: the axial one starts with the
// averaging on and the deviation unit of the configuration; the straightness set-up store
// starts with its defaults.
TEST_F(ApplicationManagerTest, KeepsTheSharedControllersAndStores) {
    TApplicationManager manager(Loop, Options);
    EXPECT_TRUE(manager.AxialController().RndtMode());
    EXPECT_EQ(manager.AxialController().MeasurementConfig().MeasurementType(), _mt_axial);
    EXPECT_EQ(manager.CircularController(), nullptr);
    EXPECT_EQ(manager.StraightnessSettings().axisNames[0], "Z");
    EXPECT_EQ(manager.StraightnessSettings().settings[1].Y, 1000);
    EXPECT_EQ(manager.ChartRotation().Sensitive(), TChartRotation::kInitialSensitive);
    // Without a detector a measurement does not start, and says why.
    EXPECT_FALSE(manager.AxialController().startMeasurement());
    EXPECT_EQ(manager.AxialController().StartRefusal(), TStartRefusal::_sr_detector_not_connected);
}

// The calibration controller's table write holds off the watchdog of both connections while
// it blocks, and puts their own timeouts back afterwards.
TEST_F(ApplicationManagerTest, CalibrationTableWriteRaisesBothWatchdogsMeanwhile) {
    TApplicationManager* running = nullptr;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> duringPauses;
    test::THookClock clock([&](std::uint64_t, std::uint64_t) {
        duringPauses.emplace_back(running->DetectorConnection().WatchdogTimeout(),
                                  running->LaserConnection().WatchdogTimeout());
    });
    Options.CalibrationClock = &clock;
    TApplicationManager manager(Loop, Options);
    running = &manager;
    manager.LaserConnection().SetWatchdogTimeout(7000);
    manager.CalibrationController().Transfer().resetCalibrationTable();
    ASSERT_FALSE(duringPauses.empty());
    for (const auto& [detector, laser] : duringPauses) {
        EXPECT_EQ(detector, kSuspendedWatchdogMs);
        EXPECT_EQ(laser, kSuspendedWatchdogMs);
    }
    EXPECT_EQ(manager.DetectorConnection().WatchdogTimeout(), TConnection::kWatchdogTimeoutMs);
    EXPECT_EQ(manager.LaserConnection().WatchdogTimeout(), 7000U);
    EXPECT_EQ(manager.CalibrationController().Transfer().State(), _endFrameSent);
}

TEST_F(ApplicationManagerTest, ShutdownWhileStreamingJoinsTheLinkThreadsFirst) {
    EnableSimulation(TScenarioBuilder("app").Static(150, -80).Noise(1).Hold(60000).Loop().Build());
    auto manager = std::make_unique<TApplicationManager>(Loop, Options);
    TConnection& detector = manager->DetectorConnection();
    std::vector<std::string> names;
    detector.GetAvailableDevices(names);
    ASSERT_TRUE(detector.SetDeviceID("KYR5D_USB_SIM_000001"));
    ASSERT_TRUE(detector.Connect());
    manager->DetectorDevice().FXYData.SendStartStreamDataFrame(200, 0);

    // The link threads carry the stream into the detector's record.
    bool streaming = false;
    for (int i = 0; i < 500 && !streaming; ++i) {
        const TXYDataValues beam = manager->DetectorDevice().FXYData.Snapshot();
        streaming = beam.IsValid() && std::abs(beam.FX - 150) < 20 && std::abs(beam.FY + 80) < 20;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(streaming);
    // Frames keep arriving while the manager goes: the threads must be joined before the
    // devices and connections they use are freed (sanitizers report it otherwise).
    manager.reset();
    DisableSimulation();
}

} // namespace
} // namespace kyr5
