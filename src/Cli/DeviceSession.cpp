/*
 * Sets up the device a command talks to. ApplySimulation puts a preset or file scenario into the
 * device searches, and AddDeviceTargetOptions adds the two target options. TDeviceSession owns the
 * connection, the T2D device and the transmitter and receiver threads for one command. Its
 * constructor attaches the device to both threads before connecting by name or by port, and its
 * destructor stops and joins them before closing the link. WaitUntil polls a condition until a
 * deadline, so commands can wait for the device to answer.
 */
#include "Cli/DeviceSession.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "Cli/CliError.h"
#include "Connection/ConnectionGlobal/SerialPortSettings.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/ScenarioJson.h"
#include "Simulator/SimulatorPhyLayer.h"

namespace kyr5::cli {

// excludes makes giving both options a parse error; giving neither passes here and is refused by
// the TDeviceSession constructor.
void AddDeviceTargetOptions(CLI::App& command, TDeviceTarget& target) {
    CLI::Option* device = command.add_option("--device", target.Device,
                                             "Device name as the devices command lists it");
    CLI::Option* port = command.add_option(
        "--port", target.Port, "Serial port path (/dev/ttyUSB0, /dev/rfcomm0, a pseudo-terminal)");
    // One of the two is required; TDeviceSession checks that, as a usage error.
    device->excludes(port);
}

// The scenario is tried as a preset name first and only then as a path, so a preset hides a file
// of the same name. A missing path and a file that fails to load both raise BadInput, the latter
// with the loader's message.
void ApplySimulation(const TGlobalOptions& options) {
    if (!options.Simulate)
        return;
    TScenario scenario;
    if (!ScenarioPreset(options.Scenario, scenario)) {
        std::string error;
        if (!std::filesystem::exists(options.Scenario))
            throw BadInput(options.Scenario, "neither a scenario preset nor a scenario file");
        if (!LoadScenarioFile(options.Scenario, scenario, error))
            throw BadInput(options.Scenario, error);
    }
    EnableSimulation(scenario);
}

TDeviceSession::TDeviceSession(const TDeviceTarget& target) {
    // Both empty or both set makes the two sides equal, so giving neither option is a usage error.
    if (target.Device.empty() == target.Port.empty())
        throw ECliError(kExitUsage, "give either --device NAME or --port PATH");
    // As the application starts up: the threads first, the device attached, then the link.
    FTransmitter = std::make_unique<TDetectorTransmitterThread>(FConnection);
    FReceiver = std::make_unique<TDetectorReceiverThread>(FConnection);
    FTransmitter->SetDevice(&FDevice);
    FReceiver->SetDevice(&FDevice);
    if (!target.Port.empty())
        ConnectToPort(target.Port);
    else
        ConnectByName(target.Device);
}

// Both threads are told to stop before either is joined, and the connection is closed only after
// both have finished.
TDeviceSession::~TDeviceSession() {
    FTransmitter->Terminate();
    FReceiver->Terminate();
    FTransmitter->WaitFor();
    FReceiver->WaitFor();
    FConnection.Disconnect();
    FConnection.ClearConnection();
}

void TDeviceSession::ConnectByName(const std::string& name) {
    std::vector<std::string> names;
    // A fresh device search comes first so SetDeviceID can find the name in the connection's list;
    // FName is set only once the link is open.
    FConnection.GetAvailableDevices(names);
    if (!FConnection.SetDeviceID(name))
        throw ECliError(kExitDevice, name + ": device not found");
    if (!FConnection.Connect()) {
        const std::string reason = FConnection.GetLastErrorText();
        throw ECliError(kExitDevice, name + ": connection failed" +
                                         (reason.empty() ? std::string() : ": " + reason));
    }
    FName = name;
}

void TDeviceSession::ConnectToPort(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        throw ECliError(kExitDevice, path + ": no such port");
    // The port joins the serial layer's named ports under its own path as the device name.
    AddExplicitSerialPort({path, path});
    const TDeviceID device(TConnectionType::_serial, path, TDeviceID::kNoSerialNumber, 0, 0);
    if (!FConnection.Connect(device)) {
        const std::string reason = FConnection.GetLastErrorText();
        throw ECliError(kExitDevice, path + ": connection failed" +
                                         (reason.empty() ? std::string() : ": " + reason));
    }
    FName = path;
}

// The condition is tested before the deadline, so one that already holds returns true even with a
// timeout of 0. Otherwise it is polled every 2 ms, and the wait can pass the deadline by one sleep
// plus one test.
bool TDeviceSession::WaitUntil(const std::function<bool()>& condition, std::uint64_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool TDeviceSession::WaitForAcknowledgements(std::uint64_t timeoutMs) {
    return WaitUntil([this] { return FDevice.Transmitter().PendingCount() == 0; }, timeoutMs);
}

} // namespace kyr5::cli
