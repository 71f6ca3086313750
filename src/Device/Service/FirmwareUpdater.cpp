/*
 * Drives a firmware update as a chain of acknowledged steps. RunUpdate parses the file, then
 * Reset, switch to programming and erase each go through AckStep, which sends a frame and waits on
 * FAckEvent for the matching answer. Answers and device status come in through SetAckEvent and
 * SetStatus, and the state these share with the updating thread is held in atomics. SendBlock then
 * sends each block and advances the progress, and every error or progress change is published to
 * observers.
 */
#include "Device/Service/FirmwareUpdater.h"

#include <array>
#include <spdlog/spdlog.h>

#include "Common/Log.h"

namespace kyr5 {

namespace {

// Data bytes per programming frame; the last frame of a block is padded with 0xFF to this size.
constexpr std::size_t kFrameBytes = 8;

} // namespace

TFirmwareUpdater::TFirmwareUpdater(TL2DTransmitter& transmitter, TLinkConnection& device,
                                   int deviceId, TClock& clock)
    : FTransmitter(transmitter), FDevice(device), FDeviceId(deviceId), FClock(clock),
      FAckEvent(clock) {}

TFirmwareUpdater::TFirmwareUpdater(T2D& device, TLinkConnection& link, int deviceId, TClock& clock)
    : FTransmitter(device.Transmitter()), FAckSource(&device), FDevice(link), FDeviceId(deviceId),
      FClock(clock), FAckEvent(clock) {}

TFirmwareUpdater::~TFirmwareUpdater() {
    WaitForThread();
}

void TFirmwareUpdater::WaitForThread() {
    if (FFirmwareUpdateThread.joinable())
        FFirmwareUpdateThread.join();
}

std::string TFirmwareUpdater::GetErrorAsString() const {
    static const std::array<const char*, 9> kTexts = {"",
                                                      "File error!",
                                                      "Erasing memory timeout!",
                                                      "Programming timeout!",
                                                      "Programming error!",
                                                      "Reset frame error!",
                                                      "Switch to programming frame error!",
                                                      "Transfer completed frame error!",
                                                      "Undefined error!"};
    // Indexed by the error value, with the nine texts in the order of the nine enum values; at()
    // throws std::out_of_range for any other value.
    return kTexts.at(FError.load());
}

void TFirmwareUpdater::SetAckEvent(int command) {
    FAckEvent.SetEvent(command);
}

// A failure status is kept until the next block starts, so later successful answers to the
// programming frames cannot hide it.
void TFirmwareUpdater::SetStatus(int status) {
    if (status != 0 || FStatus.load() == 0)
        FStatus.store(status);
}

void TFirmwareUpdater::SetError(TFirmwareUpdaterErrors error) {
    FError.store(error);
    NotifyAllObservers();
}

void TFirmwareUpdater::SetProgress(int percent) {
    FProgrammingState.store(percent);
    NotifyAllObservers();
}

bool TFirmwareUpdater::AckStep(TCommand command, TCommand ack, std::uint64_t timeoutMs,
                               TFirmwareUpdaterErrors error, std::uint32_t value, bool withValue) {
    // Cleared before sending, so an answer left over from an earlier step cannot satisfy this
    // wait.
    FAckEvent.ResetEvent();
    // The 32-bit value goes out as its low 16 bits, then its high 16 bits: 0x00012345 is sent as
    // 0x2345, 0x0001.
    if (withValue)
        FTransmitter.SendFrame(
            command, 0, FDeviceId.load(), static_cast<std::uint16_t>(value & 0xFFFF),
            static_cast<std::uint16_t>(value >> 16), std::uint16_t{0}, std::uint16_t{0});
    else
        FTransmitter.SendFrame(command, 0, FDeviceId.load());
    // After a reset frame, the wait for the boot-loader answer starts only after kResetSleepMs.
    if (command == TCommand::FirmwareReset)
        FClock.SleepMs(kResetSleepMs);
    if (FAckEvent.WaitFor(timeoutMs, ack))
        return true;
    // On timeout the step's error is published and the caller stops the chain.
    SetError(error);
    return false;
}

bool TFirmwareUpdater::Reset() {
    if (AckStep(TCommand::FirmwareReset, TCommand::FirmwareInBootLoader, kResetAckTimeoutMs,
                _fue_reset_error))
        return true;
    // One more reset is tried: the first failure is cleared (observers see it set, then cleared),
    // and only a second timeout leaves the reset error.
    SetError(_fue_none);
    return AckStep(TCommand::FirmwareReset, TCommand::FirmwareInBootLoader, kResetAckTimeoutMs,
                   _fue_reset_error);
}

bool TFirmwareUpdater::SendBlock(const TFirmwareData& block, std::size_t& bytesSent) {
    // Drops a failure status from the previous block; during this block SetStatus keeps any
    // failure until the end check.
    FStatus.store(0);
    // Rounded up to whole frames: 13 bytes need 2 frames, the second carrying 5 data bytes and 3
    // bytes of 0xFF.
    const std::size_t frames = (block.Data.size() + kFrameBytes - 1) / kFrameBytes;
    // A missing address acknowledgement is recorded, but the block is still finished.
    AckStep(TCommand::FirmwareAddress, TCommand::FirmwareAddress, kBlockAckTimeoutMs,
            _fue_programming_timeout, block.address, true);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        std::array<std::uint8_t, kFrameBytes> bytes{};
        bytes.fill(0xFF);
        for (std::size_t i = 0; i < kFrameBytes; ++i) {
            const std::size_t index = frame * kFrameBytes + i;
            if (index < block.Data.size())
                bytes[i] = block.Data[index];
        }
        FTransmitter.SendFirmwareProgrammingFrame(FDevice, TCommand::FirmwareProgram, 0,
                                                  FDeviceId.load(), bytes);
        // Counts whole frames, padding included. The parser refuses a file with no data, so
        // FDataCount is not zero here.
        bytesSent += kFrameBytes;
        SetProgress(static_cast<int>(bytesSent * 100 / FDataCount.load()));
        FClock.SleepMs(kFramePauseMs);
    }
    // The end address covers the padded data: a 13-byte block at 0x100 reports 0x110.
    const auto end = static_cast<std::uint32_t>(block.address + kFrameBytes * frames);
    const bool ended = AckStep(TCommand::FirmwareEndOfBlock, TCommand::FirmwareEndOfBlock,
                               kBlockAckTimeoutMs, _fue_programming_timeout, end, true);
    // A device failure status counts only once the end-of-block answer has arrived; progress then
    // drops to 0.
    if (ended && FStatus.load() != 0) {
        SetError(_fue_programming_error);
        SetProgress(0);
        return false;
    }
    // Also false when the address or end-of-block answer timed out, because AckStep then set the
    // programming timeout error.
    return FError.load() == _fue_none;
}

