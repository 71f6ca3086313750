#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Common/Clock.h"
#include "Common/Subject.h"
#include "Connection/Frames/CommandNumbers.h"
#include "Connection/Frames/L2DTransmitter.h"
#include "Connection/Frames/LinkConnection.h"
#include "Device/2D.h"
#include "Device/DeviceHooks.h"
#include "Device/Service/AVRFileParser.h"
#include "Device/Service/AckEvent.h"

namespace kyr5 {

enum TFirmwareUpdaterErrors : std::uint8_t {
    _fue_none,
    _fue_readfile,
    _fue_erasing_timeout,
    _fue_programming_timeout,
    _fue_programming_error,
    _fue_reset_error,
    _fue_switch_to_programming,
    _fue_transfer_completed,
    _fue_undefined
};

// Replaces the firmware of one processor of a device from an Intel HEX file: resets the
// device into its boot loader, switches it to programming, erases it and sends every block as
// an address command, 8-byte programming frames and an end-of-block command. Observers are
// notified on the updating thread whenever the error or the progress changes.
class TFirmwareUpdater : public TSubject, public TFirmwareAckReceiver {
public:
    // Time limits of the acknowledged steps and the pause after each programming frame.
    static constexpr std::uint64_t kResetSleepMs = 200;
    static constexpr std::uint64_t kResetAckTimeoutMs = 3000;
    static constexpr std::uint64_t kSwitchAckTimeoutMs = 3000;
    static constexpr std::uint64_t kEraseAckTimeoutMs = 30000;
    static constexpr std::uint64_t kBlockAckTimeoutMs = 2000;
    static constexpr std::uint64_t kFramePauseMs = 2;
    static constexpr std::uint64_t kCompletedSleepMs = 20;
    static constexpr std::uint64_t kThreadStartMs = 100;

    TFirmwareUpdater(TL2DTransmitter& transmitter, TLinkConnection& device, int deviceId,
                     TClock& clock = SystemClock());
    // For a device object: each update attaches the updater to the device's dispatch for its
    // duration, so the device's acknowledgements reach it, and detaches it at the end.
    TFirmwareUpdater(T2D& device, TLinkConnection& link, int deviceId,
                     TClock& clock = SystemClock());
    ~TFirmwareUpdater() override;

    // Runs the whole update on the calling thread.
    virtual void Update(const std::filesystem::path& path);
    // Runs Update on a worker thread; false (and nothing started) while an update runs.
    // Observers are notified once more when the worker has finished.
    bool RunThreadedUpdate(const std::filesystem::path& path);
    void WaitForThread();
    // Whether a threaded update is running.
    bool IsRunning() const { return FRunning.load(); }
    // The processor the next update programs (0 or 1); ignored while an update runs.
    void SetDeviceId(int deviceId);
    int DeviceId() const { return FDeviceId.load(); }

    void SetAckEvent(int command) override;
    void SetStatus(int status) override;

    std::string GetErrorAsString() const;
    TFirmwareUpdaterErrors Error() const { return FError.load(); }
    int ProgrammingState() const { return FProgrammingState.load(); }
    // The programming duration in ms once progress is 100.
    std::uint64_t Time() const { return FTime.load(); }
    std::size_t DataCount() const { return FDataCount.load(); }

private:
    void SetError(TFirmwareUpdaterErrors error);
    void SetProgress(int percent);
    bool AckStep(TCommand command, TCommand ack, std::uint64_t timeoutMs,
                 TFirmwareUpdaterErrors error, std::uint32_t value = 0, bool withValue = false);
    bool Reset();
    bool SendBlock(const TFirmwareData& block, std::size_t& bytesSent);
    void RunUpdate(const std::filesystem::path& path);

    TL2DTransmitter& FTransmitter;
    T2D* const FAckSource = nullptr;
    TLinkConnection& FDevice;
    std::atomic<int> FDeviceId;
    TClock& FClock;
    TAckEvent FAckEvent;
    TAVRFileParser FAVRFileParser;
    std::atomic<TFirmwareUpdaterErrors> FError{_fue_none};
    std::atomic<int> FProgrammingState{0};
    std::atomic<int> FStatus{0};
    std::atomic<std::size_t> FDataCount{0};
    std::atomic<std::uint64_t> FTime{0};
    std::atomic<bool> FRunning{false};
    std::jthread FFirmwareUpdateThread;
};

} // namespace kyr5
