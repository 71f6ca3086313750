#pragma once

#include <functional>

#include "Cli/DeviceSession.h"
#include "Device/XYData.h"

namespace kyr5::cli {

// The detector's beam positions on the command line: starts the stream at rate samples/s and
// hands every position to onPosition, in order, on the calling thread, until onPosition
// answers false or Ctrl-C (SIGINT, SIGTERM) is pressed; then stops the stream. A port that hung
// up is reported at once as "NAME: connection lost", no position for timeoutS seconds as
// "NAME: no beam position within ... s" (both ECliError, device).
void StreamPositions(TDeviceSession& session, int rate, double timeoutS,
                     const std::function<bool(const TXYDataValues&)>& onPosition);

} // namespace kyr5::cli
