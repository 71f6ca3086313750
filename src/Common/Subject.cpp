#include "Common/Subject.h"

#include <algorithm>

namespace kyr5 {

void TObserverList::AddObserver(TObserver* observer) {
    std::lock_guard lock(FLock);
    FObserversList.push_back(observer);
}

void TObserverList::RemoveObserver(TObserver* observer) {
    std::lock_guard lock(FLock);
    auto it = std::find(FObserversList.begin(), FObserversList.end(), observer);
    if (it != FObserversList.end()) {
        FObserversList.erase(it);
    }
}

void TObserverList::NotifyObserver(TObserver* observer, TObject* subject) {
    std::lock_guard lock(FLock);
    auto it = std::find(FObserversList.begin(), FObserversList.end(), observer);
    if (it != FObserversList.end() && *it != nullptr) {
        (*it)->Notify(subject);
    }
}

void TObserverList::NotifyAllObservers(TObject* subject) {
    std::lock_guard lock(FLock);
    // The count is taken once: observers added during the pass wait for the next one.
    // If an observer removes entries during the pass, the list is re-measured at every
    // step, so the pass never reads past its end; an entry that shifted down into an
    // index already passed is skipped for this pass.
    const std::size_t count = FObserversList.size();
    for (std::size_t i = 0; i < count && i < FObserversList.size(); ++i) {
        TObserver* observer = FObserversList[i];
        if (observer != nullptr) {
            observer->Notify(subject);
        }
    }
}

int TObserverList::ObserversCount() const {
    std::lock_guard lock(FLock);
    return static_cast<int>(FObserversList.size());
}

bool TObserverList::IsAnyObserverConnected() const {
    std::lock_guard lock(FLock);
    return !FObserversList.empty();
}

} // namespace kyr5
