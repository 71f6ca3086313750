#pragma once

#include <array>
#include <functional>

#include "Connection/Frames/CommandNumbers.h"
#include "Connection/Frames/STDFrame.h"

namespace kyr5 {

// The commands a simulated unit answers, as a table of handlers keyed by command.
// A command without a handler is echoed unchanged: the unit acknowledges every frame.
class TSimCommandTable {
public:
    using THandler = std::function<void(const TSTDFrame& frame, double nowMs)>;

    void Set(TCommand command, THandler handler) {
        FHandlers.at(TCommandCode(command).Byte()) = std::move(handler);
    }
    // The handler of a received frame's command byte; empty when the unit has none.
    const THandler& Get(std::uint8_t command) const { return FHandlers.at(command); }

private:
    std::array<THandler, 256> FHandlers;
};

} // namespace kyr5
