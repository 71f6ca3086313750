#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "Common/Clock.h"

namespace kyr5 {

class TConnection;
class TLinkConnection;
class TLinkDevice;

// Reads a device's connection, cuts the bytes into frames and applies them to the device:
// one receive cycle (TFrameReceiver), then a 1 ms pause, or, on a connection that can wait
// for its device, a wait until bytes arrive; until stopped. Starts running when constructed;
// without a device the cycles leave the bytes waiting in the connection.
class TReceiverThread {
public:
    static constexpr std::uint64_t kCycleMs = 1;
    // Longest wait for data on a connection that can wait for its device; bounds how late a
    // stop request or a device change is seen.
    static constexpr std::uint32_t kIdleWaitMs = 20;
    // Cycle while the connection is down.
    static constexpr std::uint64_t kLinkDownCycleMs = 20;

    TReceiverThread(TLinkConnection& connection, TClock& clock = SystemClock());
    // Runs over a device connection (the application's detector or laser connection).
    TReceiverThread(TConnection& connection, TClock& clock = SystemClock());
    virtual ~TReceiverThread();
    TReceiverThread(const TReceiverThread&) = delete;
    TReceiverThread& operator=(const TReceiverThread&) = delete;

    // The device must stay alive until the thread is stopped or another device is set.
    void SetDevice(TLinkDevice* device) { FDevice.store(device, std::memory_order_release); }
    void Terminate() { FThread.request_stop(); }
    void WaitFor();

protected:
    void Start();

private:
    void Run(std::stop_token stopToken);

    std::unique_ptr<TLinkConnection> FOwnedLink;
    TLinkConnection& FConnection;
    TClock& FClock;
    std::atomic<TLinkDevice*> FDevice{nullptr};
    std::jthread FThread;
};

class TDetectorReceiverThread final : public TReceiverThread {
public:
    TDetectorReceiverThread(TLinkConnection& connection, TClock& clock = SystemClock());
    TDetectorReceiverThread(TConnection& connection, TClock& clock = SystemClock());
};

class TLaserReceiverThread final : public TReceiverThread {
public:
    TLaserReceiverThread(TLinkConnection& connection, TClock& clock = SystemClock());
    TLaserReceiverThread(TConnection& connection, TClock& clock = SystemClock());
};

} // namespace kyr5
