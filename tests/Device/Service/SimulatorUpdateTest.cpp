#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

#include "Connection/Frames/ConnectionLink.h"
#include "Device/Service/FirmwareUpdater.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedRig.h"
#include "Support/TempFolder.h"
#include "Support/TestClock.h"

namespace kyr5 {
namespace {

namespace fs = std::filesystem;

// Records whether the updater was attached to the device each time it reported progress.
class TAttachedDuringUpdate final : public TObserver {
public:
    TAttachedDuringUpdate(TFirmwareUpdater& updater, T2D& device)
        : FUpdater(updater), FDevice(device) {
        FUpdater.AddObserver(this);
    }
    ~TAttachedDuringUpdate() override { FUpdater.RemoveObserver(this); }
    void Notify(TObject*) override {
        ++Seen;
        Detached += FDevice.FirmwareUpdater() == &FUpdater ? 0 : 1;
    }
    int Seen = 0;
    int Detached = 0;

private:
    TFirmwareUpdater& FUpdater;
    T2D& FDevice;
};

// A file with several blocks and an extended linear address record is programmed into the
// simulated detector over the real link threads; the boot loader's image equals the file.
TEST(FirmwareUpdaterOnSimulator, ProgramsTheImageOfTheFile) {
    test::TSimulatedRig rig(
        TScenarioBuilder("static").Static(0, 0).Noise(0).Hold(1000).Loop().Build());
    ASSERT_TRUE(rig.DetectorConnected);
    TSimBootLoader::TImage image;
    std::mt19937 random(7);
    for (std::uint32_t i = 0; i < 40; ++i)
        image[0x0100 + i] = static_cast<std::uint8_t>(random());
    for (std::uint32_t i = 0; i < 16; ++i)
        image[0x0400 + i] = static_cast<std::uint8_t>(random());
    for (std::uint32_t i = 0; i < 24; ++i)
        image[0x20000 + i] = static_cast<std::uint8_t>(random());
    const std::string hex = TSimBootLoader::ImageToHex(image);
    ASSERT_NE(hex.find(":02000004"), std::string::npos);
    const test::TTempFolder folder("kyr5-sim-fw");
    const fs::path path = folder / "firmware.hex";
    std::ofstream(path, std::ios::binary) << hex;

    test::TSimulatedTimeClock clock(rig.SimClock);
    TConnectionLink link(rig.DetectorConnection);
    // The updater attaches itself to the detector's dispatch for the update only.
    TFirmwareUpdater updater(rig.Detector, link, 0, clock);
    TAttachedDuringUpdate attached(updater, rig.Detector);
    EXPECT_EQ(rig.Detector.FirmwareUpdater(), nullptr);
    updater.Update(path);
    EXPECT_EQ(rig.Detector.FirmwareUpdater(), nullptr);
    EXPECT_GT(attached.Seen, 0);
    EXPECT_EQ(attached.Detached, 0) << "notified while not attached";

    EXPECT_EQ(updater.GetErrorAsString(), "") << updater.GetErrorAsString();
    EXPECT_EQ(updater.ProgrammingState(), 100);
    EXPECT_EQ(updater.DataCount(), 80U);
    EXPECT_GE(updater.Time(), 10 * TFirmwareUpdater::kFramePauseMs);
    ASSERT_TRUE(test::WaitUntil([&] {
        return rig.Set->WithDetector(
                   [](TSimulatedDetector& d) { return d.BootLoader().CompletedTransfers(); }) == 1;
    }));
    const TSimBootLoader::TImage programmed =
        rig.Set->WithDetector([](TSimulatedDetector& d) { return d.BootLoader().Image(); });
    // Padding of the last frame of a block is written too; every byte of the file is in place.
    for (const auto& [address, byte] : image)
        EXPECT_EQ(programmed.at(address), byte) << address;
    EXPECT_EQ(programmed.size(), 40U + 16U + 24U);
}

} // namespace
} // namespace kyr5