void TFirmwareUpdater::Update(const std::filesystem::path& path) {
    // Attaches this updater to the device for the run and detaches it on every return path of
    // RunUpdate; with no device object both steps are skipped.
    struct TAttach {
        T2D* Device;
        TAttach(T2D* device, TFirmwareUpdater* updater) : Device(device) {
            if (Device != nullptr)
                Device->SetFirmwareUpdater(updater);
        }
        ~TAttach() {
            if (Device != nullptr)
                Device->SetFirmwareUpdater(nullptr);
        }
        TAttach(const TAttach&) = delete;
        TAttach& operator=(const TAttach&) = delete;
    } attach(FAckSource, this);
    RunUpdate(path);
}

void TFirmwareUpdater::RunUpdate(const std::filesystem::path& path) {
    FError.store(_fue_none);
    // The start time is taken here and taken again after the erase; at the end it is replaced by
    // the duration of the block transfer.
    FTime.store(FClock.NowMs());
    // A file with the wrong extension or any bad record is refused before anything is sent.
    if (const TParseResult read = FAVRFileParser.Init(path); !read) {
        Log().warn("Firmware file {}: {}", path.string(), read.Message());
        SetError(_fue_readfile);
        return;
    }
    if (!Reset() ||
        !AckStep(TCommand::FirmwareSwitchToProgramming, TCommand::FirmwareSwitchToProgramming,
                 kSwitchAckTimeoutMs, _fue_switch_to_programming) ||
        !AckStep(TCommand::FirmwareErase, TCommand::FirmwareErase, kEraseAckTimeoutMs,
                 _fue_erasing_timeout))
        return;
    // A failure status reported during reset, switch or erase stops the update before any block is
    // sent; exchange also clears it for the blocks.
    if (FStatus.exchange(0) != 0) {
        SetError(_fue_programming_error);
        return;
    }
    FDataCount.store(FAVRFileParser.GetDataCount());
    SetProgress(0);
    FTime.store(FClock.NowMs());
    std::size_t bytesSent = 0;
    for (const TFirmwareData& block : FAVRFileParser.Blocks()) {
        if (!SendBlock(block, bytesSent))
            return;
    }
    // The completion frame gets no acknowledgement; only a pause follows before progress is set to
    // 100.
    FTransmitter.SendFrame(TCommand::FirmwareTransferCompleted, 0, FDeviceId.load());
    FClock.SleepMs(kCompletedSleepMs);
    FTime.store(FClock.NowMs() - FTime.load());
    SetProgress(100);
}

bool TFirmwareUpdater::RunThreadedUpdate(const std::filesystem::path& path) {
    // exchange reports whether an update was already running, so two callers cannot both start
    // one.
    if (FRunning.exchange(true)) {
        return false;
    }
    // Joins the finished previous worker before its jthread is replaced.
    WaitForThread();
    // The path is captured by value, so the caller's object may go out of scope.
    FFirmwareUpdateThread = std::jthread([this, path] {
        FClock.SleepMs(kThreadStartMs);
        Update(path);
        // Cleared before the final notification, so observers see IsRunning false.
        FRunning.store(false);
        NotifyAllObservers();
    });
    return true;
}

void TFirmwareUpdater::SetDeviceId(int deviceId) {
    if (!FRunning.load()) {
        FDeviceId.store(deviceId);
    }
}

} // namespace kyr5
