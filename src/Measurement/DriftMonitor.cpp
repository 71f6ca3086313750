/*
 * Feeds a drift check with the detector's valid beam positions. The constructor subscribes to the
 * record and the destructor unsubscribes. Notify timestamps each valid position with the clock and
 * adds it under FLock, and the readers take the same lock to copy the settings, status, elapsed
 * time or a thinned trace. Restart replaces the check and drops its window.
 */
#include "Measurement/DriftMonitor.h"

#include "Device/XYData.h"

namespace kyr5 {

TDriftMonitor::TDriftMonitor(TXYData& record, TClock& clock, TDriftSettings settings)
    : FRecord(record), FClock(clock), FCheck(settings) {
    FRecord.AddObserver(this);
}

TDriftMonitor::~TDriftMonitor() {
    FRecord.RemoveObserver(this);
}

void TDriftMonitor::Notify(TObject*) {
    const TXYDataValues values = FRecord.Snapshot();
    if (!values.IsValid())
        return; // a blocked beam says nothing about drift
    const std::uint64_t now = FClock.NowMs();
    std::lock_guard lock(FLock);
    // The clock is read before the lock is taken, so each sample's time is its arrival time, not
    // the time the lock was acquired.
    FCheck.Add(now, values.FX, values.FY);
}

void TDriftMonitor::Restart(TDriftSettings settings) {
    std::lock_guard lock(FLock);
    FCheck = TDriftCheck(settings);
}

TDriftSettings TDriftMonitor::Settings() const {
    std::lock_guard lock(FLock);
    return FCheck.Settings();
}

TDriftStatus TDriftMonitor::Status() const {
    std::lock_guard lock(FLock);
    return FCheck.Status();
}

std::uint64_t TDriftMonitor::ElapsedMs() const {
    std::lock_guard lock(FLock);
    const auto first = FCheck.FirstMs();
    // Zero until a first position is known and the window is non-empty; otherwise the time from
    // the first position to the newest one.
    return first && FCheck.Window().size() > 0 ? FCheck.Window().back().T - *first : 0;
}

std::vector<TDriftCheck::TSample> TDriftMonitor::Trace(std::size_t maxPoints) const {
    std::lock_guard lock(FLock);
    const auto& window = FCheck.Window();
    std::vector<TDriftCheck::TSample> trace;
    if (window.empty() || maxPoints == 0)
        return trace;
    const std::uint64_t first = *FCheck.FirstMs();
    // Ceiling division keeps the trace to at most maxPoints. For example, 250 samples with 100
    // points give step 3 and 84 samples (indices 0, 3, ..., 249).
    const std::size_t step = (window.size() + maxPoints - 1) / maxPoints;
    for (std::size_t i = 0; i < window.size(); i += step)
        trace.push_back({window[i].T - first, window[i].X, window[i].Y});
    return trace;
}

} // namespace kyr5
