/*
 * Tests the observer lists of TSubject and TDualLink, where TDualLink is both an observer and a
 * subject. A typed suite runs each list rule against both kinds: empty lists, duplicate
 * registrations, removal of unknown observers, registration order, and changes an observer makes
 * to the list during a notification pass. Further tests cover destroying a subject before its
 * observers, a relay passing a notification on as itself, and one thread notifying while another
 * adds and removes observers.
 */
#include "Common/Subject.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace kyr5 {
namespace {

// Observer that counts its calls, remembers the subject it was given, and runs an optional hook so
// a test can change the subject's list from inside a notification. Calls is atomic because the
// thread test reads it on the main thread while the receiver notifies.
class TCountingObserver : public TObserver {
public:
    void Notify(TObject* subject) override {
        ++Calls;
        LastSubject = subject;
        if (OnNotify) {
            OnNotify();
        }
    }
    std::atomic<int> Calls{0};
    TObject* LastSubject = nullptr;
    std::function<void()> OnNotify;
};

class TRelay : public TDualLink {
public:
    // Forwards every notification to its own observers, so they see the relay as the sender, not
    // the original subject.
    void Notify(TObject*) override { NotifyAllObservers(); }
};

// Both observable kinds share the same semantics; run each case against both.
template <typename T> class ObservableTest : public testing::Test {};
using Observables = testing::Types<TSubject, TRelay>;
TYPED_TEST_SUITE(ObservableTest, Observables);

TYPED_TEST(ObservableTest, EmptyListNotifiesNobody) {
    TypeParam subject;
    subject.NotifyAllObservers();
    EXPECT_EQ(subject.ObserversCount(), 0);
    EXPECT_FALSE(subject.IsAnyObserverConnected());
}

TYPED_TEST(ObservableTest, DuplicatesAreCalledTwiceAndRemovedOneAtATime) {
    TypeParam subject;
    TCountingObserver a;
    subject.AddObserver(&a);
    subject.AddObserver(&a);
    subject.NotifyAllObservers();
    // Both registrations are kept and each is notified, so one pass counts twice.
    EXPECT_EQ(a.Calls, 2);
    EXPECT_EQ(a.LastSubject, &subject);
    // RemoveObserver takes out only one of the two entries, so the next pass calls the remaining
    // one once, giving 3.
    subject.RemoveObserver(&a);
    subject.NotifyAllObservers();
    EXPECT_EQ(a.Calls, 3);
    EXPECT_EQ(subject.ObserversCount(), 1);
}

TYPED_TEST(ObservableTest, UnregisteredObserversAreLeftAlone) {
    TypeParam subject;
    TCountingObserver registered;
    TCountingObserver stranger;
    subject.AddObserver(&registered);
    subject.RemoveObserver(&stranger);
    EXPECT_EQ(subject.ObserversCount(), 1);
    // NotifyObserver calls only an observer on the list, so the unregistered one gets nothing.
    subject.NotifyObserver(&stranger);
    EXPECT_EQ(stranger.Calls, 0);
    subject.NotifyObserver(&registered);
    EXPECT_EQ(registered.Calls, 1);
}

TYPED_TEST(ObservableTest, OrderOfRegistrationAndAdditionsWaitForTheNextPass) {
    TypeParam subject;
    std::vector<int> order;
    TCountingObserver first;
    TCountingObserver second;
    TCountingObserver late;
    first.OnNotify = [&] {
        order.push_back(1);
        if (first.Calls == 1) {
            // Added during the first pass, so it must not be called until the next pass. The Calls
            // == 1 guard keeps the second pass from adding it again.
            subject.AddObserver(&late);
        }
    };
    second.OnNotify = [&] { order.push_back(2); };
    subject.AddObserver(&first);
    subject.AddObserver(&second);
    subject.NotifyAllObservers();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(late.Calls, 0);
    subject.NotifyAllObservers();
    EXPECT_EQ(late.Calls, 1);
}

TYPED_TEST(ObservableTest, ShrinkingDuringAPassNeitherOverrunsNorCallsTheRemoved) {
    TypeParam subject;
    TCountingObserver remover;
    TCountingObserver victim1;
    TCountingObserver victim2;
    remover.OnNotify = [&] {
        // Both later entries are removed before the pass reaches them. The pass must stop at the
        // shorter list instead of reading past its end or calling them.
        subject.RemoveObserver(&victim1);
        subject.RemoveObserver(&victim2);
    };
    subject.AddObserver(&remover);
    subject.AddObserver(&victim1);
    subject.AddObserver(&victim2);
    subject.NotifyAllObservers();
    EXPECT_EQ(victim1.Calls, 0);
    EXPECT_EQ(victim2.Calls, 0);
    EXPECT_EQ(subject.ObserversCount(), 1);
}

TEST(Subject, DestroyingTheSubjectLeavesObserversAlive) {
    TCountingObserver observer;
    {
        TSubject subject;
        subject.AddObserver(&observer);
    }
    // The subject's destructor leaves the observer usable, so calling it directly afterwards still
    // works.
    observer.Notify(nullptr);
    EXPECT_EQ(observer.Calls, 1);
}

TEST(DualLink, PassesNotificationsOnAsItself) {
    TSubject device;
    TRelay controller;
    TCountingObserver view;
    device.AddObserver(&controller);
    controller.AddObserver(&view);
    device.NotifyAllObservers();
    EXPECT_EQ(view.Calls, 1);
    // The view sees the controller as the sender because TRelay calls NotifyAllObservers on
    // itself.
    EXPECT_EQ(view.LastSubject, &controller);
}

// A receiving thread notifies continuously while the main thread adds and removes
// observers; once removed, an observer may be destroyed at once.
TEST(Subject, NotifyingThreadAndRegisteringThreadDoNotRace) {
    TSubject subject;
    TCountingObserver permanent;
    subject.AddObserver(&permanent);
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        while (!stop) {
            subject.NotifyAllObservers();
        }
    });
    // Wait until the receiver is really notifying before the add/remove loop starts, so the two
    // threads overlap.
    while (permanent.Calls == 0) {
        std::this_thread::yield();
    }
    for (int i = 0; i < 2000; ++i) {
        auto transient = std::make_unique<TCountingObserver>();
        subject.AddObserver(transient.get());
        subject.RemoveObserver(transient.get());
        transient.reset(); // must be safe: no pass is using it any more
    }
    stop = true;
    receiver.join();
    // Every transient observer was removed again, leaving only the permanent one.
    EXPECT_EQ(subject.ObserversCount(), 1);
    EXPECT_GT(permanent.Calls, 0);
}

} // namespace
} // namespace kyr5
