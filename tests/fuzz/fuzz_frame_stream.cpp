// Fuzzes the receiving side: bytes cut into frames (with carry-over between reads of varying
// size) and every good frame dispatched into a device object with its hooks, frame log and
// transmitter in place. The first byte picks the mode: raw bytes as they come, or the input
// read as 12-byte frame bodies sealed with a correct CRC, so the dispatch sees every command.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/ManualMainLoop.h"
#include "Connection/Frames/Frame32BitCRC.h"
#include "Connection/Frames/LittleEndian.h"
#include "Connection/Frames/STDFrame.h"
#include "Connection/Frames/STDFrameReader.h"
#include "Device/2D.h"

namespace {

using namespace kyr5;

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

void Feed(T2D& device, const std::vector<std::uint8_t>& stream, std::uint8_t chunkSeed) {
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
        carried = CutFrameStream(buffer.data(), carried + count, reader, &device);
        chunk = (chunk * 7 + 3) % 64 + 1;
    }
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
    const std::vector<std::uint8_t> stream = (mode & 1) != 0
                                                 ? SealedFrames(data + 1, size - 1)
                                                 : std::vector<std::uint8_t>(data + 1, data + size);
    Feed(device, stream, mode >> 1);
    loop.ProcessPending();
    (void)device.FXYData.Snapshot();
    (void)frameLog->GetFrameList();
    return 0;
}
