/*
 * Builds the device's records and manages the links other threads set on it. The constructor hands
 * every record the device's transmitter, and gives the chart channels and processors their index.
 * The frame log, hooks and firmware updater are read and written only under FLinksLock. LogFrame
 * checks an atomic flag first, so without a log it returns without locking.
 */
#include "Device/2D.h"

#include "Connection/Frames/STDFrame.h"

namespace kyr5 {

// FTransmitter and FClock belong to the TDevice base, which is built before these members, so the
// records may store the pointer. Charts get channels 0 to 3 and processors get 0 and 1.
T2D::T2D(TMainLoop* mainLoop, TClock& clock)
    : TDevice(clock), FXYData(&FTransmitter, mainLoop), FXYChartData{{{0, &FTransmitter},
                                                                      {1, &FTransmitter},
                                                                      {2, &FTransmitter},
                                                                      {3, &FTransmitter}}},
      FXYProcessorInfo{{TProcessorInfo(0), TProcessorInfo(1)}}, FServiceParameters(&FTransmitter),
      FAccelerometer(&FTransmitter, clock), FEeprom(&FTransmitter), FMainLoop(mainLoop) {}

// Runs in the destructor body, so the owned updater goes before any member or base is destroyed.
T2D::~T2D() {
    FOwnFirmwareUpdater.reset();
}

void T2D::AdoptFirmwareUpdater(std::unique_ptr<TFirmwareAckReceiver> updater) {
    FOwnFirmwareUpdater = std::move(updater);
}

// The flag is set under the lock together with the pointer. If LogFrame sees a stale true flag,
// its own null check on the copied pointer still covers it.
void T2D::SetFrameLog(std::shared_ptr<TSTDFrameContainer> frameLog) {
    std::lock_guard lock(FLinksLock);
    FHasFrameLog.store(frameLog != nullptr, std::memory_order_release);
    FFrameLog = std::move(frameLog);
}

void T2D::SetHooks(TDeviceHooks hooks) {
    std::lock_guard lock(FLinksLock);
    FHooks = std::move(hooks);
}

void T2D::SetFirmwareUpdater(TFirmwareAckReceiver* updater) {
    std::lock_guard lock(FLinksLock);
    FFirmwareUpdater = updater;
}

TFirmwareAckReceiver* T2D::FirmwareUpdater() const {
    std::lock_guard lock(FLinksLock);
    return FFirmwareUpdater;
}

void T2D::UpdateHooks(const std::function<void(TDeviceHooks&)>& change) {
    std::lock_guard lock(FLinksLock);
    change(FHooks);
}

TDeviceHooks T2D::Hooks() const {
    std::lock_guard lock(FLinksLock);
    return FHooks;
}

// bytes[1] holds the command code.
void T2D::LogFrame(const std::uint8_t* bytes, bool crcOk) {
    if (!FHasFrameLog.load(std::memory_order_acquire) ||
        TCommandCode(bytes[1]) == TCommand::ChartRawData) {
        return;
    }
    // The shared pointer is copied under the lock and used outside it. The log therefore stays
    // alive for this frame even if SetFrameLog replaces it meanwhile, and AddFrame does not run
    // under FLinksLock.
    std::shared_ptr<TSTDFrameContainer> frameLog;
    {
        std::lock_guard lock(FLinksLock);
        frameLog = FFrameLog;
    }
    if (frameLog && frameLog->IsCollectingFrames()) {
        frameLog->AddFrame(TSTDFrame::LogText(bytes, crcOk));
    }
}

// Falls back to this device when there is no chooser or it returns null.
T2D& T2D::HookedDevice(const std::function<T2D*()>& choose) {
    T2D* device = choose ? choose() : nullptr;
    return device != nullptr ? *device : *this;
}

// Without a main loop the task runs at once on the calling thread, which for frame handlers is the
// receiving thread.
void T2D::RunOnMainThread(const std::function<void()>& task) {
    if (!task) {
        return;
    }
    if (FMainLoop != nullptr) {
        FMainLoop->Post(task);
    } else {
        task();
    }
}

} // namespace kyr5
