#pragma once

#include <array>
#include <functional>

#include "Connection/Frames/STDFrame.h"

namespace kyr5 {

// The commands a simulated unit answers, as a table of handlers keyed by command code.
// A command without a handler is echoed unchanged: the unit acknowledges every frame.
class TSimCommandTable {
public:
    using THandler = std::function<void(const TSTDFrame& frame, double nowMs)>;

    void Set(int command, THandler handler) { FHandlers.at(command & 0xFF) = std::move(handler); }
    const THandler& Get(int command) const { return FHandlers.at(command & 0xFF); }

private:
    std::array<THandler, 256> FHandlers;
};

} // namespace kyr5
