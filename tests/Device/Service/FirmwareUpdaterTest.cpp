/*
 * Drives TFirmwareUpdater against a scripted in-process boot loader and checks four things: the
 * frames it sends, the bytes those frames program, its progress notifications and its error texts.
 * TFakeBootLoader is both the link connection the updater writes through and the owner of the
 * clock the updater sleeps on. Each sleep runs one pass of the fake's transmitter; the frames it
 * sends come back through Send into OnFrame, which acknowledges them and reports status and ack
 * events straight to the updater. The fixture builds the device first, then the updater over the
 * device's transmitter and clock, then a progress log observing the updater, so member order
 * matters.
 */
#include "Device/Service/FirmwareUpdater.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Connection/Frames/STDFrame.h"
#include "Support/TempFolder.h"
#include "Support/TestClock.h"

namespace kyr5 {
namespace {

namespace fs = std::filesystem;

// A boot loader scripted per test. Queued commands reach it when the updater's clock sleeps
// (one transmit pass, then the time moves on), programming frames at once; everything runs on
// the test's thread, so a missing answer is a timeout on the manual clock, never a race.
class TFakeBootLoader final : public TLinkConnection {
public:
    // Transmitter is given TransmitterTime, which is declared before it below and so is already
    // constructed; swapping the two fields would hand the transmitter an unbuilt clock.
    TFakeBootLoader() : Transmitter(TransmitterTime) {}

    bool Send(const std::uint8_t* buffer, std::uint32_t size) override {
        // Only whole frames of TSTDFrame::kSize bytes are accepted; any other size is refused and
        // is neither recorded nor answered.
        if (size != TSTDFrame::kSize)
            return false;
        const TSTDFrame frame = TSTDFrame::FromBytes(buffer);
        // Received keeps every accepted command in send order, which Count and the ResetsSent
        // expectations tally.
        Received.push_back(frame.Command());
        OnFrame(frame);
        return true;
    }
    bool Read(std::uint8_t*, std::uint32_t& size) override {
        size = 0;
        return true;
    }
    bool GetReadDataCount(std::uint32_t& size) override {
        size = 0;
        return true;
    }
    bool CheckConnection() override { return true; }

    void OnFrame(const TSTDFrame& frame) {
        const int command = frame.Command();
        // The frame is acknowledged to the transmitter before the Silent check, so a silenced
        // command still leaves the transmitter's queue and only the updater's answer is withheld.
        Transmitter.SetFrameAck(command, frame.FrameId(), frame.DeviceId());
        if (Silent.contains(command))
            return;
        // Reports the status scripted in StatusFor for that command, or 0 when none is scripted.
        const auto status = [&](int code) {
            const auto it = StatusFor.find(code);
            Updater->SetStatus(it == StatusFor.end() ? 0 : it->second);
        };
        switch (command) {
        // Command 21, which the failure table names the reset, is answered with ack event 16
        // rather than with its own number.
        case 21:
            Updater->SetAckEvent(16);
            break;
        case 19:
            // The 32-bit value of this frame becomes the write cursor that the following data
            // frames advance.
            Address = frame.Value32();
            status(19);
            Updater->SetAckEvent(19);
            break;
        case 20:
            // Each data frame carries 8 bytes in Data(1) to Data(8), stored at consecutive
            // addresses. A block starting at 0x100 therefore ends at 0x118 after three frames.
            for (int i = 1; i <= 8; ++i)
                Image[Address++] = frame.Data(i);
            status(20);
            Updater->SetAckEvent(20);
            break;
        case 23:
            // The value of each end-of-block frame is kept so the test can check where each block
            // ended.
            EndAddresses.push_back(frame.Value32());
            status(23);
            Updater->SetAckEvent(23);
            break;
        case 18:
            status(18);
            Updater->SetAckEvent(18);
            break;
        default:
            // Any other command gets its own number back as the ack event, with no status.
            Updater->SetAckEvent(command);
            break;
        }
    }

