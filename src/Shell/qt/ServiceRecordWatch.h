#pragma once

#include <functional>
#include <vector>

#include "Common/Subject.h"

namespace kyr5 {

// Registers a view with records of the chosen device and passes their notifications on
// (on the notifying thread). Watching other records leaves the previous ones first; the
// destructor leaves them all, after which no notification arrives any more.
class TServiceRecordWatch final : public TObserver {
public:
    explicit TServiceRecordWatch(std::function<void(TObject* record)> changed);
    ~TServiceRecordWatch() override;
    TServiceRecordWatch(const TServiceRecordWatch&) = delete;
    TServiceRecordWatch& operator=(const TServiceRecordWatch&) = delete;

    // Main thread.
    void Watch(std::vector<TSubject*> records);
    const std::vector<TSubject*>& Watched() const { return FRecords; }

    void Notify(TObject* subject) override;

private:
    const std::function<void(TObject*)> FChanged;
    std::vector<TSubject*> FRecords;
};

} // namespace kyr5
