/*
 * Exercises two main loops: TManualMainLoop runs posted tasks and timers only when the test pumps
 * it or advances its clock, and TEventLoop runs them itself inside Run until Quit. The manual-loop
 * tests check task order, timer due times, and PostAndWait called from a worker thread and from
 * the main thread. The event-loop tests check that Run drains tasks and timers and returns after
 * Quit, including a Quit that comes from a worker.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "Common/EventLoop.h"
#include "Common/ManualMainLoop.h"

namespace kyr5 {
namespace {

TEST(ManualMainLoop, PostedTasksRunOnlyWhenPumpedInOrder) {
    TManualMainLoop loop;
    std::vector<int> order;
    loop.Post([&] { order.push_back(1); });
    loop.Post([&] {
        order.push_back(2);
        loop.Post([&] { order.push_back(3); }); // queued while running: same pump
    });
    EXPECT_TRUE(order.empty());
    // ProcessPending returns how many tasks ran: the two posted beforehand plus the one the second
    // task queued. So a task posted during a pump runs in that same pump, not the next.
    EXPECT_EQ(loop.ProcessPending(), 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ManualMainLoop, TimersFireAtTheirDueTimesAsTheClockAdvances) {
    TManualMainLoop loop;
    std::vector<std::uint64_t> periodic;
    std::vector<std::uint64_t> once;
    // StartTimer returns an id that StopTimer takes. Without the third argument the timer repeats
    // every 100 ms; with true it fires once.
    const auto id = loop.StartTimer(100, [&] { periodic.push_back(loop.Clock().NowMs()); });
    loop.StartTimer(
        250, [&] { once.push_back(loop.Clock().NowMs()); }, true);
    loop.Advance(99);
    EXPECT_TRUE(periodic.empty());
    // Going from 99 to 400 passes four due times of the periodic timer and the single one at 250.
    // Each callback sees the clock at its own due time, not at 400.
    loop.Advance(301);
    EXPECT_EQ(periodic, (std::vector<std::uint64_t>{100, 200, 300, 400}));
    EXPECT_EQ(once, (std::vector<std::uint64_t>{250}));
    loop.StopTimer(id);
    loop.Advance(1000);
    EXPECT_EQ(periodic.size(), 4u);
    // The clock still moves by 99 + 301 + 1000 = 1400 ms, even though the stopped timer no longer
    // fires.
    EXPECT_EQ(loop.Clock().NowMs(), 1400u);
}

TEST(ManualMainLoop, PostAndWaitFromAnotherThreadReturnsAfterThePump) {
    TManualMainLoop loop;
    std::atomic<bool> ran{false};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        loop.PostAndWait([&] { ran = true; });
        returned = true;
    });
    // Pump until the worker's task has arrived and run. PostAndWait returns only after that pump,
    // so the join below cannot hang.
    while (loop.ProcessPending() == 0) {
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(returned);
    bool direct = false;
    loop.PostAndWait([&] { direct = true; }); // on the main thread: runs at once
    EXPECT_TRUE(direct);
}

TEST(EventLoop, RunsPostedTasksAndTimersUntilQuit) {
    TManualClock clock;
    TEventLoop loop(clock);
    std::vector<int> seen;
    loop.Post([&] { seen.push_back(1); });
    loop.StartTimer(
        0,
        [&] {
            seen.push_back(2);
            // Quit from inside a callback ends Run. The zero-delay one-shot timer runs after the
            // task posted before it, as the order 1, 2 shows.
            loop.Quit();
        },
        true);
    loop.Run();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(EventLoop, PostAndWaitFromAWorker) {
    TEventLoop loop;
    int value = 0;
    std::thread worker([&] {
        loop.PostAndWait([&] { value = 7; });
        // The worker gets here only after Run has executed its task, so this Quit also proves the
        // task ran.
        loop.Quit();
    });
    loop.Run();
    worker.join();
    EXPECT_EQ(value, 7);
}

} // namespace
} // namespace kyr5
