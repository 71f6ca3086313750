/*
 * Checks the simulated units' service paths: the firmware update boot loader, the calibration
 * table transfer, and link faults. BootLoaderTest drives the laser unit through Step, which sends
 * one frame, advances the clock and returns Data(1) of the first frame with the expected command.
 * Enter and Block build the updater's sequences from Step, and the test then inspects the
 * programmed image through WithLaser. The calibration test writes a table, reads it back, renders
 * it as a table file and checks the corrected positions. The fault tests set Faults in the
 * scenario or through WithFaults and read the injector's counters back.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <map>

#include "SimTestSupport.h"
#include "Simulator/ScenarioBuilder.h"

namespace kyr5 {
namespace {

using test::OfCommand;
using test::TSetHarness;

// A spot at the origin with zero noise. The calibration test builds its own scenario without Loop.
TScenario StaticScenario() {
    return TScenarioBuilder("static").Static(0, 0).Noise(0).Hold(1000).Loop().Build();
}

// The boot loader exchange as the firmware updater runs it: reset, switch, erase, then per
// block the address, eight-byte data frames and the end address; finally transfer completed.
class BootLoaderTest : public testing::Test {
protected:
    // Frames with other commands in the same batch, such as status reports, are skipped. If none
    // match, a failure is recorded and 255 is returned.
    std::uint8_t Step(const TSTDFrame& frame, int expectedAnswer, std::uint64_t waitMs = 0) {
        h.Send(TSimUnit::Laser, frame);
        h.Advance(waitMs);
        for (const TSTDFrame& f : h.Receive(TSimUnit::Laser))
            if (f.Command() == expectedAnswer)
                return f.Data(1);
        ADD_FAILURE() << "no answer " << expectedAnswer << " to command " << int(frame.Command());
        return 255;
    }
    // Sends a block the way the updater does. The 32-bit address goes as two 16-bit words, low
    // word first, the data goes in 8-byte frames, and the end address closes the block.
    void Block(std::uint32_t address, const std::vector<std::uint8_t>& bytes,
               std::uint8_t expectedStatus = 0) {
        const auto word = [](std::uint32_t v) { return static_cast<std::uint16_t>(v); };
        EXPECT_EQ(
            Step(TSTDFrame::MakeWords(19, 0, 0, word(address), word(address >> 16), 0, 0), 19), 0);
        std::size_t frames = 0;
        for (std::size_t i = 0; i < bytes.size(); i += 8, ++frames) {
            // The last frame is padded with 0xFF. 17 bytes make three frames, with bytes 17 to 23
            // set to 0xFF.
            std::vector<std::uint8_t> chunk(8, 0xFF);
            std::copy(bytes.begin() + i, bytes.begin() + std::min(bytes.size(), i + 8),
                      chunk.begin());
            EXPECT_EQ(Step(TSTDFrame::MakeArray(20, 0, 0, chunk), 20), 0);
        }
        // The end address counts whole frames: 17 bytes from address 0 give end 24.
        const std::uint32_t end = address + 8 * frames;
        EXPECT_EQ(Step(TSTDFrame::MakeWords(23, 0, 0, word(end), word(end >> 16), 0, 0), 23),
                  expectedStatus);
    }
    void Enter() {
        // The reset is answered with command 16 after 200 ms. Erase needs 1000 ms before its
        // answer is read.
        EXPECT_EQ(Step(TSTDFrame::Make(21, 0, 0), 16, 200), 0);
        EXPECT_EQ(Step(TSTDFrame::Make(17, 0, 0), 17), 0);
        EXPECT_EQ(Step(TSTDFrame::Make(18, 0, 0), 18, 1000), 0);
    }
    TSetHarness h{StaticScenario()};
};

TEST_F(BootLoaderTest, KeepsTheProgrammedImage) {
    std::vector<std::uint8_t> first(17), second(8);
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < second.size(); ++i)
        second[i] = static_cast<std::uint8_t>(0xA0 + i);
    // Status reports run before the update and stop while the boot loader runs.
    h.Exchange(TSimUnit::Laser, TSTDFrame::MakeWords(11, 0, 0, 1, 0, 0, 0));
    Enter();
    Block(0x0000, first);
    Block(0x10000, second);
    const auto done = h.Exchange(TSimUnit::Laser, TSTDFrame::Make(22, 0, 0));
    EXPECT_EQ(done.front().Command(), 22);

    const auto image =
        h.Set->WithLaser([](TSimulatedLaser& laser) { return laser.BootLoader().Image(); });
    // Holding 32 bytes shows the image stores only written addresses, not the gap up to 0x10000.
    ASSERT_EQ(image.size(), 24u + 8u); // 17 bytes padded to 24, then 8
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(image.at(static_cast<std::uint32_t>(i)), first[i]);
    EXPECT_EQ(image.at(17), 0xFF);
    // The second block starts at 0x10000, so its byte 7 is 0xA0 + 7.
    EXPECT_EQ(image.at(0x10007), 0xA7);
    // The hex text uses the Intel HEX format: an extended address record for the upper 16 bits, a
    // data record with the two bytes, then the end record.
    EXPECT_EQ(TSimBootLoader::ImageToHex({{0x10000, 0xA0}, {0x10001, 0xA1}}),
              ":020000040001F9\n:02000000A0A1BD\n:00000001FF\n");
    // The unit restarted: nothing streams until it is told again.
    h.Advance(3000);
    // Status reports switched on before the update do not resume after the restart.
    EXPECT_TRUE(OfCommand(h.Receive(TSimUnit::Laser), 2).empty());
}

TEST_F(BootLoaderTest, ReportsAWrongEndAddressAndDataBeforeErase) {
    EXPECT_EQ(Step(TSTDFrame::Make(21, 0, 0), 16, 200), 0);
    EXPECT_EQ(Step(TSTDFrame::Make(17, 0, 0), 17), 0);
    // Data sent before the erase is refused as not ready.
    EXPECT_EQ(Step(TSTDFrame::MakeArray(20, 0, 0, std::vector<std::uint8_t>(8, 1)), 20),
              TSimBootLoader::kStatusNotReady);
    EXPECT_EQ(Step(TSTDFrame::Make(18, 0, 0), 18, 1000), 0);
    EXPECT_EQ(Step(TSTDFrame::MakeWords(19, 0, 0, 0x100, 0, 0, 0), 19), 0);
    EXPECT_EQ(Step(TSTDFrame::MakeArray(20, 0, 0, std::vector<std::uint8_t>(8, 1)), 20), 0);
    // One 8-byte frame at 0x100 ends at 0x108, so an end of 0x110 is reported as wrong.
    EXPECT_EQ(Step(TSTDFrame::MakeWords(23, 0, 0, 0x110, 0, 0, 0), 23),
              TSimBootLoader::kStatusWrongEnd);
}

TEST(BootLoader, AUnitWithoutBootLoaderOnlyEchoesTheReset) {
    TScenario s = StaticScenario();
    // Without the boot loader answer, the reset gets only its echo and no command 16 frame.
    s.Detector.AnswerReset = false;
    TSetHarness h(s);
    h.Send(TSimUnit::Detector, TSTDFrame::Make(21, 0, 0));
    h.Advance(1000);
    const auto frames = h.Receive(TSimUnit::Detector);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Command(), 21);
}

TEST(BootLoader, InjectedStatusFailsTheBlock) {
    TScenario s = StaticScenario();
    // The injected status replaces the end-of-block result.
    s.Detector.ProgrammingStatus = 5;
    TSetHarness h(s);
    h.Send(TSimUnit::Detector, TSTDFrame::Make(21, 0, 0));
    h.Send(TSimUnit::Detector, TSTDFrame::Make(17, 0, 0));
    h.Send(TSimUnit::Detector, TSTDFrame::Make(18, 0, 0));
    h.Advance(1000);
    h.Send(TSimUnit::Detector, TSTDFrame::MakeWords(19, 0, 0, 0, 0, 0, 0));
    h.Send(TSimUnit::Detector, TSTDFrame::MakeArray(20, 0, 0, std::vector<std::uint8_t>(8, 3)));
    const auto end =
        OfCommand(h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(23, 0, 0, 8, 0, 0, 0)), 23);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].Data(1), 5);
}

// A 3 x 3 table written as the calibration transfer writes it comes back unchanged, is held
// in the table file format and corrects the positions.
TEST(CalibrationTable, WriteReadBackFileAndCorrection) {
    TSetHarness h(TScenarioBuilder().Static(0, 0).Noise(0).Hold(1000).Build());
    std::map<std::pair<int, int>, std::pair<float, float>> errors;
    h.Exchange(TSimUnit::Detector, TSTDFrame::Make(58, 255, 255));
    h.Exchange(
        TSimUnit::Detector,
        TSTDFrame::MakeArray(58, 255, 255, std::vector<std::uint8_t>{0, 0, 0x20, 0x41, 3, 0}));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Header byte 1 is the column and header byte 2 the row. The point (0, 2), for
            // example, gets error (0.25, -0.5).
            const std::pair<float, float> e{0.5F * column + 0.125F * row, -0.25F * row};
            errors[{column, row}] = e;
            h.Exchange(TSimUnit::Detector,
                       TSTDFrame::MakeFloats(58, column, row, e.first, e.second));
        }
    }
    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeFloats(58, 7, 1, 9.0F, 9.0F)); // outside: ignored
    h.Exchange(TSimUnit::Detector, TSTDFrame::Make(58, 254, 255));

    const auto back = h.Exchange(TSimUnit::Detector, TSTDFrame::Make(59, 255, 255));
    // One parameter frame, nine points and one end frame make 11.
    ASSERT_EQ(back.size(), 11u);
    EXPECT_EQ(back[0].Key(), TSTDFrame::MakeKey(59, 255, 255));
    const float pitch =
        std::bit_cast<float>(std::uint32_t(back[0].Word(1)) | std::uint32_t(back[0].Word(2)) << 16);
    EXPECT_FLOAT_EQ(pitch, 10.0F);
    EXPECT_EQ(back[0].Word(3), 3);
    for (std::size_t i = 1; i <= 9; ++i) {
        // Points are matched by their header bytes, so the order of the readback does not matter.
        const auto& e = errors.at({back[i].FrameId(), back[i].DeviceId()});
        EXPECT_FLOAT_EQ(back[i].Float(1), e.first);
        EXPECT_FLOAT_EQ(back[i].Float(2), e.second);
    }
    EXPECT_EQ(back[10].Key(), TSTDFrame::MakeKey(59, 254, 255));

    const std::string file = h.Set->WithDetector([](TSimulatedDetector& d) {
        return d.CalibrationTable().ToTableFile(d.ScaleX(), d.ScaleY());
    });
    // First file row is the highest Y (wire row 2): nominal (-10, 10) plus the error of (0, 2).
    EXPECT_EQ(file.substr(0, 66),
              "ver=2;\n10.000;3;1.0;1.0;\n***\n-9.750;9.500;0.000\n0.750;9.500;0.000\n");

    // The spot at the grid's centre point is corrected by that point's error.
    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(5, 0, 0, 1, 10, 0, 0));
    h.Advance(100);
    const auto positions = OfCommand(h.Receive(TSimUnit::Detector), 4);
    ASSERT_EQ(positions.size(), 1u);
    // The spot at (0, 0) is grid point (1, 1), whose error is (0.625, -0.25), so the reported
    // position is (-0.625, 0.25).
    EXPECT_FLOAT_EQ(positions[0].Float(1), -errors.at({1, 1}).first);
    EXPECT_FLOAT_EQ(positions[0].Float(2), -errors.at({1, 1}).second);
}

TEST(LinkFaults, CorruptionDamagesFramesButTheStreamGoesOn) {
    TScenario s = StaticScenario();
    s.Detector.Faults.CorruptRate = 0.01;
    TSetHarness h(s);
    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(5, 0, 0, 1, 200, 0, 0));
    // 200 samples per second for 10 s give 2000 frames.
    h.Advance(10000);
    const auto positions = OfCommand(h.Receive(TSimUnit::Detector), 4);
    // 2000 frames of 16 bytes at 1 %: about 15 % of the frames are damaged.
    EXPECT_GT(positions.size(), 1500u);
    EXPECT_LT(positions.size(), 1900u);
    // Damaged frames reach the harness and are counted as checksum errors, not silently lost.
    EXPECT_GT(h.LastCRCErrors, 0);
    const auto corrupted = h.Set->WithFaults(
        TSimUnit::Detector, [](TSimFaultInjector& f) { return f.CorruptedBytes(); });
    // 2000 frames * 16 bytes * 0.01 is about 320 corrupted bytes.
    EXPECT_NEAR(static_cast<double>(corrupted), 320, 80);
}

TEST(LinkFaults, DroppedBytesSilenceAndDisconnect) {
    TScenario s = StaticScenario();
    // The silence starts at 1000 ms. The checks below find it still on at 6990 ms and over by 7990
    // ms.
    s.Detector.Faults.Silences = {{1000, 6000}};
    s.Laser.Faults.DisconnectAtMs = 2000;
    TSetHarness h(s);
    h.Exchange(TSimUnit::Detector, TSTDFrame::MakeWords(5, 0, 0, 1, 100, 0, 0));
    h.Advance(1000);
    // Samples at 10 .. 990 ms; the one due at 1000 ms falls into the silence.
    EXPECT_EQ(OfCommand(h.Receive(TSimUnit::Detector), 4).size(), 99u);
    h.Advance(5990);
    EXPECT_TRUE(h.Receive(TSimUnit::Detector).empty()); // silent for 6 s
    // During the silence even a link test gets no answer.
    EXPECT_TRUE(h.Exchange(TSimUnit::Detector, TSTDFrame::Make(12, 0, 0)).empty());
    h.Advance(1000);
    EXPECT_GE(OfCommand(h.Receive(TSimUnit::Detector), 4).size(), 99u);

    EXPECT_FALSE(h.Set->IsUp(TSimUnit::Laser)); // scenario time 8000 > 2000
    EXPECT_FALSE(h.Set->Write(TSimUnit::Laser, TSTDFrame::Make(12, 0, 0).data(), 16));
    // While disconnected, both writing and opening fail until Reconnect.
    EXPECT_FALSE(h.Set->Open(TSimUnit::Laser));
    h.Set->Reconnect(TSimUnit::Laser);
    EXPECT_TRUE(h.Set->Open(TSimUnit::Laser));
    // After Reconnect and Open, the link test is answered with exactly one frame.
    EXPECT_EQ(h.Exchange(TSimUnit::Laser, TSTDFrame::Make(12, 0, 0)).size(), 1u);

    // The drop rate can be changed while the set runs. Receive moves the next second's bytes
    // through the link so the drop counter can rise.
    h.Set->WithFaults(TSimUnit::Detector, [](TSimFaultInjector& f) { f.SetDropRate(0.05); });
    h.Advance(1000);
    h.Receive(TSimUnit::Detector);
    EXPECT_GT(h.Set->WithFaults(TSimUnit::Detector,
                                [](TSimFaultInjector& f) { return f.DroppedBytes(); }),
              0u);
}

} // namespace
} // namespace kyr5
