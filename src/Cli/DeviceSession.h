#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Cli/Output.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/Frames/ReceiverThread.h"
#include "Connection/Frames/TransmitterThread.h"
#include "Device/2D.h"

namespace kyr5::cli {

// Which device a command talks to: a name from a device search, or a serial port path (a
// device node, an RFCOMM port or the pseudo-terminal of kyr5-devsim).
struct TDeviceTarget {
    std::string Device;
    std::string Port;
};

// Adds --device NAME and --port PATH (exactly one of them) to a subcommand.
void AddDeviceTargetOptions(CLI::App& command, TDeviceTarget& target);

// Puts the simulated set into the process's device searches when --simulate is given.
// Raises ECliError (bad input) for an unknown scenario.
void ApplySimulation(const TGlobalOptions& options);

// One connected device for the length of a command: its connection, its device object and
// the two link threads between them, set up as the application does. Connecting raises
// ECliError (device) when the device is not found or the link cannot be opened; the
// destructor stops and joins the threads before the device and the connection go.
class TDeviceSession {
public:
    explicit TDeviceSession(const TDeviceTarget& target);
    ~TDeviceSession();
    TDeviceSession(const TDeviceSession&) = delete;
    TDeviceSession& operator=(const TDeviceSession&) = delete;

    T2D& Device() { return FDevice; }
    TConnection& Connection() { return FConnection; }
    const std::string& Name() const { return FName; }

    // Polls the condition every few milliseconds until it holds or timeoutMs has passed.
    static bool WaitUntil(const std::function<bool()>& condition, std::uint64_t timeoutMs);
    // Waits until every queued command has been echoed by the device.
    bool WaitForAcknowledgements(std::uint64_t timeoutMs);

private:
    void ConnectByName(const std::string& name);
    void ConnectToPort(const std::string& path);

    TConnection FConnection;
    T2D FDevice;
    std::unique_ptr<TDetectorTransmitterThread> FTransmitter;
    std::unique_ptr<TDetectorReceiverThread> FReceiver;
    std::string FName;
};

} // namespace kyr5::cli
