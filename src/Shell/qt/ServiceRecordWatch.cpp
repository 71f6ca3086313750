/*
 * Keeps the observer registered with exactly the listed records: Watch leaves every previous
 * record before joining the new ones, and Notify passes each notification to the stored callback
 * unchanged.
 */
#include "Shell/qt/ServiceRecordWatch.h"

namespace kyr5 {

TServiceRecordWatch::TServiceRecordWatch(std::function<void(TObject*)> changed)
    : FChanged(std::move(changed)) {}

TServiceRecordWatch::~TServiceRecordWatch() {
    Watch({});
}

void TServiceRecordWatch::Watch(std::vector<TSubject*> records) {
    for (TSubject* record : FRecords) {
        record->RemoveObserver(this);
    }
    FRecords = std::move(records);
    for (TSubject* record : FRecords) {
        record->AddObserver(this);
    }
}

void TServiceRecordWatch::Notify(TObject* subject) {
    FChanged(subject);
}

} // namespace kyr5
