// firmware-info FILE.hex and firmware-update FILE.hex --processor 0|1.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>

#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Cli/DeviceSession.h"
#include "Connection/Frames/ConnectionLink.h"
#include "Device/Service/AVRFileParser.h"
#include "Device/Service/FirmwareUpdater.h"

namespace kyr5::cli {
namespace {

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

// Why one record line is not a sound Intel HEX record; empty when it is.
std::string RecordProblem(std::string_view line) {
    if (line.empty() || line.front() != ':')
        return "does not start with ':'";
    if (line.size() < 11 || line.size() % 2 == 0)
        return "is not a whole record";
    std::vector<int> bytes;
    for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
        const auto high = HexDigit(line[i]);
        const auto low = HexDigit(line[i + 1]);
        if (!high || !low)
            return "holds a character that is not hexadecimal";
        bytes.push_back(*high * 16 + *low);
    }
    if (bytes.size() != static_cast<std::size_t>(bytes[0]) + 5)
        return "byte count does not match the record length";
    int sum = 0;
    for (int b : bytes)
        sum += b;
    if ((sum & 0xFF) != 0)
        return "checksum mismatch";
    if (bytes[3] > 5)
        return "unknown record type " + std::to_string(bytes[3]);
    return {};
}

struct THexFile {
    TAVRFileParser Parser;
    int Records = 0;
};

// Reads and checks the whole file; the one-line error names the first bad record.
void LoadHexFile(const std::string& path, THexFile& hex) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw BadInput(path, "cannot be opened");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line(text.data() + start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        ++number;
        start = end + 1;
        if (line.empty())
            continue;
        if (const std::string problem = RecordProblem(line); !problem.empty())
            throw BadInput(path, "line " + std::to_string(number) + ": " + problem);
        ++hex.Records;
        if (line.substr(7, 2) == "01")
            break; // the end-of-file record ends the file
    }
    if (!hex.Parser.InitFromText(text))
        throw BadInput(path, "no data to program");
}

std::string Hex32(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

void RunFirmwareInfo(const std::string& path, const TGlobalOptions& global) {
    THexFile hex;
    LoadHexFile(path, hex);
    nlohmann::json blocks = nlohmann::json::array();
    for (const TFirmwareData& block : hex.Parser.Blocks())
        blocks.push_back({{"address", block.address},
                          {"end", block.address + block.Data.size()},
                          {"bytes", block.Data.size()},
                          {"frames", (block.Data.size() + 7) / 8}});
    if (global.Json)
        return PrintJson({{"file", path},
                          {"records", hex.Records},
                          {"checksums", "ok"},
                          {"blocks", blocks},
                          {"bytes", hex.Parser.GetDataCount()}});
    PrintFields({{"file", path},
                 {"records", std::to_string(hex.Records)},
                 {"checksums", "ok"},
                 {"bytes", std::to_string(hex.Parser.GetDataCount())},
                 {"blocks", std::to_string(blocks.size())}});
    for (std::size_t i = 0; i < blocks.size(); ++i)
        std::cout << "  block " << i + 1 << ": " << Hex32(blocks[i]["address"].get<std::uint32_t>())
                  << " - " << Hex32(blocks[i]["end"].get<std::uint32_t>()) << "  "
                  << blocks[i]["bytes"].get<std::size_t>() << " bytes\n";
}

// Draws the progress of an update as a bar on stderr.
class TProgressBar final : public TObserver {
public:
    explicit TProgressBar(TFirmwareUpdater& updater) : FUpdater(updater) {
        FUpdater.AddObserver(this);
    }
    ~TProgressBar() override { FUpdater.RemoveObserver(this); }
    void Notify(TObject*) override {
        const int percent = std::clamp(FUpdater.ProgrammingState(), 0, 100);
        if (percent == FShown)
            return;
        FShown = percent;
        constexpr int kWidth = 40;
        const int filled = percent * kWidth / 100;
        std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
                  << std::string(static_cast<std::size_t>(kWidth - filled), ' ') << "] " << percent
                  << " %" << std::flush;
        FDrawn = true;
    }
    void Finish() {
        if (FDrawn)
            std::cerr << '\n';
    }

private:
    TFirmwareUpdater& FUpdater;
    int FShown = -1;
    bool FDrawn = false;
};

struct TUpdateOptions {
    std::string File;
    int Processor = 0;
    TDeviceTarget Target;
};

void RunFirmwareUpdate(const TUpdateOptions& options, const TGlobalOptions& global) {
    // Processor 0 takes ".hex" files, processor 1 ".hex2" files, as the service page demands.
    const std::string extension = std::filesystem::path(options.File).extension().string();
    if (options.Processor == 1 && extension != ".hex2")
        throw BadInput(options.File, "Device 1 requires '.hex2' file.");
    if (options.Processor == 0 && extension != ".hex")
        throw BadInput(options.File, "Device 0 requires '.hex' file.");
    THexFile hex;
    LoadHexFile(options.File, hex); // a damaged file never reaches the device
    ApplySimulation(global);
    TDeviceSession session(options.Target);
    TConnectionLink link(session.Connection());
    TFirmwareUpdater updater(session.Device().Transmitter(), link, options.Processor);
    session.Device().SetFirmwareUpdater(&updater);
    {
        std::optional<TProgressBar> bar;
        if (!global.Json)
            bar.emplace(updater);
        updater.Update(options.File);
        if (bar)
            bar->Finish();
    }
    session.Device().SetFirmwareUpdater(nullptr);
    if (updater.Error() != _fue_none || updater.ProgrammingState() != 100)
        throw ECliError(kExitDevice,
                        session.Name() + ": firmware update failed: " + updater.GetErrorAsString());
    const double seconds = static_cast<double>(updater.Time()) / 1000.0;
    if (global.Json)
        return PrintJson({{"file", options.File},
                          {"device", session.Name()},
                          {"processor", options.Processor},
                          {"bytes", updater.DataCount()},
                          {"seconds", seconds},
                          {"result", "Success"}});
    PrintFields({{"device", session.Name()},
                 {"processor", std::to_string(options.Processor)},
                 {"bytes", std::to_string(updater.DataCount())},
                 {"time", FormatNumber(seconds, 3) + " s"},
                 {"result", "Success"}});
}

} // namespace

void AddFirmwareCommands(CLI::App& app, const TGlobalOptions& global) {
    auto file = std::make_shared<std::string>();
    CLI::App* info = app.add_subcommand(
        "firmware-info", "Blocks, addresses and byte counts of an Intel HEX firmware file");
    info->add_option("file", *file, "Firmware file (.hex, .hex2)")->required();
    info->callback([file, &global] { RunFirmwareInfo(*file, global); });

    auto update = std::make_shared<TUpdateOptions>();
    CLI::App* updateCommand = app.add_subcommand(
        "firmware-update", "Program a processor of a device from an Intel HEX file");
    updateCommand->add_option("file", update->File, "Firmware file (.hex for 0, .hex2 for 1)")
        ->required();
    updateCommand->add_option("--processor", update->Processor, "Processor to program")
        ->check(CLI::IsMember({0, 1}))
        ->required();
    AddDeviceTargetOptions(*updateCommand, update->Target);
    updateCommand->callback([update, &global] { RunFirmwareUpdate(*update, global); });
}

} // namespace kyr5::cli
