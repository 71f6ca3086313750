/*
 * Runs one receive cycle: appends the waiting connection bytes behind the carried-over ones, then
 * lets the frame cutter consume whole frames and keep the remainder as the new count.
 */
#include "Connection/Frames/FrameReceiver.h"

#include <algorithm>

#include "Connection/Frames/LinkConnection.h"

namespace kyr5 {

TFrameReceiver::TFrameReceiver() : FDataBuffer(kBufferSize) {}

std::size_t TFrameReceiver::Cycle(TLinkConnection& connection, TLinkDevice* device) {
    std::size_t bytesRead = 0;
    std::uint32_t waiting = 0;
    FLinkDown = !connection.GetReadDataCount(waiting);
    if (!FLinkDown && waiting > 0) {
        const std::size_t room = kBufferSize - FDataCount;
        // Example: 50000 carried bytes leave 19999 of room, so of 30000 waiting bytes only 19999
        // are read now.
        std::uint32_t size = static_cast<std::uint32_t>(std::min<std::size_t>(waiting, room));
        if (size > 0 && connection.Read(FDataBuffer.data() + FDataCount, size)) {
            bytesRead = std::min<std::size_t>(size, room);
            FDataCount += bytesRead;
        }
    }
    if (FDataCount != 0) {
        FDataCount = CutFrameStream(FDataBuffer.data(), FDataCount, FReader, device);
    }
    return bytesRead;
}

} // namespace kyr5
