/*
 * Checks the simulated detector and laser units against the command frames the application sends.
 * Most tests use TSetHarness: Exchange sends a frame and returns the immediate answers, Advance
 * moves the manual clock, and Receive drains whatever the unit produced meanwhile, which OfCommand
 * filters by command number. Time moves only on Advance, so the number of stream frames follows
 * from the rate and the elapsed milliseconds. StaticScenario fixes the spot at (250, -125) with
 * zero noise, so positions can be compared exactly. The last test reads raw bytes from two
 * identical sets to show that the output is deterministic.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "Simulator/ScenarioBuilder.h"

namespace kyr5 {
namespace {

using test::OfCommand;
using test::TSetHarness;

// Zero noise keeps every position at exactly 250 and -125, so the float checks below need no
// tolerance.
TScenario StaticScenario() {
    return TScenarioBuilder("static").Static(250, -125).Noise(0).Hold(1000).Loop().Build();
}

// Every command the application sends, as its device records build them.
struct TCommandCase {
    // Printed with each failed assertion to show which command broke the echo rule.
    const char* Name;
    TSTDFrame Frame;
};

// Each command appears in the read and write forms the application uses. The first three arguments
// are the header bytes that Key compares, and the rest fill the data. Command 99 is in the list so
// the echo rule is also checked for a command the units do not implement.
std::vector<TCommandCase> ApplicationCommands() {
    return {
        {"firmware version", TSTDFrame::Make(1, 0, 0)},
        {"raw chart", TSTDFrame::MakeWords(3, 0, 0, 1, 0, 0, 0)},
        {"start stream", TSTDFrame::MakeWords(5, 0, 0, 1, 100, 2, 0)},
        {"stop stream", TSTDFrame::Make(5, 0, 0)},
        {"serial number", TSTDFrame::MakeBytes(8, 0, 0, '1', '2', '3', '4')},
        {"status on", TSTDFrame::MakeWords(11, 0, 0, 1, 0, 0, 0)},
        {"status off", TSTDFrame::Make(11, 0, 0)},
        {"link test", TSTDFrame::Make(12, 0, 0)},
        {"accelerometer mode", TSTDFrame::MakeWords(34, 0, 0, 2, 0, 0, 0)},
        {"xyz stream", TSTDFrame::MakeWords(35, 0, 0, 1, 0, 0, 0)},
        {"rotation stream", TSTDFrame::MakeWords(36, 0, 0, 1, 1, 0, 0)},
        {"displacement stream", TSTDFrame::MakeWords(36, 0, 0, 1, 2, 0, 0)},
        {"stop xyz stream", TSTDFrame::Make(36, 0, 0)},
        {"read start border", TSTDFrame::Make(41, 0, 0)},
        {"write start border", TSTDFrame::MakeWords(41, 1, 0, 70, 0, 0, 0)},
        {"read stop border", TSTDFrame::Make(42, 0, 0)},
        {"write stop border", TSTDFrame::MakeWords(42, 1, 0, 30, 0, 0, 0)},
        {"read offset", TSTDFrame::Make(54, 0, 0)},
        {"set offset", TSTDFrame::MakeFloats(54, 1, 0, 10.5F, -3.25F)},
        {"reset offset", TSTDFrame::MakeWords(54, 1, 0, 65535, 65535, 0, 0)},
        {"read scale", TSTDFrame::Make(55, 0, 0)},
        {"set scale", TSTDFrame::MakeFloats(55, 1, 0, 1.5F, 0.5F)},
        {"reset scale", TSTDFrame::MakeWords(55, 1, 0, 65535, 65535, 0, 0)},
        {"read accelerometer calibration", TSTDFrame::Make(57, 0, 1)},
        {"write accelerometer calibration", TSTDFrame::MakeFloats(57, 1, 2, -990.0F, 1010.0F)},
        {"table start", TSTDFrame::Make(58, 255, 255)},
        {"table parameters", TSTDFrame::MakeWords(58, 255, 255, 0, 0x4120, 3, 0)},
        {"table point", TSTDFrame::MakeFloats(58, 1, 2, 0.5F, 0.25F)},
        {"table end", TSTDFrame::Make(58, 254, 255)},
        {"read table", TSTDFrame::Make(59, 255, 255)},
        {"read eeprom", TSTDFrame::Make(60, 255, 255)},
        {"read laser current", TSTDFrame::Make(64, 0, 0)},
        {"write laser current", TSTDFrame::MakeWords(64, 1, 0, 30, 0, 0, 0)},
        {"sleep timeout", TSTDFrame::MakeWords(65, 0, 0, 600, 0, 0, 0)},
        {"unknown command", TSTDFrame::Make(99, 7, 9)},
    };
}

// The application frees a transmit slot when a frame with the same three header bytes
// arrives: both units must answer every command with one, first, before anything it causes.
TEST(DeviceProtocol, BothUnitsAnswerEveryCommandWithItsHeader) {
    // Each unit gets a new harness, so offsets, scales and streams set while testing the detector
    // do not carry over to the laser run.
    for (const TSimUnit unit : {TSimUnit::Detector, TSimUnit::Laser}) {
        TSetHarness h(StaticScenario());
        for (const TCommandCase& c : ApplicationCommands()) {
            // The echo must come first, so front() is checked, not just any answer in the list.
            const auto answers = h.Exchange(unit, c.Frame);
            ASSERT_FALSE(answers.empty()) << c.Name;
            EXPECT_EQ(answers.front().Key(), c.Frame.Key()) << c.Name;
            // Draining after each command keeps frames from a stream it started out of the next
            // command's answers, where front() must be the echo.
            h.Advance(5);
            h.Receive(unit); // streams the command started
        }
    }
}

TEST(DeviceProtocol, StreamDeliversExactlyTheSamplesDue) {
    TSetHarness h(StaticScenario());
    // Word 1 = 1 starts the stream and word 2 = 100 asks for 100 samples per second, one every 10
    // ms, so 1000 ms gives 100 samples.
    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(5, 0, 0, 1, 100, 0, 0));
    h.Advance(1000);
    const auto positions = OfCommand(h.Receive(TSimUnit::Detector), 4);
    ASSERT_EQ(positions.size(), 100u);
    EXPECT_EQ(positions[0].FrameId(), 0);    // valid
    EXPECT_EQ(positions[0].DeviceId(), 200); // signal quality
    EXPECT_FLOAT_EQ(positions[0].Float(1), 250.0F);
    EXPECT_FLOAT_EQ(positions[0].Float(2), -125.0F);
    // The next sample falls 10 ms after the last, so 15 ms brings exactly one.
    h.Advance(15);
    EXPECT_EQ(OfCommand(h.Receive(TSimUnit::Detector), 4).size(), 1u);
    h.Advance(60000 - 15); // one long jump: every sample due, none lost
    // The clock went from 1015 to 61000 ms. Samples at 1020 .. 61000 ms every 10 ms make 5999.
    EXPECT_EQ(OfCommand(h.Receive(TSimUnit::Detector), 4).size(), 5999u);

    // A rate beyond 200 runs at 200; the stop form ends the stream.
    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(5, 0, 0, 1, 250, 0, 0));
    // At 200 per second, 500 ms gives 100 samples. The requested 250 would have given 125.
    h.Advance(500);
    EXPECT_EQ(OfCommand(h.Receive(TSimUnit::Detector), 4).size(), 100u);
    h.Exchange(TSimUnit::Detector, TSTDFrame::Make(5, 0, 0));
    h.Advance(1000);
    EXPECT_TRUE(OfCommand(h.Receive(TSimUnit::Detector), 4).empty());
    // The laser unit has no beam position.
    h.Exchange(TSimUnit::Laser, TSTDFrame::MakeWords(5, 0, 0, 1, 100, 0, 0));
    h.Advance(1000);
    // The same start command to the laser unit yields no command 4 frames at all.
    EXPECT_TRUE(OfCommand(h.Receive(TSimUnit::Laser), 4).empty());
}

TEST(DeviceProtocol, OffsetAndScaleApplyToPositionsAndResetToNeutral) {
    TSetHarness h(StaticScenario());
    // The answer echoes the offset just set in Float(1).
    auto answer = h.Exchange(TSimUnit::Detector, TSTDFrame::MakeFloats(54, 1, 0, 50.0F, 25.0F));
    EXPECT_FLOAT_EQ(answer.front().Float(1), 50.0F);
    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeFloats(55, 1, 0, 2.0F, 0.5F));
    // Rate 10 means one sample per 100 ms, so Advance(100) yields exactly one.
    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(5, 0, 0, 1, 10, 0, 0));
    h.Advance(100);
    auto positions = OfCommand(h.Receive(TSimUnit::Detector), 4);
    ASSERT_EQ(positions.size(), 1u);
    // Offset is subtracted before scaling: (250 - 50) * 2 = 400 and (-125 - 25) * 0.5 = -75.
    EXPECT_FLOAT_EQ(positions[0].Float(1), (250.0F - 50.0F) * 2.0F);
    EXPECT_FLOAT_EQ(positions[0].Float(2), (-125.0F - 25.0F) * 0.5F);

    // Both words at 65535 is the reset form, and the answer reports the neutral offset 0.
    answer = h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(54, 1, 0, 65535, 65535, 0, 0));
    EXPECT_FLOAT_EQ(answer.front().Float(1), 0.0F); // not the NaN the request's bits would read as
    // The same form on command 55 resets the scale to the neutral 1.
    answer = h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(55, 1, 0, 65535, 65535, 0, 0));
    EXPECT_FLOAT_EQ(answer.front().Float(2), 1.0F);
    // The read form reports the stored scale, still 1 after the reset.
    answer = h.Exchange(TSimUnit::Detector, TSTDFrame::Make(55, 0, 0));
    EXPECT_FLOAT_EQ(answer.front().Float(1), 1.0F);
}

TEST(DeviceProtocol, FirmwareVersionAndStatusReports) {
    TScenario s = StaticScenario();
    s.Detector.FirmwareMajor = 1;
    s.Detector.FirmwareMinor = 2;
    s.Detector.FirmwareBuild = 7;
    s.Detector.Battery.StartPercent = 80;
    s.Detector.Battery.DrainPercentPerHour = 36; // 0.01 % per second
    TSetHarness h(s);
    const auto version = h.Exchange(TSimUnit::Detector, TSTDFrame::Make(1, 0, 0));
    // Major and minor share one byte, major in the high nibble: 1 and 2 give 0x12. The build, 7,
    // is in Data(2).
    EXPECT_EQ(version.front().Data(1), 0x12);
    EXPECT_EQ(version.front().Data(2), 7);

    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(11, 0, 0, 1, 0, 0, 0));
    // In 3000 ms each kind of report arrives six times. The checks below show battery frames come
    // in pairs with FrameId 1 then 0, and processor frames in pairs with DeviceId 0 then 1.
    h.Advance(3000);
    const auto frames = h.Receive(TSimUnit::Detector);
    const auto battery = OfCommand(frames, 2);
    const auto processor = OfCommand(frames, 6);
    ASSERT_EQ(battery.size(), 6u);
    ASSERT_EQ(processor.size(), 6u);
    EXPECT_EQ(battery[0].FrameId(), 1);
    EXPECT_EQ(battery[0].DeviceId(), 0);
    EXPECT_LT(battery[0].SignedWord(1), 0); // discharging
    EXPECT_EQ(battery[0].Word(3), 2750);    // 27.50 degrees
    EXPECT_EQ(battery[0].Word(4), 800);     // 80.0 % after 1 s (79.99 rounds to 80.0)
    EXPECT_EQ(battery[1].FrameId(), 0);
    // Hours left is remaining percent over drain per hour: 79.99 / 36 is about 2.222.
    EXPECT_NEAR(battery[1].Float(1), 79.99 / 36, 1e-3); // hours left
    EXPECT_EQ(processor[0].DeviceId(), 0);
    EXPECT_EQ(processor[0].SignedWord(4), -60);
    EXPECT_EQ(processor[1].DeviceId(), 1);
    // Reports stop when turned off.
    h.Exchange(TSimUnit::Detector, TSTDFrame::Make(11, 0, 0));
    h.Advance(3000);
    EXPECT_TRUE(OfCommand(h.Receive(TSimUnit::Detector), 2).empty());
}

TEST(DeviceProtocol, ABatteryThatRunsEmptyTakesTheLinkDown) {
    TScenario s = StaticScenario();
    // Starting at 1 % and draining 1 % per second, the laser battery is empty after one second.
    s.Laser.Battery.StartPercent = 1;
    s.Laser.Battery.DrainPercentPerHour = 3600; // 1 % per second
    TSetHarness h(s);
    EXPECT_TRUE(h.Set->IsUp(TSimUnit::Laser));
    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(5, 0, 0, 1, 10, 0, 0));
    h.Advance(500);
    // At 500 ms the laser is still up, so the last position is valid (FrameId 0).
    EXPECT_EQ(OfCommand(h.Receive(TSimUnit::Detector), 4).back().FrameId(), 0);
    h.Advance(1000);
    // At 1500 ms the battery has run out and the unit reports itself down.
    EXPECT_FALSE(h.Set->IsUp(TSimUnit::Laser));
    // No laser, no beam: the detector goes on reporting positions that are not valid.
    const auto positions = OfCommand(h.Receive(TSimUnit::Detector), 4);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back().FrameId(), 1);
}

TEST(DeviceProtocol, EepromDumpSendsTheSizeFirstThenEveryByte) {
    TScenario s = StaticScenario();
    // 40 bytes in 8-byte frames make five data frames, plus the size frame, six in all.
    s.Detector.EepromSize = 40;
    s.Detector.Serial = "123456";
    TSetHarness h(s);
    const auto frames = h.Exchange(TSimUnit::Detector, TSTDFrame::Make(60, 255, 255));
    ASSERT_EQ(frames.size(), 6u);
    // The size is sent high byte first in Data(1) and Data(2).
    EXPECT_EQ(frames[0].Data(1) * 256 + frames[0].Data(2), 40);
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].FrameId() * 256 + frames[i].DeviceId(), static_cast<int>(i - 1));
    // The serial number sits at the start of the dump, so its first and sixth characters are the
    // first block's Data(1) and Data(6).
    EXPECT_EQ(frames[1].Data(1), '1');
    EXPECT_EQ(frames[1].Data(6), '6');
}

TEST(DeviceProtocol, LaserCurrentIsKeptAndZeroSwitchesTheBeamOff) {
    TSetHarness h(StaticScenario());
    // The laser's stored current starts at 35, and writing 0 answers with the new value.
    EXPECT_EQ(h.Exchange(TSimUnit::Laser, TSTDFrame::Make(64, 0, 0)).front().Word(2), 35);
    EXPECT_EQ(
        h.Exchange(TSimUnit::Laser, TSTDFrame::MakeWords(64, 1, 0, 0, 0, 0, 0)).front().Word(2), 0);
    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(5, 0, 0, 1, 10, 0, 0));
    h.Advance(300);
    // With the beam off, every position is marked not valid (FrameId 1) with signal quality 0.
    for (const TSTDFrame& f : OfCommand(h.Receive(TSimUnit::Detector), 4)) {
        EXPECT_EQ(f.FrameId(), 1);
        EXPECT_EQ(f.DeviceId(), 0);
    }
    // Writing 35 again switches the beam back on, so the last position after 100 ms is valid.
    h.Exchange(TSimUnit::Laser, TSTDFrame::MakeWords(64, 1, 0, 35, 0, 0, 0));
    h.Advance(100);
    EXPECT_EQ(OfCommand(h.Receive(TSimUnit::Detector), 4).back().FrameId(), 0);
}

TEST(DeviceProtocol, AccelerometerStreamsBordersAndCalibration) {
    TScenario s = StaticScenario();
    s.Detector.RollDeg = 30;
    TSetHarness h(s);
    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(35, 0, 0, 1, 0, 0, 0));
    h.Advance(1000);
    const auto raw = OfCommand(h.Receive(TSimUnit::Detector), 37);
    // The raw accelerometer stream runs at 20 frames per second: 20 in 1000 ms, and 10 in 500 ms
    // for the attitude stream below.
    ASSERT_EQ(raw.size(), 20u);
    // Gravity split by a 30 degree roll, 1000 counts per g, small bias and noise.
    EXPECT_NEAR(raw[0].SignedWord(2), 500, 30);
    EXPECT_NEAR(raw[0].SignedWord(3), 866, 40);
    EXPECT_EQ(raw[0].SignedWord(4), 275);

    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(36, 0, 0, 1, 1, 0, 0));
    h.Advance(500);
    const auto attitude = OfCommand(h.Receive(TSimUnit::Detector), 38);
    ASSERT_EQ(attitude.size(), 10u);
    // Float(2) of the attitude frame holds the roll angle, 30 degrees.
    EXPECT_NEAR(attitude[0].Float(2), 30, 0.1);
    h.Exchange(TSimUnit::Detector, TSTDFrame::Make(36, 0, 0)); // stops both streams
    h.Advance(500);
    EXPECT_TRUE(h.Receive(TSimUnit::Detector).empty());

    // The write form (header byte 1 = 1) stores the border and answers with it in Word(2). The
    // read form then returns the same 77.
    EXPECT_EQ(
        h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(41, 1, 0, 77, 0, 0, 0)).front().Word(2),
        77);
    EXPECT_EQ(h.Exchange(TSimUnit::Detector, TSTDFrame::Make(41, 0, 0)).front().Word(2), 77);
    // The stop border was never written, so the read returns its default, 20.
    EXPECT_EQ(h.Exchange(TSimUnit::Detector, TSTDFrame::Make(42, 0, 0)).front().Word(2), 20);

    // Minimum -980 and maximum 1020 for axis 1 give offset (-980 + 1020) / 2 = 20 and scale (1020
    // + 980) / 2 = 1000.
    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeFloats(57, 1, 1, -980.0F, 1020.0F));
    const auto calibration = h.Exchange(TSimUnit::Detector, TSTDFrame::Make(57, 0, 1));
    EXPECT_EQ(calibration.front().DeviceId(), 1);
    EXPECT_FLOAT_EQ(calibration.front().Float(1), 20.0F);   // offset: middle of min and max
    EXPECT_FLOAT_EQ(calibration.front().Float(2), 1000.0F); // scale: half the span
}

TEST(DeviceProtocol, RawChartSendsSixtyFourPacketsPerChannel) {
    TSetHarness h(StaticScenario());
    // 256 frames are four channels of 64. FrameId counts packets within a channel and DeviceId
    // names the channel, so frame 63 is channel 0's last and frame 64 is channel 1's first.
    const auto frames = h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(3, 0, 0, 0, 0, 0, 0));
    ASSERT_EQ(frames.size(), 256u);
    EXPECT_EQ(frames[63].FrameId(), 63);
    EXPECT_EQ(frames[64].DeviceId(), 1);
    EXPECT_EQ(frames[255].DeviceId(), 3);
}

TEST(DeviceProtocol, SameSeedGivesTheSameBytes) {
    // Noise, turbulence and corruption all draw random numbers, so equal byte streams show they
    // depend only on the scenario and not on the run.
    TScenario s = TScenarioBuilder().Static(0, 0).Noise(2).Turbulence(1).Hold(1000).Loop().Build();
    s.Detector.Faults.CorruptRate = 0.02;
    std::vector<std::uint8_t> streams[2];
    for (auto& bytes : streams) {
        // Each run gets its own clock, started at the same time, and its own set, so the two runs
        // share no state.
        TManualClock clock(500);
        TSimulatedSet set(s, clock);
        set.Open(TSimUnit::Detector);
        const TSTDFrame start = TSTDFrame::MakeWords(5, 0, 0, 1, 200, 0, 0);
        set.Write(TSimUnit::Detector, start.data(), TSTDFrame::kSize);
        // Fifty steps of 37 ms read 1850 ms of a 200 per second stream.
        for (int i = 0; i < 50; ++i) {
            clock.Advance(37);
            std::size_t count = 0;
            // Available reports the pending byte count, the buffer grows by that much, and Read
            // fills the new tail.
            set.Available(TSimUnit::Detector, count);
            const std::size_t old = bytes.size();
            bytes.resize(old + count);
            set.Read(TSimUnit::Detector, bytes.data() + old, count);
        }
    }
    EXPECT_GT(streams[0].size(), 5000u);
    EXPECT_EQ(streams[0], streams[1]);
}

} // namespace
} // namespace kyr5
