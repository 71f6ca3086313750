/*
 * Provides the Bluetooth kit on Qt Bluetooth: local adapters, classic-inquiry discovery per
 * adapter, names of found devices, RFCOMM clients and a nested event loop for callers that wait.
 * Each discovery keeps its agent in FAgents; the agent's handlers fill FNames, keyed by adapter
 * and device address, and forward to OnDeviceFound and OnDiscoveryCompleted. RemoteName reads that
 * map, so a name is known only after a discovery on that adapter has reported the device.
 */
#include "Connection/qt/QtBluetoothKit.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "Connection/qt/QtRfCommClient.h"

namespace kyr5 {

TQtBluetoothKit::TQtBluetoothKit() = default;

TQtBluetoothKit::~TQtBluetoothKit() {
    for (auto& agent : FAgents) {
        // Disconnecting before stop keeps the cancellation from reaching the completion callback
        // while the kit is being destroyed.
        agent->disconnect();
        agent->stop();
    }
}

std::vector<TBluetoothRadio> TQtBluetoothKit::Radios() {
    std::vector<TBluetoothRadio> radios;
    for (const QBluetoothHostInfo& host : QBluetoothLocalDevice::allDevices()) {
        const QBluetoothLocalDevice local(host.address());
        // An adapter counts as usable only if it opens and is not powered off.
        radios.push_back(
            {host.address().toUInt64(),
             local.isValid() && local.hostMode() != QBluetoothLocalDevice::HostPoweredOff});
    }
    return radios;
}

bool TQtBluetoothKit::StartDiscovery(std::uint64_t radio, int durationSeconds) {
    auto agent = std::make_unique<QBluetoothDeviceDiscoveryAgent>(QBluetoothAddress(radio));
    // An adapter that cannot be used reports an error right after construction; no agent is kept
    // then.
    if (agent->error() != QBluetoothDeviceDiscoveryAgent::NoError) {
        return false;
    }
    QBluetoothDeviceDiscoveryAgent* raw = agent.get();
    // The agent is the context object, so these handlers go away with the agent.
    QObject::connect(raw, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, raw,
                     [this, radio](const QBluetoothDeviceInfo& info) {
                         const std::uint64_t device = info.address().toUInt64();
                         // A later report of the same device on the same adapter overwrites its
                         // name.
                         FNames[{radio, device}] = info.name().toStdString();
                         if (OnDeviceFound) {
                             OnDeviceFound(radio, device);
                         }
                     });
    auto completed = [this, radio] {
        if (OnDiscoveryCompleted) {
            OnDiscoveryCompleted(radio);
        }
    };
    // Finished, cancelled and failed inquiries all end in the same callback, so the caller learns
    // of the end whichever way it comes.
    QObject::connect(raw, &QBluetoothDeviceDiscoveryAgent::finished, raw, completed);
    QObject::connect(raw, &QBluetoothDeviceDiscoveryAgent::canceled, raw, completed);
    QObject::connect(raw, &QBluetoothDeviceDiscoveryAgent::errorOccurred, raw, completed);
    raw->start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
    // The stack's inquiry may run longer than asked; stopping it ends it as cancelled.
    QTimer::singleShot(durationSeconds * 1000, raw, [raw] { raw->stop(); });
    // One agent is kept per call until the kit is destroyed.
    FAgents.push_back(std::move(agent));
    return true;
}

std::string TQtBluetoothKit::RemoteName(std::uint64_t radio, std::uint64_t device) {
    const auto it = FNames.find({radio, device});
    return it == FNames.end() ? std::string() : it->second;
}

std::unique_ptr<TRfCommClient> TQtBluetoothKit::CreateClient() {
    return std::make_unique<TQtRfCommClient>();
}

bool TQtBluetoothKit::RunEventsUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) {
    if (done()) {
        return true;
    }
    // With no Qt application object there is no event loop to run, so the wait fails at once.
    if (QCoreApplication::instance() == nullptr) {
        return false;
    }
    // The thread's events run while the layer waits; a short poll sees the state change.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    // Example: timeoutMs 2000 runs the loop for at most 2 s, checking done every 10 ms; the last
    // done() decides the result, so a state reached at the timeout still counts.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

TBluetoothKitFactory QtBluetoothKitFactory() {
    // Each call of the returned factory makes a new kit.
    return [] { return std::make_unique<TQtBluetoothKit>(); };
}

} // namespace kyr5
