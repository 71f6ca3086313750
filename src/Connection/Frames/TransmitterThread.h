#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "Common/Clock.h"

namespace kyr5 {

class TConnection;
class TLinkConnection;
class TLinkDevice;

// Drains a device's transmitter into its connection: while the connection is usable, one
// transmit pass, then a 3 ms pause; until stopped. Starts running when constructed; the
// device may be attached later (until then the cycles find nothing to do). While no frame is
// owed the thread sleeps until one is queued. Stopping is prompt: the pass checks the stop
// request between frames and the idle wait ends on it.
class TTransmitterThread {
public:
    static constexpr std::uint64_t kCycleMs = 3;
    // Longest idle wait for a queued command; bounds how long a device change goes unseen.
    static constexpr std::uint32_t kIdleWaitMs = 100;

    TTransmitterThread(TLinkConnection& connection, TClock& clock = SystemClock());
    // Runs over a device connection (the application's detector or laser connection).
    TTransmitterThread(TConnection& connection, TClock& clock = SystemClock());
    virtual ~TTransmitterThread();
    TTransmitterThread(const TTransmitterThread&) = delete;
    TTransmitterThread& operator=(const TTransmitterThread&) = delete;

    // The device must stay alive until the thread is stopped or another device is set.
    void SetDevice(TLinkDevice* device) { FDevice.store(device, std::memory_order_release); }
    void Terminate() { FThread.request_stop(); }
    void WaitFor();
    // False once the loop has ended (stopped, or ended by itself).
    bool IsRunning() const { return FRunning.load(std::memory_order_acquire); }

protected:
    // Started by the concrete class once it is fully built.
    void Start(bool endWhenDeviceMissing);

private:
    void Run(std::stop_token stopToken, bool endWhenDeviceMissing);

    std::unique_ptr<TLinkConnection> FOwnedLink;
    TLinkConnection& FConnection;
    TClock& FClock;
    std::atomic<TLinkDevice*> FDevice{nullptr};
    std::atomic<bool> FRunning{false};
    std::jthread FThread;
};

class TDetectorTransmitterThread final : public TTransmitterThread {
public:
    TDetectorTransmitterThread(TLinkConnection& connection, TClock& clock = SystemClock());
    TDetectorTransmitterThread(TConnection& connection, TClock& clock = SystemClock());
};

// Ends by itself when it finds no laser device while the laser connection is up.
class TLaserTransmitterThread final : public TTransmitterThread {
public:
    TLaserTransmitterThread(TLinkConnection& connection, TClock& clock = SystemClock());
    TLaserTransmitterThread(TConnection& connection, TClock& clock = SystemClock());
};

} // namespace kyr5
