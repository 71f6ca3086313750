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

// Reads and checks the whole file; the one-line error names the first bad record.
void LoadHexFile(const std::string& path, TAVRFileParser& parser) {
    // Binary mode hands the parser the bytes exactly as stored. A path that cannot be opened stops
    // here before any parsing.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw BadInput(path, "cannot be opened");
    // The whole stream is read into one string. An empty file gives an empty text, and
    // InitFromText alone decides whether that is an error.
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The parse result converts to false on failure. Its Message is passed on unchanged after the
    // file path.
    if (const TParseResult read = parser.InitFromText(text); !read)
        throw BadInput(path, read.Message());
}

// Gives "0x" and eight upper-case hex digits, e.g. 4096 becomes "0x00001000". The 16-byte buffer
// holds those 10 characters and the terminator.
std::string Hex32(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// The file is parsed in full before anything is printed, so a bad file produces only the error.
// JSON and text output both draw on the one blocks array built here.
void RunFirmwareInfo(const std::string& path, const TGlobalOptions& global) {
    TAVRFileParser parser;
    LoadHexFile(path, parser);
    nlohmann::json blocks = nlohmann::json::array();
    // "end" is address plus size, one past the last byte. "frames" rounds the size up to 8-byte
    // units, so a 20-byte block needs (20 + 7) / 8 = 3 frames.
    for (const TFirmwareData& block : parser.Blocks())
        blocks.push_back({{"address", block.address},
                          {"end", block.address + block.Data.size()},
                          {"bytes", block.Data.size()},
                          {"frames", (block.Data.size() + 7) / 8}});
    // "checksums" is written as "ok" without a further test, because reaching this point means
    // LoadHexFile did not throw.
    if (global.Json)
        return PrintJson({{"file", path},
                          {"records", parser.RecordCount()},
                          {"checksums", "ok"},
                          {"blocks", blocks},
                          {"bytes", parser.GetDataCount()}});
    PrintFields({{"file", path},
                 {"records", std::to_string(parser.RecordCount())},
                 {"checksums", "ok"},
                 {"bytes", std::to_string(parser.GetDataCount())},
                 {"blocks", std::to_string(blocks.size())}});
    // Blocks are numbered from 1. Their addresses are read back out of the JSON array as 32-bit
    // values for Hex32.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        std::cout << "  block " << i + 1 << ": " << Hex32(blocks[i]["address"].get<std::uint32_t>())
                  << " - " << Hex32(blocks[i]["end"].get<std::uint32_t>()) << "  "
                  << blocks[i]["bytes"].get<std::size_t>() << " bytes\n";
}

// Follows an update's progress with a bar on stderr.
class TUpdateProgress final : public TObserver {
public:
    // The observer registers itself in the constructor and is removed in the destructor. The
    // updater therefore holds this pointer only while the bar exists.
    explicit TUpdateProgress(TFirmwareUpdater& updater) : FUpdater(updater) {
        FUpdater.AddObserver(this);
    }
    ~TUpdateProgress() override { FUpdater.RemoveObserver(this); }
    // Each notification redraws the bar from the updater's ProgrammingState, the same value that
    // must reach 100 for the update to count as a success.
    void Notify(TObject*) override { FBar.Show(FUpdater.ProgrammingState()); }
    void Finish() { FBar.Finish(); }

private:
    // Only a reference is held, so the updater must outlive this object. RunFirmwareUpdate
    // arranges that by ending the bar's scope first.
    TFirmwareUpdater& FUpdater;
    TProgressBar FBar;
};

struct TUpdateOptions {
    std::string File;
    int Processor = 0;
    TDeviceTarget Target;
};

// Steps run in order: extension check, parse, simulation setting, session, then updater. The
// extension test is case-sensitive, so "FILE.HEX" is rejected for processor 0.
void RunFirmwareUpdate(const TUpdateOptions& options, const TGlobalOptions& global) {
    // Processor 0 takes ".hex" files, processor 1 ".hex2" files, as the service page demands.
    const std::string extension = std::filesystem::path(options.File).extension().string();
    if (options.Processor == 1 && extension != ".hex2")
        throw BadInput(options.File, "Device 1 requires '.hex2' file.");
    if (options.Processor == 0 && extension != ".hex")
        throw BadInput(options.File, "Device 0 requires '.hex' file.");
    TAVRFileParser parser;
    LoadHexFile(options.File, parser); // a damaged file never reaches the device
    ApplySimulation(global);
    TDeviceSession session(options.Target);
    TConnectionLink link(session.Connection());
    // The updater is declared after the session and the link, so it is destroyed before the
    // transmitter and connection it was given.
    TFirmwareUpdater updater(session.Device().Transmitter(), link, options.Processor);
    // The device keeps this raw pointer while Update runs. It is set back to null once Update
    // returns and before the result is checked.
    session.Device().SetFirmwareUpdater(&updater);
    {
        // The inner block ends the bar's life, which deregisters it before the device lets go of
        // the updater. In JSON mode no bar is made, so only the JSON document is printed.
        std::optional<TUpdateProgress> bar;
        if (!global.Json)
            bar.emplace(updater);
        updater.Update(options.File);
        if (bar)
            bar->Finish();
    }
    session.Device().SetFirmwareUpdater(nullptr);
    // Success needs both no error code and a state of exactly 100. An update that stops short of
    // 100 without an error code still fails with kExitDevice.
    if (updater.Error() != _fue_none || updater.ProgrammingState() != 100)
        throw ECliError(kExitDevice,
                        session.Name() + ": firmware update failed: " + updater.GetErrorAsString());
    // Time() is scaled by 1/1000, e.g. 12345 becomes 12.345 s, and text output prints it with
    // three decimals.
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

// Parsed values live in shared_ptrs captured by the callbacks, because CLI11 writes into these
// locations after this function has returned.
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
    // IsMember limits the value to 0 or 1. Making the option required means the default of 0 is
    // never taken silently.
    updateCommand->add_option("--processor", update->Processor, "Processor to program")
        ->check(CLI::IsMember({0, 1}))
        ->required();
    AddDeviceTargetOptions(*updateCommand, update->Target);
    updateCommand->callback([update, &global] { RunFirmwareUpdate(*update, global); });
}

} // namespace kyr5::cli
