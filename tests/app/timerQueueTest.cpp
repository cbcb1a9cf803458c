/*
 * Checks a timer queue driven by a manual clock. Timers run only inside runDue and only once their
 * due time has passed, in due-time order. Cancelling is idempotent and removes the timer from the
 * count. nextDue is empty once nothing is pending.
 */
#include "app/timerQueue.h"

#include <gtest/gtest.h>
#include <string>

using namespace taktwerk;
using namespace std::chrono_literals;

TEST(TimerQueue, RunsDueTimersInOrderAndHonoursCancel) {
    ManualClock clock(std::chrono::system_clock::time_point{});
    TimerQueue timers(clock);
    std::string log;
    timers.after(300ms, [&] { log += "c"; });
    TimerId cancelled = timers.after(100ms, [&] { log += "x"; });
    timers.after(100ms, [&] { log += "a"; });
    timers.after(200ms, [&] {
        log += "b";
        // The zero delay counts from the clock at run time (250 ms), so this timer is already due,
        // and the same runDue call runs it, which makes the count 3.
        timers.after(0ms, [&] { log += "n"; }); // added while running: due at once
    });
    timers.cancel(cancelled);
    timers.cancel(cancelled); // twice is harmless
    EXPECT_FALSE(timers.isPending(cancelled));
    EXPECT_EQ(timers.nextDue(), clock.steadyNow() + 100ms);

    EXPECT_EQ(timers.runDue(), 0);
    clock.advance(250ms);
    EXPECT_EQ(timers.runDue(), 3);
    EXPECT_EQ(log, "abn");
    clock.advance(50ms);
    EXPECT_EQ(timers.runDue(), 1);
    EXPECT_EQ(log, "abnc");
    EXPECT_FALSE(timers.nextDue().has_value());
}
