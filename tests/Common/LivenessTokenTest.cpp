/*
 * Tests TLivenessToken, whose Guard wraps a closure so that its body runs only while the token is
 * neither revoked nor destroyed. TOwner posts guarded closures on its own members to a
 * TManualMainLoop. ProcessPending runs the queue and returns the number of closures it took,
 * including those whose body no longer runs. The tests check that closures queued before the owner
 * or the token went stay queued but do nothing. The last test guards and posts from three threads,
 * first with the token alive and then while the main thread revokes it.
 */
#include "Common/LivenessToken.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

#include "Common/ManualMainLoop.h"

namespace kyr5 {
namespace {

// An object that queues work on its own members, the way views and controllers do.
class TOwner {
public:
    // Only references are kept, so the loop and the counter must outlive every queued closure.
    // runs lives outside the owner so it can still be read after the owner is destroyed.
    TOwner(TMainLoop& loop, int& runs) : FLoop(loop), FRuns(runs) {}

    void Queue() {
        // The closure captures this, and the guard keeps its body from running after the owner,
        // and with it the token, is gone.
        FLoop.Post(FLiveness.Guard([this] {
            ++FQueuedRuns;
            ++FRuns;
        }));
    }
    int QueuedRuns() const { return FQueuedRuns; }

private:
    TMainLoop& FLoop;
    int& FRuns;
    int FQueuedRuns = 0;
    TLivenessToken FLiveness; // last: revoked before the members above go
};

TEST(LivenessToken, QueuedClosuresRunWhileTheOwnerLivesAndNeverAfter) {
    TManualMainLoop loop;
    int runs = 0;
    auto owner = std::make_unique<TOwner>(loop, runs);
    owner->Queue();
    owner->Queue();
    EXPECT_EQ(loop.ProcessPending(), 2);
    EXPECT_EQ(owner->QueuedRuns(), 2);

    owner->Queue();
    owner->Queue();
    // Destroying the owner destroys its token, which ends the two closures still queued.
    owner.reset();
    EXPECT_EQ(loop.ProcessPending(), 2) << "the closures stay queued";
    EXPECT_EQ(runs, 2) << "a closure ran on a destroyed owner";
}

TEST(LivenessToken, RevokeEndsClosuresAlreadyQueuedAndPassesArgumentsOn) {
    TManualMainLoop loop;
    TLivenessToken token;
    std::vector<int> seen;
    // The guarded wrapper forwards its call arguments to the wrapped closure.
    auto guarded = token.Guard([&seen](int value) { seen.push_back(value); });
    loop.Post([guarded]() mutable { guarded(1); });
    loop.ProcessPending();
    loop.Post([guarded]() mutable { guarded(2); });
    // Revoke reaches every copy of the guarded closure: the one already queued and the local one
    // called directly below.
    token.Revoke();
    loop.ProcessPending();
    guarded(3);
    EXPECT_EQ(seen, std::vector<int>{1});
}

// Link threads guard and post: while the token lives every closure runs; once the main
// thread revoked it (while they were still posting) none does.
TEST(LivenessToken, ClosuresGuardedOnOtherThreadsRunUntilTheRevocation) {
    constexpr int kThreads = 3;
    constexpr int kPostsPerThread = 1000;
    TManualMainLoop loop;
    auto token = std::make_unique<TLivenessToken>();
    // Guarded bodies run only inside ProcessPending on this thread, so a plain int is enough.
    int runs = 0; // main thread only
    std::atomic<int> posted{0};
    const auto postFromLinks = [&] {
        std::vector<std::thread> links;
        for (int t = 0; t < kThreads; ++t) {
            links.emplace_back([&] {
                for (int i = 0; i < kPostsPerThread; ++i) {
                    loop.Post(token->Guard([&runs] { ++runs; }));
                    ++posted;
                }
            });
        }
        return links;
    };

    std::vector<std::thread> links = postFromLinks();
    // This thread drains the queue while the link threads post. It stops once all 3000 are posted,
    // then joins the threads and drains what is left.
    while (posted.load() < kThreads * kPostsPerThread) {
        loop.ProcessPending();
    }
    for (std::thread& link : links) {
        link.join();
    }
    loop.ProcessPending();
    EXPECT_EQ(runs, kThreads * kPostsPerThread);

    links = postFromLinks();
    // Revocation happens while the threads may still be posting. Closures guarded before it and
    // after it must both stay inert, since runs keeps the first phase's total.
    token->Revoke();
    for (std::thread& link : links) {
        link.join();
    }
    // The token is destroyed before the queue is drained, so the queued closures must not need the
    // token object itself.
    token.reset();
    // All 3000 second-phase closures are still taken from the queue, but none runs its body.
    EXPECT_EQ(loop.ProcessPending(), kThreads * kPostsPerThread);
    EXPECT_EQ(runs, kThreads * kPostsPerThread);
}

} // namespace
} // namespace kyr5
