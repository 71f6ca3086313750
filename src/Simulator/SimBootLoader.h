#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "Simulator/SimCommandTable.h"
#include "Simulator/SimUnitContext.h"

namespace kyr5 {

// The boot loader of a unit. Command 21 resets the unit into it (echoed, then "in boot
// loader" as command 16); 17 switches to programming; 18 erases (answered after the erase
// time); 19 sets the address; 20 writes eight bytes there; 23 ends a block and reports in its
// status byte whether the bytes written reach the announced end address; 22 ends the
// transfer and starts the programmed firmware. Answers to 18, 19, 20 and 23 carry a status
// byte in Data1, 0 meaning success.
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
    bool IsActive() const { return FActive; }
    // Bytes programmed by the last completed transfer (command 22), by address.
    const TImage& Image() const { return FImage; }
    // Bytes written since the last erase, completed or not.
    const TImage& Written() const { return FWritten; }
    int CompletedTransfers() const { return FCompleted; }

    // The image as Intel HEX (16-byte data records, extended linear address records).
    static std::string ImageToHex(const TImage& image);
    bool WriteImageHex(const std::filesystem::path& path) const;

private:
    void Answer(int command, const TSTDFrame& request, std::uint8_t status);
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
