/*
 * Checks pure shell rules against tables of cases: how four method buttons are sized and centred
 * in a panel, which battery and signal pictures a reading selects, and that the single-instance
 * lock admits one holder of a file at a time.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "Shell/DeviceStatusIcons.h"
#include "Shell/MethodButtonLayout.h"
#include "Shell/SingleInstance.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

TEST(MethodButtonLayout, WidestStepThatFitsCentredInThePanel) {
    struct TCase {
        int PanelWidth, PanelHeight, Width, Left, Top;
    };
    // The expected widths step by 10 up to 300 with 20-pixel gaps, and the tops imply a 150-pixel
    // row. For example, a panel 1000 wide fits 4 × 230 + 60 = 980, so left = (1000 − 980) / 2 = 10
    // and top = (400 − 150) / 2 = 125.
    const TCase cases[] = {
        {1000, 400, 230, 10, 125}, // 4 x 230 + 3 x 20 = 980
        {1260, 150, 300, 0, 0},    // exactly the widest row
        {2000, 600, 300, 370, 225},
        {1259, 151, 290, 20, 1}, // one pixel short of 300: 290; 19.5 rounds to 20
        {90, 100, 10, -5, -25},  // nothing fits: the narrowest buttons
    };
    for (const auto& c : cases) {
        const TMethodButtonLayout layout(c.PanelWidth, c.PanelHeight, 4);
        EXPECT_EQ(layout.ButtonWidth(), c.Width) << c.PanelWidth;
        EXPECT_EQ(layout.Left(), c.Left) << c.PanelWidth;
        EXPECT_EQ(layout.Top(), c.Top) << c.PanelHeight;
    }
    const TMethodButtonLayout layout(1000, 400, 4);
    // Each button starts one width plus one gap (250) further right.
    EXPECT_EQ(layout.ButtonLeft(3), 10 + 3 * 250);
}

TEST(DeviceStatusIcons, BatteryPercentAndPicture) {
    // The text is clamped to 0..100 and rounded: 120 gives 100, −3 gives 0 and 49.6 gives 50.
    EXPECT_EQ(TDeviceStatusIcons::BatteryText(120), "100 %");
    EXPECT_EQ(TDeviceStatusIcons::BatteryText(-3), "0 %");
    EXPECT_EQ(TDeviceStatusIcons::BatteryText(49.6), "50 %");
    constexpr int kCharging = 1;
    constexpr int kNotCharging = 2;
    constexpr int kOverheating = 3;
    struct TCase {
        int State;
        double Level;
        int Image;
    };
    // When not charging, levels up to 5 show picture 0, 6 to 33 picture 1, 34 to 66 picture 2, and
    // 67 and up picture 3. Charging shows 4 at this level, and overheating and state 0 show 0.
    const TCase cases[] = {
        {kNotCharging, 5, 0},   {kNotCharging, 6, 1},
        {kNotCharging, 33, 1},  {kNotCharging, 34, 2},
        {kNotCharging, 66, 2},  {kNotCharging, 67, 3},
        {kNotCharging, 120, 3}, {kCharging, 3, 4},
        {kOverheating, 80, 0},  {0, 80, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TDeviceStatusIcons::BatteryImage(c.State, c.Level), c.Image)
            << c.State << " " << c.Level;
    }
}

TEST(DeviceStatusIcons, SignalPictureFromRssi) {
    // The boundaries: below −80 gives 0, −80 to −73 gives 1, −72 to −66 gives 2, −65 to −61 gives
    // 3, and −60 and above gives 4.
    const std::pair<int, int> cases[] = {{-81, 0}, {-80, 1}, {-73, 1}, {-72, 2}, {-70, 2},
                                         {-66, 2}, {-65, 3}, {-61, 3}, {-60, 4}, {0, 4}};
    for (const auto& [rssi, image] : cases) {
        EXPECT_EQ(TDeviceStatusIcons::SignalImage(rssi), image) << rssi;
    }
}

TEST(SingleInstance, SecondLockOnTheSameFileFailsUntilTheFirstEnds) {
    const test::TTempFolder folder("kyr5-instance");
    const auto file = folder / "instance.lock";
    {
        TSingleInstance first(file);
        EXPECT_TRUE(first.IsFirst());
        TSingleInstance second(file);
        // Even within one process, a second lock on the file fails while the first object lives;
        // leaving the scope releases it.
        EXPECT_FALSE(second.IsFirst());
    }
    TSingleInstance again(file);
    EXPECT_TRUE(again.IsFirst());
    std::filesystem::remove(file);
}

TEST(SingleInstance, LockFileIsNamedAfterTheTitleInTheRuntimeFolder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const auto path = TSingleInstance::LockFileFor("KYR 5 v.2021.10.1");
    EXPECT_EQ(path.filename().string().rfind("KYR 5 v.2021.10.1", 0), 0u);
    // The folder is checked only when XDG_RUNTIME_DIR is set to an absolute path; the rfind at 0
    // above is a prefix test on the file name.
    if (runtime != nullptr && runtime[0] == '/') {
        EXPECT_EQ(path.parent_path(), std::filesystem::path(runtime));
    }
}

} // namespace
} // namespace kyr5
