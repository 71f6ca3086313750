// devices, stream, link-test, firmware-version: the device tools.
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>

#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Cli/DeviceSession.h"
#include "Common/Subject.h"
#include "Connection/ConnectionGlobal/ConnectionTypes.h"

namespace kyr5::cli {
namespace {

std::atomic<bool> gInterrupted{false};

void OnInterrupt(int) {
    gInterrupted.store(true);
}

// The role the connection panel gives a found device by its name.
std::string DeviceRole(const std::string& name) {
    if (name.find("KYR5L_BT") != std::string::npos || name.find("KYR5L_USB") != std::string::npos)
        return "laser";
    if (name.find("KYR5D_BT") != std::string::npos || name.find("KYR5D_USB") != std::string::npos)
        return "detector";
    return "other";
}

void RunDevices(const TGlobalOptions& options) {
    ApplySimulation(options);
    TConnection connection;
    std::vector<std::string> names;
    connection.GetAvailableDevices(names);
    const TDevicesIdList& found = connection.DevicesList();
    if (found.Empty())
        throw ECliError(kExitDevice, "no devices found");
    nlohmann::json list = nlohmann::json::array();
    for (const TDeviceID& device : found) {
        nlohmann::json entry = {{"name", device.FFullName},
                                {"role", DeviceRole(device.FFullName)},
                                {"connection", ConnectionTypeName(device.FconnectionType)}};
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

// Beam positions as the detector's record announces them, queued for the main thread.
class TPositionQueue final : public TObserver {
public:
    explicit TPositionQueue(TXYData& record) : FRecord(record) { FRecord.AddObserver(this); }
    ~TPositionQueue() override { FRecord.RemoveObserver(this); }
    void Notify(TObject*) override {
        const TXYDataValues values = FRecord.Snapshot();
        {
            std::lock_guard lock(FLock);
            FValues.push_back(values);
        }
        FReady.notify_one();
    }
    // The next position, or none after waitMs.
    std::optional<TXYDataValues> Next(std::uint32_t waitMs) {
        std::unique_lock lock(FLock);
        if (!FReady.wait_for(lock, std::chrono::milliseconds(waitMs),
                             [this] { return !FValues.empty(); }))
            return std::nullopt;
        const TXYDataValues values = FValues.front();
        FValues.pop_front();
        return values;
    }

private:
    TXYData& FRecord;
    std::mutex FLock;
    std::condition_variable FReady;
    std::deque<TXYDataValues> FValues;
};

struct TStreamOptions {
    TDeviceTarget Target;
    int Rate = 10;
    int Count = 0;
    double Timeout = 5.0;
};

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
    TPositionQueue queue(session.Device().FXYData);
    gInterrupted = false;
    auto* previousInt = std::signal(SIGINT, OnInterrupt);
    auto* previousTerm = std::signal(SIGTERM, OnInterrupt);
    session.Device().FXYData.SendStartStreamDataFrame(options.Rate);
    int received = 0;
    std::uint64_t quietMs = 0;
    const auto timeoutMs = static_cast<std::uint64_t>(options.Timeout * 1000.0);
    bool silent = false;
    bool lost = false;
    while (!gInterrupted && (options.Count == 0 || received < options.Count)) {
        constexpr std::uint32_t kSliceMs = 50;
        const auto position = queue.Next(kSliceMs);
        if (!position) {
            // A port that hung up (bridge unplugged, simulator ended) is reported at once,
            // not after the silence timeout.
            if (!session.Connection().CheckConnection()) {
                lost = true;
                break;
            }
            quietMs += kSliceMs;
            if (quietMs >= timeoutMs) {
                silent = true;
                break;
            }
            continue;
        }
        quietMs = 0;
        PrintPosition(++received, *position, global.Json);
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    if (lost)
        throw ECliError(kExitDevice, session.Name() + ": connection lost");
    session.Device().FXYData.SendStopStreamDataFrame();
    session.WaitForAcknowledgements(1000);
    if (silent)
        throw ECliError(kExitDevice, session.Name() + ": no beam position within " +
                                         FormatNumber(options.Timeout, 1) + " s");
}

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
    const auto timeoutMs = static_cast<std::uint64_t>(options.Timeout * 1000.0);
    int echoed = 0;
    for (int i = 0; i < options.Count; ++i) {
        const std::uint32_t before = parameters.Snapshot().FCommunicationLinkTestAckCounter;
        parameters.SendCommunicationTestFrame();
        if (TDeviceSession::WaitUntil(
                [&] { return parameters.Snapshot().FCommunicationLinkTestAckCounter > before; },
                timeoutMs))
            ++echoed;
    }
    const TServiceParametersValues values = parameters.Snapshot();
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

void AddTimeout(CLI::App& command, double& seconds, const std::string& what) {
    command.add_option("--timeout", seconds, "Seconds to wait for " + what)
        ->check(CLI::Range(0.05, 600.0))
        ->capture_default_str();
}

} // namespace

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
