#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "Common/Clock.h"
#include "Common/Subject.h"
#include "Evaluation/DriftCheck.h"

namespace kyr5 {

class TXYData;

// The warm-up drift check on the detector's live beam position: while it lives it takes every
// valid position the detector reports, timed by the clock, and tells the drift rate and
// whether the beam has settled. Positions arrive on the detector's receiving thread; the
// readers (a screen's redraw, the command line) may be on any other.
class TDriftMonitor final : public TObserver {
public:
    TDriftMonitor(TXYData& record, TClock& clock, TDriftSettings settings = {});
    ~TDriftMonitor() override;
    TDriftMonitor(const TDriftMonitor&) = delete;
    TDriftMonitor& operator=(const TDriftMonitor&) = delete;

    void Notify(TObject* subject) override;

    // Starts over with new settings: the check forgets what it has seen.
    void Restart(TDriftSettings settings);
    TDriftSettings Settings() const;
    TDriftStatus Status() const;
    // Time since the first position after the last start, milliseconds.
    std::uint64_t ElapsedMs() const;
    // The positions of the window, times relative to the first position (ms), at most
    // maxPoints of them, evenly thinned for a chart.
    std::vector<TDriftCheck::TSample> Trace(std::size_t maxPoints) const;

private:
    TXYData& FRecord;
    TClock& FClock;
    mutable std::mutex FLock;
    TDriftCheck FCheck;
};

} // namespace kyr5
