// Fuzzes the receiving side: bytes cut into frames (with carry-over between reads of varying
// size) and every good frame dispatched into a device object with its hooks, frame log and
// transmitter in place. The first byte picks the mode: raw bytes as they come, or the input
// read as 12-byte frame bodies sealed with a correct CRC, so the dispatch sees every command.
// Every frame cut must be 16 bytes of the stream, in stream order, and build again from its
// fields to those very bytes; from a stream of sealed frames every frame must be cut.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/ManualMainLoop.h"
#include "Connection/Frames/Frame32BitCRC.h"
#include "Connection/Frames/LinkDevice.h"
#include "Connection/Frames/LittleEndian.h"
#include "Connection/Frames/STDFrame.h"
#include "Connection/Frames/STDFrameReader.h"
#include "Device/2D.h"

namespace {

using namespace kyr5;

// Stands between the cutter and the device: checks every frame handed up against the stream
// it was cut from before the device decodes it.
class TCheckingDevice final : public TLinkDevice {
public:
    TCheckingDevice(T2D& device, const std::vector<std::uint8_t>& stream)
        : FDevice(device), FStream(stream) {}

    TL2DTransmitter& Transmitter() override { return FDevice.Transmitter(); }
    void LogFrame(const std::uint8_t* bytes, bool crcOk) override {
        FDevice.LogFrame(bytes, crcOk);
    }
    void DecodeFrame(const TSTDFrame& frame) override {
        CheckCutFromStream(frame);
        CheckEncodesAgain(frame);
        ++Decoded;
        FDevice.DecodeFrame(frame);
    }

    std::size_t Decoded = 0;

private:
    // The frame's bytes lie in the stream after the end of the previous frame.
    void CheckCutFromStream(const TSTDFrame& frame) {
        const auto found = std::search(FStream.begin() + static_cast<std::ptrdiff_t>(FNext),
                                       FStream.end(), frame.Bytes().begin(), frame.Bytes().end());
        if (found == FStream.end())
            __builtin_trap();
        FNext = static_cast<std::size_t>(found - FStream.begin()) + TSTDFrame::kSize;
    }
    // Built again from its header and payload, the frame has the same 16 bytes: the fields
    // are read as written and the CRC is the one the sender computes.
    static void CheckEncodesAgain(const TSTDFrame& frame) {
        const std::array<std::uint8_t, TSTDFrame::kPayloadSize> payload{
            frame.Data(1), frame.Data(2), frame.Data(3), frame.Data(4),
            frame.Data(5), frame.Data(6), frame.Data(7), frame.Data(8)};
        const TSTDFrame again =
            TSTDFrame::MakeArray(frame.Command(), frame.FrameId(), frame.DeviceId(), payload);
        if (!frame.IsCRCOK() || again.Bytes() != frame.Bytes())
            __builtin_trap();
    }

    T2D& FDevice;
    const std::vector<std::uint8_t>& FStream;
    std::size_t FNext = 0;
};

std::vector<std::uint8_t> SealedFrames(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> stream;
    for (std::size_t i = 0; i + 11 <= size; i += 11) {
        std::uint8_t frame[TSTDFrame::kSize] = {TSTDFrame::kFrameStart};
        std::copy_n(data + i, 11, frame + 1);
        WriteU32LE(frame + 12, TFrame32BitCRC::CalculateCRC(frame, 12));
        stream.insert(stream.end(), frame, frame + TSTDFrame::kSize);
    }
    return stream;
}

// Returns how many frames were cut.
std::size_t Feed(T2D& device, const std::vector<std::uint8_t>& stream, std::uint8_t chunkSeed) {
    TCheckingDevice checking(device, stream);
    // Reads of 1 to 64 bytes appended after the carried-over bytes, as the receiving thread
    // does it.
    std::vector<std::uint8_t> buffer(64 + TSTDFrame::kSize);
    TSTDFrameReader reader;
    std::size_t carried = 0;
    std::size_t position = 0;
    std::size_t chunk = (chunkSeed % 64) + 1;
    while (position < stream.size()) {
        const std::size_t count = std::min(chunk, stream.size() - position);
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(position), count,
                    buffer.begin() + static_cast<std::ptrdiff_t>(carried));
        position += count;
        carried = CutFrameStream(buffer.data(), carried + count, reader, &checking);
        chunk = (chunk * 7 + 3) % 64 + 1;
    }
    return checking.Decoded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static TManualMainLoop loop;
    T2D device(&loop, loop.ManualClock());
    T2D other(&loop, loop.ManualClock());
    auto frameLog = std::make_shared<TSTDFrameContainer>(loop.ManualClock());
    frameLog->SetCollectFrames(true);
    device.SetFrameLog(frameLog);
    TDeviceHooks hooks;
    hooks.ServiceSelectedDevice = [&other] { return &other; };
    hooks.LaserDevice = [&other] { return &other; };
    hooks.OffsetReceived = [](float, float) {};
    hooks.ScaleReceived = [](float, float) {};
    hooks.CalibrationTableFrame = [](int, int, std::uint16_t, std::uint16_t, std::uint16_t,
                                     std::uint16_t) {};
    hooks.BordersChanged = [] {};
    hooks.LaserCurrentChanged = [] {};
    device.SetHooks(hooks);
    device.FAccelerometer.ClearMinMax();
    device.FAccelerometer.CalcMinMax();
    device.FServiceParameters.SendCommunicationTestFrame();
    device.FXYData.SendGetOffset();

    const std::uint8_t mode = data[0];
    const bool sealed = (mode & 1) != 0;
    const std::vector<std::uint8_t> stream = sealed
                                                 ? SealedFrames(data + 1, size - 1)
                                                 : std::vector<std::uint8_t>(data + 1, data + size);
    const std::size_t cut = Feed(device, stream, mode >> 1);
    if (sealed && cut != stream.size() / TSTDFrame::kSize)
        __builtin_trap();
    loop.ProcessPending();
    (void)device.FXYData.Snapshot();
    (void)frameLog->GetFrameList();
    return 0;
}
