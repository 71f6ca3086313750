// devices, stream, link-test, firmware-version: the device tools.
#include <iostream>
#include <memory>

#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Cli/DeviceSession.h"
#include "Cli/PositionStream.h"
#include "Connection/ConnectionGlobal/ConnectionTypes.h"

namespace kyr5::cli {
namespace {

// The role the connection panel gives a found device by its name.
std::string DeviceRole(const std::string& name) {
    // The markers are matched anywhere in the name and the laser test runs first, so a name
    // holding both a laser and a detector marker is "laser". A name with neither, the empty name
    // included, is "other".
    if (name.find("KYR5L_BT") != std::string::npos || name.find("KYR5L_USB") != std::string::npos)
        return "laser";
    if (name.find("KYR5D_BT") != std::string::npos || name.find("KYR5D_USB") != std::string::npos)
        return "detector";
    return "other";
}

void RunDevices(const TGlobalOptions& options) {
    // Simulation is applied before the connection searches, so with --simulate the simulated
    // devices are part of the list.
    ApplySimulation(options);
    TConnection connection;
    std::vector<std::string> names;
    connection.GetAvailableDevices(names);
    const TDevicesIdList& found = connection.DevicesList();
    // An empty search ends the command with the device exit code before anything is printed, in
    // JSON mode too.
    if (found.Empty())
        throw ECliError(kExitDevice, "no devices found");
    nlohmann::json list = nlohmann::json::array();
    for (const TDeviceID& device : found) {
        nlohmann::json entry = {{"name", device.FFullName},
                                {"role", DeviceRole(device.FFullName)},
                                {"connection", ConnectionTypeName(device.FconnectionType)}};
        // A device without a serial number gets JSON null instead of the kNoSerialNumber value, so
        // a reader can tell the two apart; the text listing below leaves the serial number out.
        entry["serial_number"] = device.FSerialNumber == TDeviceID::kNoSerialNumber
                                     ? nlohmann::json(nullptr)
                                     : nlohmann::json(device.FSerialNumber);
        list.push_back(entry);
    }
    if (options.Json)
        return PrintJson({{"devices", list}});
    for (const auto& entry : list)
        std::cout << entry["name"].get<std::string>() << "  " << entry["role"].get<std::string>()
                  << "  " << entry["connection"].get<std::string>() << '\n';
}

// Rate is samples per second (1 to 200), Count stops after that many positions with 0 meaning no
// limit, and Timeout is the seconds to wait for the next position.
struct TStreamOptions {
    TDeviceTarget Target;
    int Rate = 10;
    int Count = 0;
    double Timeout = 5.0;
};

// JSON mode writes one compact object per line and std::endl flushes each one, so a reader on a
// pipe sees every position as it arrives; the state enum is written as its integer value.
void PrintPosition(int index, const TXYDataValues& p, bool json) {
    if (json) {
        const nlohmann::json line = {{"index", index},
                                     {"x", p.FX},
                                     {"y", p.FY},
                                     {"valid", p.IsValid()},
                                     {"state", static_cast<int>(p.FXYDataState)},
                                     {"signal_quality", p.FSiganlQuality}};
        std::cout << line.dump() << std::endl;
        return;
    }
    std::cout << index << ' ' << FormatNumber(p.FX, 3) << ' ' << FormatNumber(p.FY, 3) << ' '
              << (p.IsValid() ? "valid" : "not-valid") << ' ' << p.FSiganlQuality << std::endl;
}

void RunStream(const TStreamOptions& options, const TGlobalOptions& global) {
    ApplySimulation(global);
    TDeviceSession session(options.Target);
    int received = 0;
    StreamPositions(session, options.Rate, options.Timeout, [&](const TXYDataValues& position) {
        PrintPosition(++received, position, global.Json);
        // Returning false ends the stream. received counts every position, valid or not, and is
        // the printed index from 1. With Count 3 the third position returns 3 < 3, false; with
        // Count 0 the stream always continues.
        return options.Count == 0 || received < options.Count;
    });
}

// Count is the number of frames sent (1 to 100000) and Timeout the seconds each frame waits for
// its echo.
struct TLinkTestOptions {
    TDeviceTarget Target;
    int Count = 10;
    double Timeout = 1.0;
};

void RunLinkTest(const TLinkTestOptions& options, const TGlobalOptions& global) {
    ApplySimulation(global);
    TDeviceSession session(options.Target);
    TServiceParameters& parameters = session.Device().FServiceParameters;
    parameters.ResetCommunicationTestCounters();
    // Seconds become whole milliseconds by truncation: 1.0 gives 1000, 0.05 gives 50.
    const auto timeoutMs = static_cast<std::uint64_t>(options.Timeout * 1000.0);
    int echoed = 0;
    for (int i = 0; i < options.Count; ++i) {
        // Frames go one at a time. Any rise of the acknowledgement counter above its value before
        // the send, within the timeout, counts as one echo. A lost frame costs the full timeout:
        // 10 lost frames at 1 s take about 10 s.
        const std::uint32_t before = parameters.Snapshot().FCommunicationLinkTestAckCounter;
        parameters.SendCommunicationTestFrame();
        if (TDeviceSession::WaitUntil(
                [&] { return parameters.Snapshot().FCommunicationLinkTestAckCounter > before; },
                timeoutMs))
            ++echoed;
    }
    const TServiceParametersValues values = parameters.Snapshot();
    // Only a run without a single echo is an error; partial loss is reported through the lost
    // count.
    if (echoed == 0)
        throw ECliError(kExitDevice, session.Name() + ": no link-test echo");
    if (global.Json)
        return PrintJson({{"device", session.Name()},
                          {"sent", options.Count},
                          {"echoed", echoed},
                          {"lost", options.Count - echoed},
                          {"mean_delay_ms", values.FCommunicationLinkDelay}});
    PrintFields({{"device", session.Name()},
                 {"sent", std::to_string(options.Count)},
                 {"echoed", std::to_string(echoed)},
                 {"lost", std::to_string(options.Count - echoed)},
                 {"mean delay", FormatNumber(values.FCommunicationLinkDelay, 1) + " ms"}});
}

struct TVersionOptions {
    TDeviceTarget Target;
    double Timeout = 3.0;
};

void RunFirmwareVersion(const TVersionOptions& options, const TGlobalOptions& global) {
    ApplySimulation(global);
    TDeviceSession session(options.Target);
    TServiceParameters& parameters = session.Device().FServiceParameters;
    // The version held before the request is the baseline and any different string counts as the
    // reply, so a reply equal to that baseline is not seen and ends in the timeout error.
    const std::string unknown = parameters.GetFirmwareVersion();
    parameters.SendGetFirmwareVersion();
    if (!TDeviceSession::WaitUntil([&] { return parameters.GetFirmwareVersion() != unknown; },
                                   static_cast<std::uint64_t>(options.Timeout * 1000.0)))
        throw ECliError(kExitDevice, session.Name() + ": no firmware version reported");
    if (global.Json)
        return PrintJson(
            {{"device", session.Name()}, {"firmware", parameters.GetFirmwareVersion()}});
    PrintFields({{"device", session.Name()}, {"firmware", parameters.GetFirmwareVersion()}});
}

// Every device command gets the same --timeout option, limited to 0.05 to 600 seconds, with its
// default shown in the help; what completes the help sentence.
void AddTimeout(CLI::App& command, double& seconds, const std::string& what) {
    command.add_option("--timeout", seconds, "Seconds to wait for " + what)
        ->check(CLI::Range(0.05, 600.0))
        ->capture_default_str();
}

} // namespace

// Each command's options sit in a shared_ptr: options are bound to its fields by reference and the
// callback holds a copy of the pointer, so the storage lives as long as the command. global is
// captured by reference and must outlive the app.
void AddDeviceCommands(CLI::App& app, const TGlobalOptions& global) {
    CLI::App* devices = app.add_subcommand(
        "devices", "Search for detectors and laser units (USB, serial ports, simulator)");
    devices->callback([&global] { RunDevices(global); });

    auto stream = std::make_shared<TStreamOptions>();
    CLI::App* streamCommand = app.add_subcommand(
        "stream", "Print the beam positions of a detector as they arrive; Ctrl-C stops");
    AddDeviceTargetOptions(*streamCommand, stream->Target);
    streamCommand->add_option("--rate", stream->Rate, "Samples per second")
        ->check(CLI::Range(1, 200))
        ->capture_default_str();
    // 0 is accepted here and means no limit, as RunStream reads Count.
    streamCommand->add_option("--count", stream->Count, "Stop after N positions (0: until Ctrl-C)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    AddTimeout(*streamCommand, stream->Timeout, "the next position");
    streamCommand->callback([stream, &global] { RunStream(*stream, global); });

    auto linkTest = std::make_shared<TLinkTestOptions>();
    CLI::App* linkCommand =
        app.add_subcommand("link-test", "Send link-test frames and count the echoes");
    AddDeviceTargetOptions(*linkCommand, linkTest->Target);
    linkCommand->add_option("--count", linkTest->Count, "Number of link-test frames")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    AddTimeout(*linkCommand, linkTest->Timeout, "each echo");
    linkCommand->callback([linkTest, &global] { RunLinkTest(*linkTest, global); });

    auto version = std::make_shared<TVersionOptions>();
    CLI::App* versionCommand =
        app.add_subcommand("firmware-version", "Ask a device for its firmware version");
    AddDeviceTargetOptions(*versionCommand, version->Target);
    AddTimeout(*versionCommand, version->Timeout, "the answer");
    versionCommand->callback([version, &global] { RunFirmwareVersion(*version, global); });
}

} // namespace kyr5::cli
