/*
 * Counts observer notifications for tests. TWatch puts one TCountingObserver on every subject it
 * is given and removes it again when the watch is destroyed. A test can then ask how often each
 * subject, or all of them together, notified.
 */
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "Common/Subject.h"

namespace kyr5::test {

// Counts notifications per subject.
class TCountingObserver final : public TObserver {
public:
    void Notify(TObject* subject) override {
        std::lock_guard lock(FLock);
        FSubjects.push_back(subject);
    }
    int Count(const TObject* subject) const {
        std::lock_guard lock(FLock);
        int count = 0;
        for (const TObject* s : FSubjects) {
            count += s == subject ? 1 : 0;
        }
        return count;
    }
    int Total() const {
        std::lock_guard lock(FLock);
        return static_cast<int>(FSubjects.size());
    }

private:
    // It is mutable so the const counting methods can lock. It keeps a notification and a count on
    // different threads from racing on the list.
    mutable std::mutex FLock;
    std::vector<TObject*> FSubjects;
};

// Watches a set of subjects for the lifetime of a test.
class TWatch {
public:
    template <typename... TSubjects> explicit TWatch(TSubjects&... subjects) {
        (Add(subjects), ...);
    }
    // The destructor body runs before FObserver is destroyed, so no subject is left holding a
    // pointer to a dead observer.
    ~TWatch() {
        for (TSubject* subject : FWatched) {
            subject->RemoveObserver(&FObserver);
        }
    }
    // Matches by address, so the count covers only that exact subject object.
    int Count(const TObject& subject) const { return FObserver.Count(&subject); }
    int Total() const { return FObserver.Total(); }

private:
    void Add(TSubject& subject) {
        subject.AddObserver(&FObserver);
        FWatched.push_back(&subject);
    }
    TCountingObserver FObserver;
    std::vector<TSubject*> FWatched;
};

} // namespace kyr5::test
