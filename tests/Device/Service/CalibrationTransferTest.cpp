/*
 * Tests TCalibrationCommunicationManager over a real TL2DTransmitter. The manager pauses through
 * its clock between frames; TCaptureLink's hook clock turns each pause into a Pump that sends and
 * acknowledges every queued frame, so a whole write finishes inside one call. The read-back test
 * feeds receiveFrame directly and checks the states, pitch rounding and stored points.
 */
#include <bit>
#include <gtest/gtest.h>
#include <vector>

#include "Connection/Frames/STDFrame.h"
#include "Device/Service/CalibrationCommunicationManager.h"
#include "Support/TestClock.h"

namespace kyr5 {
namespace {

// Sends every queued frame when the manager pauses, recording what went out in order.
class TCaptureLink {
public:
    // Each frame is decoded, recorded and acknowledged by command, frame id and device id before
    // the callback returns true.
    void Pump() {
        Transmitter.Transmit([this](const std::uint8_t* b, std::uint32_t) {
            const TSTDFrame frame = TSTDFrame::FromBytes(b);
            Sent.push_back(frame);
            Transmitter.SetFrameAck(frame.Command(), frame.FrameId(), frame.DeviceId());
            return true;
        });
    }
    TManualClock TransmitterTime;
    TL2DTransmitter Transmitter{TransmitterTime};
    std::vector<TSTDFrame> Sent;
    // The hook ignores the start and length of the pause and just pumps.
    test::THookClock Clock{[this](std::uint64_t, std::uint64_t) { Pump(); }};
};

TEST(CalibrationTransfer, WritesStartParametersPointsAndEnd) {
    TCaptureLink link;
    std::vector<bool> watchdog;
    TCalibrationCommunicationManager manager(link.Transmitter, link.Clock,
                                             [&](bool suspend) { watchdog.push_back(suspend); });
    TCalibrationData& data = manager.Data();
    data.SetNumberOfPointsInRow(3);
    data.FPitch = 10.0;
    data.createLists(data.FErrorPointList);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            data.FErrorPointList[i].push_back(TPoint3D{float(i * 3 + j), -float(i * 3 + j), 0});
    // The final Pump flushes whatever the write left queued after its last pause.
    manager.sendCalibrationData();
    link.Pump();
    // Twelve frames: start, parameters, the nine points and the end frame.
    ASSERT_EQ(link.Sent.size(), 12U);
    EXPECT_EQ(link.Sent[0].FrameId(), 255);
    // The parameters frame carries the points per row in word 3 and the pitch as a float.
    EXPECT_EQ(link.Sent[1].Word(3), 3);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(link.Sent[1].Value32()), 10.0f);
    // First point: frame id 0, device id 0, the first point of the last list row.
    EXPECT_EQ(link.Sent[2].FrameId(), 0);
    EXPECT_EQ(link.Sent[2].DeviceId(), 0);
    // The first point sent is list row 2, column 0, whose X error is 2 * 3 + 0 = 6.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(link.Sent[2].Value32()), 6.0f);
    EXPECT_EQ(link.Sent[11].FrameId(), 254);
    for (const TSTDFrame& f : link.Sent)
        EXPECT_EQ(f.Command(), 58);
    EXPECT_EQ(manager.State(), _endFrameSent);
    // The suspend callback is called with true once before the write and with false once after it.
    EXPECT_EQ(watchdog, (std::vector<bool>{true, false}));

    link.Sent.clear();
    // The reset sends three frames, a one-point table with pitch 1.
    manager.resetCalibrationTable();
    link.Pump();
    ASSERT_EQ(link.Sent.size(), 3U);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(link.Sent[1].Value32()), 1.0f);
    EXPECT_EQ(link.Sent[1].Word(3), 1);
}

TEST(CalibrationTransfer, ReadsBackWithRoundedPitchIgnoringOutsidePoints) {
    TCaptureLink link;
    TCalibrationCommunicationManager manager(link.Transmitter, link.Clock);
    // The lambda splits a float's bits into low and high 16-bit words.
    const auto words = [](float f) {
        const auto bits = std::bit_cast<std::uint32_t>(f);
        return std::pair{static_cast<std::uint16_t>(bits & 0xFFFF),
                         static_cast<std::uint16_t>(bits >> 16)};
    };
    // A point frame before any parameters frame is dropped, and the state stays _standby.
    manager.receiveFrame(0, 0, 1, 2, 3, 4); // before the parameters: ignored
    EXPECT_EQ(manager.State(), _standby);
    const auto [p1, p2] = words(2.6f);
    // The parameters frame (255, 255) with pitch 2.6 and two points per row is expected to round
    // the pitch to 3.0.
    manager.receiveFrame(255, 255, p1, p2, 2, 0);
    EXPECT_EQ(manager.State(), _receivingData);
    EXPECT_DOUBLE_EQ(manager.Data().FPitch, 3.0);
    const auto [x1, x2] = words(0.5f);
    const auto [y1, y2] = words(-0.25f);
    // Column 1 of wire row 0 lands in the last list row, [1][1].
    manager.receiveFrame(1, 0, x1, x2, y1, y2);
    manager.receiveFrame(2, 0, x1, x2, y1, y2); // outside a 2 × 2 grid
    manager.receiveFrame(0, 7, x1, x2, y1, y2);
    // Frame ids 254 and 255 end the table and move the state to _endFrameReceived.
    manager.receiveFrame(254, 255, 0, 0, 0, 0);
    EXPECT_EQ(manager.State(), _endFrameReceived);
    const TCalibrationData& data = manager.Data();
    ASSERT_EQ(data.FErrorPointList.size(), 2U);
    EXPECT_FLOAT_EQ(data.FErrorPointList[1][1].X, 0.5f);
    EXPECT_FLOAT_EQ(data.FErrorPointList[1][1].Y, -0.25f);
    // A point that was never received keeps kUnknown.
    EXPECT_EQ(data.FErrorPointList[0][0].X, TCalibrationData::kUnknown);
    // Measured position of row 1, column 1 of a 2 × 2 grid with pitch 3: (1.5, -1.5) + error.
    EXPECT_FLOAT_EQ(data.FPointList[1][1].X, 2.0f);
    EXPECT_FLOAT_EQ(data.FPointList[1][1].Y, -1.75f);
    // The read request is one frame with command 59.
    manager.readCalibrationData();
    link.Pump();
    ASSERT_EQ(link.Sent.size(), 1U);
    EXPECT_EQ(link.Sent[0].Command(), 59);
}

} // namespace
} // namespace kyr5
