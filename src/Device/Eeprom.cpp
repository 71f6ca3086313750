/*
 * Collects an EEPROM dump that arrives as eight-byte frames and writes it once as a text file.
 * GetEeprom stores the target path, clears any earlier bytes and asks the device for the dump.
 * AddEepromValues, called for each incoming frame, first takes the announced size and then appends
 * bytes until that size is reached. FLock guards the shared state, and the file is written outside
 * the lock.
 */
#include "Device/Eeprom.h"

#include <fstream>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Common/XdgPaths.h"

namespace kyr5 {

TEepromValues TEeprom::Snapshot() const {
    std::lock_guard lock(FLock);
    // Returns a copy of the received bytes, the size and the path, all read under the same lock.
    return {FEeprom, FEepromSize, FFilePath};
}

// The state is reset under the lock before the request goes out, so frames answering this request
// never land on an earlier dump's bytes or its written flag.
void TEeprom::GetEeprom(const std::filesystem::path& filepath) {
    {
        std::lock_guard lock(FLock);
        FFilePath = filepath;
        FEeprom.clear();
        FEepromSize = 0;
        FDumpWritten = false;
    }
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::Eeprom, 255, 255);
    }
}

// A trailing group of fewer than eight bytes is left out. Example: the byte 0x3C becomes "3C,".
std::string TEeprom::DumpText(std::uint32_t size, const std::vector<std::uint8_t>& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = std::to_string(size) + "\n";
    for (std::size_t line = 0; line + 8 <= bytes.size(); line += 8) {
        for (std::size_t i = line; i < line + 8; ++i) {
            text.push_back(kHex[bytes[i] >> 4]);
            text.push_back(kHex[bytes[i] & 0x0F]);
            text.push_back(',');
        }
        text.push_back('\n');
    }
    return text;
}

bool TEeprom::AddEepromValues(std::uint32_t id, std::span<const std::uint8_t, 8> values) {
    std::string text;
    std::filesystem::path path;
    {
        std::lock_guard lock(FLock);
        if (id == kSizeFrameId) {
            // For example, values 0x02 and 0x00 announce 512 bytes, which arrive as 64 data
            // frames.
            FEepromSize = values[0] * 256u + values[1];
            return false;
        }
        FEeprom.insert(FEeprom.end(), values.begin(), values.end());
        // Complete once the announced size is reached; a size that is not a multiple of
        // eight is passed rather than met, and the dump is still written, once.
        if (FDumpWritten || FEepromSize == 0 || FEeprom.size() < FEepromSize || FFilePath.empty()) {
            return false;
        }
        // The flag is set while the lock is held, so only one thread gets past the check and
        // writes the file. It is cleared only by GetEeprom.
        FDumpWritten = true;
        // The text has one line per eight bytes received rather than per announced byte. With size
        // 100, thirteen frames bring 104 bytes, and all thirteen lines are written.
        text = DumpText(FEepromSize, FEeprom);
        path = FFilePath;
    }
    // The file is written after the lock is released, so frame handling is not held up by file
    // I/O.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        Log().warn("EEPROM dump could not be written to {}", path.string());
        return false;
    }
    return true;
}

std::filesystem::path DefaultEepromDumpPath() {
    return DesktopFolder() / "test_eeprom.txt";
}

} // namespace kyr5
