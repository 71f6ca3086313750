/*
 * Turns the detector's position notifications into a blocking loop on the calling thread.
 * TPositionQueue subscribes to the record, copies each announced snapshot into a deque guarded by
 * a mutex and wakes the waiter. StreamPositions starts the stream and polls the queue in 50 ms
 * slices, checking the connection and the silence time between positions. It also watches a flag
 * set by its SIGINT/SIGTERM handler, and puts the previous handlers back before any error is
 * raised.
 */
#include "Cli/PositionStream.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <optional>

#include "Cli/CliError.h"
#include "Cli/Output.h"
#include "Common/Subject.h"

namespace kyr5::cli {
namespace {

// Atomic because the signal handler writes it while the loop reads it.
std::atomic<bool> gInterrupted{false};

void OnInterrupt(int) {
    gInterrupted.store(true);
}

// Beam positions as the detector's record announces them, queued for the main thread.
class TPositionQueue final : public TObserver {
public:
    explicit TPositionQueue(TXYData& record) : FRecord(record) { FRecord.AddObserver(this); }
    ~TPositionQueue() override { FRecord.RemoveObserver(this); }
    // Runs on whichever thread the record notifies from. The snapshot is taken outside the lock,
    // and the waiter is woken after the lock is released.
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

} // namespace

void StreamPositions(TDeviceSession& session, int rate, double timeoutS,
                     const std::function<bool(const TXYDataValues&)>& onPosition) {
    // The queue subscribes before the start frame is sent, so the first positions are already
    // queued.
    TPositionQueue queue(session.Device().FXYData);
    // Cleared so that an interrupt left over from an earlier stream does not end this one.
    gInterrupted = false;
    auto* previousInt = std::signal(SIGINT, OnInterrupt);
    auto* previousTerm = std::signal(SIGTERM, OnInterrupt);
    session.Device().FXYData.SendStartStreamDataFrame(rate);
    std::uint64_t quietMs = 0;
    // Silence is counted in whole slices and reset on every position: a 2 s timeout ends after 40
    // empty 50 ms waits in a row.
    const auto timeoutMs = static_cast<std::uint64_t>(timeoutS * 1000.0);
    bool silent = false;
    bool lost = false;
    while (!gInterrupted) {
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
        if (!onPosition(*position))
            break;
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    // A port that hung up gets neither the stop frame nor the wait for acknowledgements.
    if (lost)
        throw ECliError(kExitDevice, session.Name() + ": connection lost");
    session.Device().FXYData.SendStopStreamDataFrame();
    session.WaitForAcknowledgements(1000);
    if (silent)
        throw ECliError(kExitDevice, session.Name() + ": no beam position within " +
                                         FormatNumber(timeoutS, 1) + " s");
}

} // namespace kyr5::cli
