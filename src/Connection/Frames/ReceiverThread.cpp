#include "Connection/Frames/ReceiverThread.h"

#include <exception>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Connection/Frames/ConnectionLink.h"
#include "Connection/Frames/FrameReceiver.h"
#include "Connection/Frames/LinkDevice.h"

namespace kyr5 {

TReceiverThread::TReceiverThread(TLinkConnection& connection, TClock& clock)
    : FConnection(connection), FClock(clock) {}

TReceiverThread::TReceiverThread(TConnection& connection, TClock& clock)
    : FOwnedLink(std::make_unique<TConnectionLink>(connection)), FConnection(*FOwnedLink),
      FClock(clock) {}

TReceiverThread::~TReceiverThread() {
    Terminate();
    WaitFor();
}

void TReceiverThread::Start() {
    FThread = std::jthread([this](std::stop_token token) { Run(token); });
}

void TReceiverThread::WaitFor() {
    if (FThread.joinable()) {
        FThread.join();
    }
}

void TReceiverThread::Run(std::stop_token stopToken) {
    TFrameReceiver receiver; // allocates the receive buffer when the thread starts
    bool errorReported = false;
    while (!stopToken.stop_requested()) {
        TLinkDevice* device = FDevice.load(std::memory_order_acquire);
        std::size_t bytesRead = 0;
        if (device != nullptr) {
            try {
                bytesRead = receiver.Cycle(FConnection, device);
                errorReported = false;
            } catch (const std::exception& error) {
                // A failing connection call: reported once per run of failures; the thread
                // keeps running and retries on the next cycle.
                if (!errorReported) {
                    Log().error("Receiving thread: {}", error.what());
                    errorReported = true;
                }
            }
        }
        // While bytes flow, the 1 ms cycle gathers them into larger reads. When nothing came,
        // wait on the device where the connection can, so an idle link costs no polling. A
        // link that is down is looked at less often: its bytes wait in the driver meanwhile.
        if (device != nullptr && receiver.IsLinkDown()) {
            FClock.SleepMs(kLinkDownCycleMs);
        } else if (device == nullptr || bytesRead > 0 || !FConnection.WaitForData(kIdleWaitMs)) {
            FClock.SleepMs(kCycleMs);
        }
    }
}

TDetectorReceiverThread::TDetectorReceiverThread(TLinkConnection& connection, TClock& clock)
    : TReceiverThread(connection, clock) {
    Start();
}

TDetectorReceiverThread::TDetectorReceiverThread(TConnection& connection, TClock& clock)
    : TReceiverThread(connection, clock) {
    Start();
}

TLaserReceiverThread::TLaserReceiverThread(TLinkConnection& connection, TClock& clock)
    : TReceiverThread(connection, clock) {
    Start();
}

TLaserReceiverThread::TLaserReceiverThread(TConnection& connection, TClock& clock)
    : TReceiverThread(connection, clock) {
    Start();
}

} // namespace kyr5
