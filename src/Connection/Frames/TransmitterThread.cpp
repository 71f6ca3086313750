/*
 * Runs a background loop that sends a device's queued frames over its link connection, with two
 * subclasses that start it under different end rules. Start launches a jthread whose Run loop
 * reads the current device atomically on each cycle, waits for pending frames, checks the
 * connection and transmits, then sleeps on the injected clock. The destructor requests stop and
 * joins, so the loop has finished before the connection and clock it refers to can go away.
 */
#include "Connection/Frames/TransmitterThread.h"

#include <exception>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Connection/Frames/ConnectionLink.h"
#include "Connection/Frames/L2DTransmitter.h"
#include "Connection/Frames/LinkConnection.h"
#include "Connection/Frames/LinkDevice.h"

namespace kyr5 {

TTransmitterThread::TTransmitterThread(TLinkConnection& connection, TClock& clock)
    : FConnection(connection), FClock(clock) {}

// FOwnedLink is declared before FConnection, so the owned link is built first and the reference
// binds to a live object.
TTransmitterThread::TTransmitterThread(TConnection& connection, TClock& clock)
    : FOwnedLink(std::make_unique<TConnectionLink>(connection)), FConnection(*FOwnedLink),
      FClock(clock) {}

TTransmitterThread::~TTransmitterThread() {
    // Stop and join here, so Run no longer touches FConnection, FClock or FDevice once destruction
    // goes on.
    Terminate();
    WaitFor();
}

void TTransmitterThread::Start(bool endWhenDeviceMissing) {
    // Set before the thread exists, so IsRunning is true as soon as Start returns, even if the
    // loop ends at once.
    FRunning.store(true, std::memory_order_release);
    FThread = std::jthread(
        [this, endWhenDeviceMissing](std::stop_token token) { Run(token, endWhenDeviceMissing); });
}

void TTransmitterThread::WaitFor() {
    if (FThread.joinable()) {
        FThread.join();
    }
}

void TTransmitterThread::Run(std::stop_token stopToken, bool endWhenDeviceMissing) {
    const auto send = [this](const std::uint8_t* buffer, std::uint32_t size) {
        return FConnection.Send(buffer, size);
    };
    const TL2DTransmitter::TSendFunc sendFunc(send);
    bool errorReported = false;
    while (!stopToken.stop_requested()) {
        try {
            TLinkDevice* device = FDevice.load(std::memory_order_acquire);
            // Nothing owed: sleep until a command is queued rather than polling the link.
            if (device != nullptr &&
                !device->Transmitter().WaitForPending(stopToken, kIdleWaitMs)) {
                // A false result means nothing was queued within the wait or a stop was requested;
                // the loop goes back to the stop check without the cycle pause.
                continue;
            }
            if (FConnection.CheckConnection()) {
                if (device != nullptr) {
                    device->Transmitter().Transmit(sendFunc, stopToken);
                } else if (endWhenDeviceMissing) {
                    // Reached only with no device and a usable connection; a failed connection
                    // check keeps the loop cycling.
                    break;
                }
            }
            // Any cycle that ends without an exception re-arms the error report, so a later
            // failure is logged again.
            errorReported = false;
        } catch (const std::exception& error) {
            // Reported once per run of failures; the next cycle retries.
            if (!errorReported) {
                Log().error("Transmitting thread: {}", error.what());
                errorReported = true;
            }
        }
        FClock.SleepMs(kCycleMs);
    }
    // Reached by a stop request or by the break taken when no device is set.
    FRunning.store(false, std::memory_order_release);
}

TDetectorTransmitterThread::TDetectorTransmitterThread(TLinkConnection& connection, TClock& clock)
    : TTransmitterThread(connection, clock) {
    // false: the detector thread keeps cycling while no device is attached.
    Start(false);
}

TDetectorTransmitterThread::TDetectorTransmitterThread(TConnection& connection, TClock& clock)
    : TTransmitterThread(connection, clock) {
    Start(false);
}

TLaserTransmitterThread::TLaserTransmitterThread(TLinkConnection& connection, TClock& clock)
    : TTransmitterThread(connection, clock) {
    // true: the loop ends once the connection is usable and no device is set.
    Start(true);
}

TLaserTransmitterThread::TLaserTransmitterThread(TConnection& connection, TClock& clock)
    : TTransmitterThread(connection, clock) {
    Start(true);
}

} // namespace kyr5
