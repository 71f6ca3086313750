/*
 * Simulates a unit's firmware loader as a small state machine over FActive, FProgramming and
 * FErased. A reset enters it, the switch command arms programming, an erase clears FWritten, and
 * address and program frames then fill FWritten byte by byte. Every answer goes through the unit
 * context's output queue: most at once, the reset and erase answers later by kResetMs and
 * kEraseMs. A completed transfer after an erase copies FWritten into FImage, which ImageToHex
 * renders as Intel HEX text; erase, address, program and end of block sent before the step they
 * depend on are answered with kStatusNotReady.
 */
#include "Simulator/SimBootLoader.h"

#include <fstream>

#include "Common/Format.h"

namespace kyr5 {

TSimBootLoader::TSimBootLoader(const TSimUnitContext& context, std::function<void()> onReset)
    : FContext(context), FOnReset(std::move(onReset)) {}

void TSimBootLoader::Register(TSimCommandTable& table) {
    table.Set(TCommand::FirmwareReset, [this](const TSTDFrame& f, double now) { OnReset(f, now); });
    table.Set(TCommand::FirmwareSwitchToProgramming, [this](const TSTDFrame& f, double) {
        // Programming is armed only while the loader is active; outside it FProgramming stays
        // false, the answer still reports 0, and a following erase is refused.
        FProgramming = FActive;
        Answer(TCommand::FirmwareSwitchToProgramming, f, 0);
    });
    table.Set(TCommand::FirmwareErase, [this](const TSTDFrame& f, double now) { OnErase(f, now); });
    table.Set(TCommand::FirmwareAddress, [this](const TSTDFrame& f, double) {
        // The address is stored even when the answer refuses it, so the status only tells the PC
        // whether an erase came first.
        FAddress = f.Value32();
        Answer(TCommand::FirmwareAddress, f, FErased ? 0 : kStatusNotReady);
    });
    table.Set(TCommand::FirmwareProgram, [this](const TSTDFrame& f, double) { OnData(f); });
    table.Set(TCommand::FirmwareEndOfBlock,
              [this](const TSTDFrame& f, double) { OnEndOfBlock(f); });
    table.Set(TCommand::FirmwareTransferCompleted,
              [this](const TSTDFrame& f, double) { OnCompleted(f); });
}

bool TSimBootLoader::IsOwnCommand(std::uint8_t command) {
    // Inclusive range of command bytes: every code from FirmwareInBootLoader up to
    // FirmwareEndOfBlock counts as the boot loader's.
    return command >= TCommandCode(TCommand::FirmwareInBootLoader).Byte() &&
           command <= TCommandCode(TCommand::FirmwareEndOfBlock).Byte();
}

void TSimBootLoader::Answer(TCommand command, const TSTDFrame& request, std::uint8_t status) {
    // Echoes the request's frame and device ids, puts the status in Data1 and zeros in the
    // remaining bytes.
    FContext.Out.Emit(
        TSTDFrame::MakeBytes(command, request.FrameId(), request.DeviceId(), status, 0, 0, 0));
}

void TSimBootLoader::OnReset(const TSTDFrame& frame, double nowMs) {
    // The reset frame is echoed before anything else, so the PC sees it acknowledged even when the
    // loader does not start.
    FContext.Out.Emit(frame);
    if (!FContext.Setup.AnswerReset)
        return; // a unit whose boot loader does not start
    FActive = true;
    FProgramming = false;
    FErased = false;
    // Runs before the in-boot-loader notice is queued, with the loader state already cleared.
    if (FOnReset)
        FOnReset();
    // The notice carries frame id 0 and is due kResetMs later: a reset at 1000 ms yields
    // FirmwareInBootLoader at 1100 ms.
    FContext.Out.EmitAt(nowMs + kResetMs, TSTDFrame::MakeBytes(TCommand::FirmwareInBootLoader, 0,
                                                               frame.DeviceId(), 0, 0, 0, 0));
}

void TSimBootLoader::OnErase(const TSTDFrame& frame, double nowMs) {
    if (!FProgramming) {
        Answer(TCommand::FirmwareErase, frame, kStatusNotReady);
        return;
    }
    // The erased state and the wiped bytes take effect at once; only the answer waits kEraseMs, so
    // program frames arriving during that wait are already accepted.
    FErased = true;
    FWritten.clear();
    FContext.Out.EmitAt(nowMs + kEraseMs,
                        TSTDFrame::MakeBytes(TCommand::FirmwareErase, frame.FrameId(),
                                             frame.DeviceId(), 0, 0, 0, 0));
}

void TSimBootLoader::OnData(const TSTDFrame& frame) {
    if (!FErased) {
        Answer(TCommand::FirmwareProgram, frame, kStatusNotReady);
        return;
    }
    // Data1 to Data8 land at consecutive addresses and FAddress advances by 8: three frames after
    // address 0x1000 leave FAddress at 0x1018. Writing an address again overwrites its byte.
    for (int i = 1; i <= 8; ++i)
        FWritten[FAddress++] = frame.Data(i);
    Answer(TCommand::FirmwareProgram, frame, 0);
}

void TSimBootLoader::OnEndOfBlock(const TSTDFrame& frame) {
    std::uint8_t status = kStatusNotReady;
    // With the example above, an announced end of 0x1018 reports the scenario's ProgrammingStatus
    // and 0x1010 reports kStatusWrongEnd; before any erase the answer is kStatusNotReady.
    if (FErased)
        status = frame.Value32() == FAddress
                     ? static_cast<std::uint8_t>(FContext.Setup.ProgrammingStatus)
                     : kStatusWrongEnd;
    Answer(TCommand::FirmwareEndOfBlock, frame, status);
}

void TSimBootLoader::OnCompleted(const TSTDFrame& frame) {
    // The frame is always echoed; an inactive loader does nothing more.
    FContext.Out.Emit(frame);
    if (!FActive)
        return;
    FActive = false;
    FProgramming = false;
    // Only a transfer that followed an erase replaces the image and counts; otherwise the previous
    // image and count remain.
    if (FErased) {
        FImage = FWritten;
        ++FCompleted;
    }
    FErased = false;
    // The callback runs again here as the programmed firmware starts.
    if (FOnReset)
        FOnReset();
}

namespace {

std::string HexRecord(std::uint16_t address, std::uint8_t type,
                      const std::vector<std::uint8_t>& data) {
    // The checksum covers the count, both address bytes, the type and every data byte.
    std::uint32_t sum =
        static_cast<std::uint32_t>(data.size()) + (address >> 8) + (address & 0xFF) + type;
    std::string line = FormatWith(
        '.', ":%.2x%.4x%.2x",
        {static_cast<int>(data.size()), static_cast<int>(address), static_cast<int>(type)});
    for (const std::uint8_t byte : data) {
        line += FormatWith('.', "%.2x", {static_cast<int>(byte)});
        sum += byte;
    }
    // The final mask turns 0x100 into 0 when the low byte of the sum is already 0. For the end
    // record, count 0, address 0 and type 1 sum to 1, giving FF.
    line += FormatWith('.', "%.2x", {static_cast<int>((0x100 - (sum & 0xFF)) & 0xFF)});
    return line + "\n";
}

} // namespace

std::string TSimBootLoader::ImageToHex(const TImage& image) {
    std::string text;
    // Starting at 0 means an image wholly below 0x10000 gets no extended address record.
    std::uint32_t upper = 0;
    auto it = image.begin();
    while (it != image.end()) {
        const std::uint32_t start = it->first;
        // The map iterates in address order, so each new 64 KiB segment emits one type 4 record
        // holding the upper 16 address bits.
        if ((start >> 16) != upper) {
            upper = start >> 16;
            text += HexRecord(
                0, 4, {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)});
        }
        std::vector<std::uint8_t> data;
        std::uint32_t next = start;
        // A data record ends at a gap, at 16 bytes or at a segment boundary: bytes 0xFFF8 to
        // 0x10007 give 8 bytes at 0xFFF8, a type 4 record with 0x0001, then 8 bytes at 0x0000.
        while (it != image.end() && it->first == next && data.size() < 16 &&
               (next >> 16) == upper) {
            data.push_back(it->second);
            ++it;
            ++next;
        }
        text += HexRecord(static_cast<std::uint16_t>(start & 0xFFFF), 0, data);
    }
    // The end-of-file record closes the text, even for an empty image.
    return text + ":00000001FF\n";
}

bool TSimBootLoader::WriteImageHex(const std::filesystem::path& path) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << ImageToHex(FImage);
    // The stream is tested after writing, so false covers both an unopened file and a failed
    // write.
    return static_cast<bool>(file);
}

} // namespace kyr5
