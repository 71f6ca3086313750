#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "Simulator/SimCommandTable.h"
#include "Simulator/SimUnitContext.h"

namespace kyr5 {

// The boot loader of a unit. FirmwareReset resets the unit into it (echoed, then
// FirmwareInBootLoader); FirmwareSwitchToProgramming switches to programming; FirmwareErase
// erases (answered after the erase time); FirmwareAddress sets the address; FirmwareProgram
// writes eight bytes there; FirmwareEndOfBlock ends a block and reports in its status byte
// whether the bytes written reach the announced end address; FirmwareTransferCompleted ends
// the transfer and starts the programmed firmware. Answers to erase, address, program and
// end of block carry a status byte in Data1, 0 meaning success.
class TSimBootLoader {
public:
    static constexpr double kResetMs = 100;
    static constexpr double kEraseMs = 300;
    static constexpr std::uint8_t kStatusNotReady = 1; // not erased / not programming
    static constexpr std::uint8_t kStatusWrongEnd = 2; // end address differs from data written

    using TImage = std::map<std::uint32_t, std::uint8_t>;

    // onReset runs when the unit enters the boot loader and when the new firmware starts.
    TSimBootLoader(const TSimUnitContext& context, std::function<void()> onReset);

    void Register(TSimCommandTable& table);
    // Whether a command byte is one of the boot loader's, the only ones it answers while
    // active.
    static bool IsOwnCommand(std::uint8_t command);
    bool IsActive() const { return FActive; }
    // Bytes programmed by the last completed transfer (FirmwareTransferCompleted), by address.
    const TImage& Image() const { return FImage; }
    // Bytes written since the last erase, completed or not.
    const TImage& Written() const { return FWritten; }
    int CompletedTransfers() const { return FCompleted; }

    // The image as Intel HEX (16-byte data records, extended linear address records).
    static std::string ImageToHex(const TImage& image);
    bool WriteImageHex(const std::filesystem::path& path) const;

private:
    void Answer(TCommand command, const TSTDFrame& request, std::uint8_t status);
    void OnReset(const TSTDFrame& frame, double nowMs);
    void OnErase(const TSTDFrame& frame, double nowMs);
    void OnData(const TSTDFrame& frame);
    void OnEndOfBlock(const TSTDFrame& frame);
    void OnCompleted(const TSTDFrame& frame);

    const TSimUnitContext& FContext;
    std::function<void()> FOnReset;
    bool FActive = false;
    bool FProgramming = false;
    bool FErased = false;
    std::uint32_t FAddress = 0;
    TImage FWritten;
    TImage FImage;
    int FCompleted = 0;
};

} // namespace kyr5
