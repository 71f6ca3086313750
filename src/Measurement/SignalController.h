#pragma once

#include <atomic>

#include "Common/Subject.h"
#include "Device/XYData.h"
#include "Measurement/MeasState.h"

namespace kyr5 {

// Watches the beam continuity of a running measurement. The controllers hand it every
// beam position they receive; the eleventh invalid position in a row raises one beam-error
// notification, and 101 valid positions in a row clear the error silently.
//
// Threads: checkMeasurementCountinuousness runs on the detector's receiving thread (so
// does the notification); clearData runs on the main thread while the controller does not
// observe the record; any thread may read the state.
class TSignalController : public TSubject {
public:
    TSignalController();

    void clearData();
    // The detector's link was found lost: the state says so until the next clearData.
    void connectionLost() { FSignalState = _es_connection_error; }
    // One beam position; none (nullptr) changes nothing.
    void checkMeasurementCountinuousness(const TXYDataValues* Record);
    // The same for a notifying subject that is a beam-position record.
    void checkMeasurementCountinuousness(TObject* Subject);

    TSignalState SignalState() const { return FSignalState.load(); }
    int InvalidFrameCount() const { return FInvalidFrameCount.load(); }
    int ValidFrameCount() const { return FValidFrameCount.load(); }

    // More invalid positions in a row than this mean the beam is lost.
    static constexpr int kInvalidFramesBorder = 10;
    const int FBorderValueOfInvalidFrames = kInvalidFramesBorder;
    const int FBorderValueOfValidFrames = 100;

private:
    std::atomic<int> FInvalidFrameCount{0};
    std::atomic<TSignalState> FSignalState{_es_ok};
    std::atomic<int> FValidFrameCount{0};
};

} // namespace kyr5