    // Each sleep of the updater's clock runs exactly one Transmit pass, whose frames go through
    // Send. Queued commands therefore reach the device only while the updater waits.
    test::THookClock Time{[this](std::uint64_t, std::uint64_t) {
                              Transmitter.Transmit([this](const std::uint8_t* b, std::uint32_t s) {
                                  return Send(b, s);
                              });
                          },
                          5000};
    TManualClock TransmitterTime{5000}; // the transmitter's own short pauses
    TL2DTransmitter Transmitter;
    // Set by the fixture or the test after construction; OnFrame dereferences it, so it must be
    // set before Update runs.
    TFirmwareUpdater* Updater = nullptr;
    // Commands listed here get no updater answer, which the updater sees as a timeout on the
    // manual clock.
    std::set<int> Silent;
    // Status code per command; a command missing here reports 0.
    std::map<int, int> StatusFor;
    std::vector<int> Received;
    // Sparse map of written bytes: at() throws for an address never written, so the test checks
    // exact coverage, padding included.
    std::map<std::uint32_t, std::uint8_t> Image;
    std::vector<std::uint32_t> EndAddresses;
    std::uint32_t Address = 0;
};

class TProgressLog final : public TObserver {
public:
    explicit TProgressLog(TFirmwareUpdater& updater) : FUpdater(updater) {}
    // Records ProgrammingState at each notification. With 19 data bytes and 8 per frame, the first
    // frame gives 800 / 19 = 42.1, kept as 42.
    void Notify(TObject*) override { Progress.push_back(FUpdater.ProgrammingState()); }
    std::vector<int> Progress;

private:
    TFirmwareUpdater& FUpdater;
};

class FirmwareUpdater : public testing::Test {
protected:
    // Members are built in declaration order: Device, then Updater over Device's transmitter and
    // clock, then Log over Updater. This matches what each constructor needs.
    FirmwareUpdater() : Updater(Device.Transmitter, Device, 0, Device.Time), Log(Updater) {
        Device.Updater = &Updater;
        Updater.AddObserver(&Log);
    }
    ~FirmwareUpdater() override { Updater.RemoveObserver(&Log); }
    fs::path Write(const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before its path is returned.
        std::ofstream(Dir / name, std::ios::binary) << text;
        return Dir / name;
    }
    int Count(int command) const {
        return static_cast<int>(
            std::count(Device.Received.begin(), Device.Received.end(), command));
    }

