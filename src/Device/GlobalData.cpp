/*
 * Copies the four words and two floats of a received frame into one value set that callers can
 * read as a snapshot.
 */
#include "Device/GlobalData.h"

#include "Connection/Frames/STDFrame.h"

namespace kyr5 {

void TGlobalData::SetFromFrame(const TSTDFrame& frame) {
    // The values are gathered before the lock is taken, and then a single assignment under the
    // lock means a reader sees all six fields from the same frame.
    const TGlobalDataValues values{frame.Word(1), frame.Word(2),  frame.Word(3),
                                   frame.Word(4), frame.Float(1), frame.Float(2)};
    std::lock_guard lock(FLock);
    FValues = values;
}

TGlobalDataValues TGlobalData::Snapshot() const {
    std::lock_guard lock(FLock);
    return FValues;
}

} // namespace kyr5
