#pragma once

#include <functional>

#include "Common/MainLoop.h"
#include "Converter/Unit.h"

namespace kyr5 {

class T2D;
class TConnection;

// What a measurement controller works with: the detector's connection and device object,
// the main loop (connection timer, completing a stop the receiving thread asked for) and
// two links to the screens. Every member may be absent: without a connection or device no
// measurement starts; without a main loop there is no connection timer and every stop
// completes on the thread that asks for it.
struct TMeasDevices {
    TConnection* DetectorConnection = nullptr;
    T2D* Detector = nullptr;
    TMainLoop* MainLoop = nullptr;
    // The configured distance-deviation display unit (trend offsets are given in it);
    // micrometres when absent. Called on the main thread.
    std::function<TUnit()> DeviationDisplayUnit;
    // Shows the "connection not established" notice; called on the main thread.
    std::function<void()> ConnectionNotEstablished;
};

// Whether the detector connection has a device selected that measurements may use. On Linux
// the USB bridges and Bluetooth links may also appear as serial ports, and the simulated set
// is a device too.
bool DetectorSelectionIsDevice(const TMeasDevices& Devices);

// Whether the detector is gone: no connection, or its connection finds it lost.
bool DetectorLinkLost(const TMeasDevices& Devices);

} // namespace kyr5
