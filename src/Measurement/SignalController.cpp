/*
 * Counts consecutive valid and invalid beam positions and switches the signal state between ok and
 * beam error. Only the switch to beam error notifies observers. Each position resets the opposite
 * count, so only an unbroken run can pass a border.
 */
#include "Measurement/SignalController.h"

#include <exception>
#include <spdlog/spdlog.h>

#include "Common/Log.h"

namespace kyr5 {

TSignalController::TSignalController() {
    clearData();
}

void TSignalController::clearData() {
    FInvalidFrameCount = 0;
    FValidFrameCount = 0;
    FSignalState = _es_ok;
}

void TSignalController::checkMeasurementCountinuousness(TObject* Subject) {
    if (const auto* Record = dynamic_cast<const TXYData*>(Subject)) {
        const TXYDataValues Values = Record->Snapshot();
        checkMeasurementCountinuousness(&Values);
    }
}

void TSignalController::checkMeasurementCountinuousness(const TXYDataValues* Record) {
    if (Record == nullptr)
        return;
    if (Record->IsValid()) {
        ++FValidFrameCount;
        FInvalidFrameCount = 0;
    } else {
        ++FInvalidFrameCount;
        FValidFrameCount = 0;
    }
    if (FValidFrameCount > FBorderValueOfValidFrames && FSignalState != _es_ok)
        FSignalState = _es_ok;
    // The state test makes the notification fire once per error; further invalid positions find
    // the state already at beam error.
    if (FInvalidFrameCount > FBorderValueOfInvalidFrames && FSignalState != _es_beam_error) {
        FSignalState = _es_beam_error;
        try {
            NotifyAllObservers();
        } catch (const std::exception& Error) {
            Log().warn("Beam error notification failed: {}", Error.what());
        }
    }
}

} // namespace kyr5