    TFakeBootLoader Device;
    TFirmwareUpdater Updater;
    TProgressLog Log;
    const test::TTempFolder Temp{"kyr5-fw"};
    // Dir is read from Temp, so Temp must stay declared before it.
    const fs::path Dir = Temp.Path();
};

// 17 bytes at 0x0100, then 2 bytes at 0x10000 after an extended linear address record.
const char* const kFile = ":10010000000102030405060708090A0B0C0D0E0F77\n"
                          ":0101100010DE\n"
                          ":020000040001F9\n"
                          ":02000000DDEE33\n"
                          ":00000001FF\n";

TEST_F(FirmwareUpdater, ProgramsBlocksWithPaddingAndReportsProgress) {
    Updater.Update(Write("fw.hex", kFile));
    EXPECT_EQ(Updater.Error(), _fue_none) << Updater.GetErrorAsString();
    EXPECT_EQ(Updater.ProgrammingState(), 100);
    // 17 + 2 file bytes; padding written to the device is not counted.
    EXPECT_EQ(Updater.DataCount(), 19U);
    // 3 frames for 17 bytes (end 0x100 + 24), 1 frame for 2 bytes.
    EXPECT_EQ(Device.EndAddresses, (std::vector<std::uint32_t>{0x118, 0x10008}));
    // Three frames for the 17-byte block and one for the 2-byte block.
    EXPECT_EQ(Count(20), 4);
    EXPECT_EQ(Count(21), 1);
    for (std::uint32_t i = 0; i < 17; ++i)
        EXPECT_EQ(Device.Image.at(0x100 + i), i < 16 ? i : 0x10);
    // Bytes 17 to 23 of the first block's last frame are padding, written as 0xFF.
    for (std::uint32_t i = 17; i < 24; ++i)
        EXPECT_EQ(Device.Image.at(0x100 + i), 0xFF);
    EXPECT_EQ(Device.Image.at(0x10000), 0xDD);
    EXPECT_EQ(Device.Image.at(0x10001), 0xEE);
    // Progress: 0, then per frame 8/19, 16/19, 24/19 (padding), 32/19, then 100.
    EXPECT_EQ(Log.Progress, (std::vector<int>{0, 42, 84, 126, 168, 100}));
    // Duration on the test clock: 4 frame pauses, the completion pause and the polling of the
    // block acknowledgements, which this device answers at the first transmit pass.
    EXPECT_GE(Updater.Time(),
              4 * TFirmwareUpdater::kFramePauseMs + TFirmwareUpdater::kCompletedSleepMs);
    // The upper bound shows that no block acknowledgement was waited for until a timeout.
    EXPECT_LT(Updater.Time(), 1000U);
    // Exactly one completion frame, sent after the last block.
    EXPECT_EQ(Count(22), 1);
}

TEST_F(FirmwareUpdater, EveryFailureGivesItsText) {
    struct TCase {
        const char* Name;
        std::set<int> Silent;
        std::map<int, int> Status;
        const char* Text;
        int ResetsSent;
    };
    // A silent reset is expected to be sent twice before its error is reported; every other case
    // sends it once.
    const std::vector<TCase> cases = {
        {"no answer to reset", {21}, {}, "Reset frame error!", 2},
        {"no answer to switch", {17}, {}, "Switch to programming frame error!", 1},
        {"no answer to erase", {18}, {}, "Erasing memory timeout!", 1},
        {"no answer to address", {19}, {}, "Programming timeout!", 1},
        {"no answer to end of block", {23}, {}, "Programming timeout!", 1},
        {"status of end of block", {}, {{23, 3}}, "Programming error!", 1},
        {"status of a data frame", {}, {{20, 1}}, "Programming error!", 1},
    };
    for (const TCase& c : cases) {
        // A fresh device and updater for each case, so no scripted silence, status or received
        // frame carries over between cases.
        TFakeBootLoader device;
        TFirmwareUpdater updater(device.Transmitter, device, 1, device.Time);
        device.Updater = &updater;
        device.Silent = c.Silent;
        device.StatusFor = c.Status;
        // The same file name is rewritten for each case with the same content.
        updater.Update(Write("fw.hex2", kFile));
        EXPECT_EQ(updater.GetErrorAsString(), c.Text) << c.Name;
        EXPECT_NE(updater.ProgrammingState(), 100) << c.Name;
        EXPECT_EQ(std::count(device.Received.begin(), device.Received.end(), 21), c.ResetsSent)
            << c.Name;
        // The update stops before the second block and never completes the transfer.
        EXPECT_EQ(std::count(device.Received.begin(), device.Received.end(), 22), 0) << c.Name;
        // No case gets past the first block's end, so at most one end address is recorded.
        EXPECT_LE(device.EndAddresses.size(), 1U) << c.Name;
    }
}

TEST_F(FirmwareUpdater, ADamagedFileNeverReachesTheDevice) {
    std::string damaged = kFile;
    // Flipping one digit makes the first record disagree with its own checksum.
    damaged[20] = damaged[20] == '0' ? '1' : '0'; // one data digit of the first record
    // Three rejected inputs: corrupted content, a name with a .bin extension, and a file that does
    // not exist.
    for (const fs::path& path :
         {Write("bad.hex", damaged), Write("fw.bin", kFile), Dir / "missing.hex"}) {
        Updater.Update(path);
        EXPECT_EQ(Updater.GetErrorAsString(), "File error!") << path;
    }
    EXPECT_TRUE(Device.Received.empty());
    // Nothing was even queued, so the rejection happens before any frame is built.
    EXPECT_EQ(Device.Transmitter.PendingCount(), 0U);
}

} // namespace
} // namespace kyr5
