#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "Simulator/SimulatedSet.h"

namespace kyr5 {

// Serves the units of a simulated set on pseudo-terminals, one per unit, for a program in
// another process that opens the terminal's path as a serial port. A unit's link is open
// while a client holds the terminal open. When a fault disconnects a unit, its terminal is
// closed, so the client sees the device vanish.
class TSimPtyServer {
public:
    explicit TSimPtyServer(TSimulatedSet& set);
    ~TSimPtyServer();
    TSimPtyServer(const TSimPtyServer&) = delete;
    TSimPtyServer& operator=(const TSimPtyServer&) = delete;

    // Creates a terminal for each unit; false with a reason when one cannot be made.
    bool Start(const std::vector<TSimUnit>& units, std::string& error);
    // The path a client opens ("/dev/pts/N"), empty for a unit not served.
    std::string Path(TSimUnit unit) const;
    // One pass: passes bytes both ways and notes clients coming and going; waits at most
    // waitMs for input.
    void RunOnce(int waitMs);
    // Passes until stop is set.
    void Run(const std::atomic<bool>& stop);
    void Stop();

private:
    struct TEndpoint {
        TSimUnit Unit = TSimUnit::Detector;
        int Master = -1;
        std::string Path;
        bool ClientPresent = false;
        std::vector<std::uint8_t> Unsent;
    };

    bool OpenEndpoint(TEndpoint& endpoint, std::string& error);
    void Serve(TEndpoint& endpoint, short revents);
    void Flush(TEndpoint& endpoint);
    void CloseEndpoint(TEndpoint& endpoint);

    TSimulatedSet& FSet;
    std::vector<TEndpoint> FEndpoints;
};

} // namespace kyr5
