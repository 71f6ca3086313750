#pragma once

#include <mutex>

#include "Common/Subject.h"
#include "Connection/Frames/CommandNumbers.h"
#include "Connection/Frames/L2DTransmitter.h"

namespace kyr5 {

// Base of the device data records: a subject with its own lock, and the transmitter of the
// owning device through which the record's Send... operations queue commands (nothing is
// sent without one). The receiving thread writes a record under its lock and notifies after
// releasing it; readers on any thread take the lock for a consistent snapshot.
class TDeviceRecord : public TSubject {
public:
    TDeviceRecord(const TDeviceRecord&) = delete;
    TDeviceRecord& operator=(const TDeviceRecord&) = delete;

protected:
    explicit TDeviceRecord(TL2DTransmitter* transmitter) : FTransmitter(transmitter) {}

    TL2DTransmitter* const FTransmitter;
    mutable std::mutex FLock;
};

} // namespace kyr5
