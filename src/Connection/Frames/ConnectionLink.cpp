#include "Connection/Frames/ConnectionLink.h"

#include "Connection/ConnectionGlobal/Connection.h"

namespace kyr5 {

bool TConnectionLink::Send(const std::uint8_t* buffer, std::uint32_t size) {
    std::uint32_t written = size;
    // A partial write leaves the frame owed; the next pass sends it whole again.
    return FConnection.Send(buffer, written) && written == size;
}

bool TConnectionLink::Read(std::uint8_t* buffer, std::uint32_t& size) {
    return FConnection.Read(buffer, size);
}

bool TConnectionLink::GetReadDataCount(std::uint32_t& size) {
    return FConnection.GetReadDataCount(size);
}

bool TConnectionLink::CheckConnection() {
    return FConnection.CheckConnection();
}

bool TConnectionLink::WaitForData(std::uint32_t timeoutMs) {
    return FConnection.WaitForData(timeoutMs);
}

} // namespace kyr5
