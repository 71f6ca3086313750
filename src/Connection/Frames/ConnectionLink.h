/*
 * Adapts a device connection to the link interface by passing each of the five calls to the
 * wrapped connection; Send also reports failure when fewer bytes were written than asked.
 */
#pragma once

#include "Connection/Frames/LinkConnection.h"

namespace kyr5 {

class TConnection;

// The link threads' view of a device connection.
class TConnectionLink final : public TLinkConnection {
public:
    explicit TConnectionLink(TConnection& connection) : FConnection(connection) {}

    bool Send(const std::uint8_t* buffer, std::uint32_t size) override;
    bool Read(std::uint8_t* buffer, std::uint32_t& size) override;
    bool GetReadDataCount(std::uint32_t& size) override;
    bool CheckConnection() override;
    bool WaitForData(std::uint32_t timeoutMs) override;

private:
    TConnection& FConnection;
};

} // namespace kyr5
