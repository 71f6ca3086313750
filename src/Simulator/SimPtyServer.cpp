/*
 * Exposes each simulated unit as a POSIX pseudo-terminal. Start opens one raw, non-blocking master
 * per unit. RunOnce polls the open masters, hands bytes a client writes to the simulated set, and
 * queues the set's output in a per-endpoint buffer that Flush writes out as the terminal accepts
 * it. A hang-up on the master stands for an absent client, so a client's arrival and departure
 * open and close the unit's link. Run repeats RunOnce until the stop flag is set; Stop and the
 * destructor close every master.
 */
#include "Simulator/SimPtyServer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace kyr5 {

TSimPtyServer::TSimPtyServer(TSimulatedSet& set) : FSet(set) {}

TSimPtyServer::~TSimPtyServer() {
    Stop();
}

bool TSimPtyServer::OpenEndpoint(TEndpoint& endpoint, std::string& error) {
    endpoint.Master = posix_openpt(O_RDWR | O_NOCTTY);
    if (endpoint.Master < 0 || grantpt(endpoint.Master) != 0 || unlockpt(endpoint.Master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[128] = {};
    if (ptsname_r(endpoint.Master, name, sizeof name) != 0) {
        error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    endpoint.Path = name;
    // Raw terminal: no echo, no line editing, no translation of bytes. The settings stay
    // with the terminal while its master side is open.
    const int slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        error = "cannot open " + endpoint.Path + ": " + std::strerror(errno);
        return false;
    }
    termios settings{};
    tcgetattr(slave, &settings);
    cfmakeraw(&settings);
    tcsetattr(slave, TCSANOW, &settings);
    close(slave);
    // Non-blocking, so read and write in Serve never stall the polling loop.
    fcntl(endpoint.Master, F_SETFL, fcntl(endpoint.Master, F_GETFL) | O_NONBLOCK);
    return true;
}

bool TSimPtyServer::Start(const std::vector<TSimUnit>& units, std::string& error) {
    for (const TSimUnit unit : units) {
        TEndpoint endpoint;
        endpoint.Unit = unit;
        // On a failure every endpoint opened so far is closed, the failing one included; closed
        // entries stay in FEndpoints with Master -1, and RunOnce skips them.
        if (!OpenEndpoint(endpoint, error)) {
            CloseEndpoint(endpoint);
            Stop();
            return false;
        }
        FEndpoints.push_back(endpoint);
    }
    return true;
}

std::string TSimPtyServer::Path(TSimUnit unit) const {
    for (const TEndpoint& endpoint : FEndpoints)
        if (endpoint.Unit == unit)
            return endpoint.Path;
    // Empty when the unit has no terminal.
    return {};
}

void TSimPtyServer::CloseEndpoint(TEndpoint& endpoint) {
    if (endpoint.Master >= 0)
        close(endpoint.Master);
    endpoint.Master = -1;
    // Closing a master that had a client also closes the unit's link in the set.
    if (endpoint.ClientPresent)
        FSet.Close(endpoint.Unit);
    endpoint.ClientPresent = false;
}

void TSimPtyServer::Stop() {
    for (TEndpoint& endpoint : FEndpoints)
        CloseEndpoint(endpoint);
}

// Without a client on the terminal the master reports a hang-up; a client's arrival opens
// the unit's link, its departure closes it.
void TSimPtyServer::Serve(TEndpoint& endpoint, short revents) {
    const bool present = (revents & POLLHUP) == 0;
    if (present != endpoint.ClientPresent) {
        endpoint.ClientPresent = present;
        // Bytes left unsent for a previous client are discarded on every arrival or departure.
        endpoint.Unsent.clear();
        if (present)
            FSet.Open(endpoint.Unit);
        else
            FSet.Close(endpoint.Unit);
    }
    if (!present)
        return;
    if (revents & POLLIN) {
        std::uint8_t buffer[4096];
        // One read of up to 4096 bytes per round; further input waits for the next poll.
        const ssize_t count = read(endpoint.Master, buffer, sizeof buffer);
        if (count > 0)
            FSet.Write(endpoint.Unit, buffer, static_cast<std::size_t>(count));
    }
    std::size_t waiting = 0;
    // When the set offers nothing, this round sends nothing; only a disconnect fault closes the
    // master, which a client then sees as the terminal vanishing.
    if (!FSet.Available(endpoint.Unit, waiting)) {
        // A unit whose link a fault took down disappears from its terminal for good.
        if (FSet.WithFaults(endpoint.Unit, [&](TSimFaultInjector& f) {
                return f.IsDisconnected(FSet.ScenarioMs());
            }))
            CloseEndpoint(endpoint);
        return;
    }
    if (waiting > 0) {
        // The set's output is appended after bytes the terminal has not yet taken, keeping their
        // order.
        const std::size_t old = endpoint.Unsent.size();
        endpoint.Unsent.resize(old + waiting);
        FSet.Read(endpoint.Unit, endpoint.Unsent.data() + old, waiting);
        endpoint.Unsent.resize(old + waiting);
    }
    Flush(endpoint);
}

void TSimPtyServer::Flush(TEndpoint& endpoint) {
    while (!endpoint.Unsent.empty()) {
        const ssize_t written =
            write(endpoint.Master, endpoint.Unsent.data(), endpoint.Unsent.size());
        // A full terminal makes the non-blocking write fail; the remaining bytes stay for the next
        // round.
        if (written <= 0)
            return; // the client reads slower than the unit talks: later
        // A partial write removes only the prefix that went out.
        endpoint.Unsent.erase(endpoint.Unsent.begin(), endpoint.Unsent.begin() + written);
    }
}

void TSimPtyServer::RunOnce(int waitMs) {
    std::vector<pollfd> fds;
    for (const TEndpoint& endpoint : FEndpoints)
        if (endpoint.Master >= 0)
            fds.push_back({endpoint.Master, POLLIN, 0});
    if (fds.empty()) {
        // Without any open terminal, sleeping keeps Run from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        return;
    }
    // The descriptors were gathered in the same order and with the same filter as the loop below,
    // so fds[i] belongs to the endpoint being served. Endpoints are served even when poll times
    // out, so queued output still goes out.
    poll(fds.data(), fds.size(), waitMs);
    bool anyAbsent = false;
    std::size_t i = 0;
    for (TEndpoint& endpoint : FEndpoints) {
        if (endpoint.Master < 0)
            continue;
        Serve(endpoint, fds[i++].revents);
        anyAbsent = anyAbsent || !endpoint.ClientPresent;
    }
    // poll reports a terminal without client at once; do not spin on it.
    if (anyAbsent)
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
}

void TSimPtyServer::Run(const std::atomic<bool>& stop) {
    // The flag is checked between rounds, so a stop takes effect after the current round, which
    // can wait twice, in poll and in the absent-client sleep.
    while (!stop.load(std::memory_order_acquire))
        RunOnce(2);
}

} // namespace kyr5
