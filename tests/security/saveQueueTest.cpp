/*
 * Tests SaveQueue, which collects save requests, debounces them on a scheduler, takes a snapshot
 * of the state, hands the write to a write executor and settles each request's completion with the
 * outcome. The fixture uses a manual scheduler and a manual executor, so each test steps time and
 * runs queued writes explicitly, and its hooks read fixture fields that tests change to lock the
 * session or make writes fail. The last tests run a queue over real threads and a real store, and
 * check the thread scheduler and executor on their own.
 */
#include "security/saveQueue.h"

#include "security/manualScheduler.h"
#include "security/randomBytes.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"
#include "temporaryFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace taktwerk;
using namespace std::chrono_literals;

namespace {

// Wraps 32 random bytes as a fresh AES key for each fixture or test.
std::shared_ptr<const AesKey> newKey() {
    return std::make_shared<const AesKey>(*importAesKey(randomBytes(32).value()));
}

// Polls with a zero wait, so it never blocks on an unsettled completion.
bool isSettled(const SaveCompletion& completion) {
    return completion.wait_for(0s) == std::future_status::ready;
}

// A save queue over a record {"n": ...} whose writes are recorded instead of stored.
class SaveQueueTest : public ::testing::Test {
  protected:
    // elapsed() subtracts the same start the manual clock begins at, so write times read as
    // offsets from the start of the test.
    SaveQueueTest() : scheduler(Scheduler::Clock::time_point(1000h)) {}

    SaveQueue::Hooks hooks() {
        SaveQueue::Hooks hooks;
        hooks.isUnlocked = [this] { return unlocked; };
        // Returns no snapshot while locked; otherwise the snapshot pairs the serialized state with
        // the fixture's key.
        hooks.takeSnapshot = [this]() -> std::optional<SaveSnapshot> {
            if (!unlocked) {
                return std::nullopt;
            }
            return SaveSnapshot{serializeState(state), key};
        };
        hooks.write = [this](const SaveSnapshot& snapshot) -> Status {
            // Fails as many writes as failures counts, one per call, before writes succeed; failed
            // writes are not added to written.
            if (failures > 0) {
                --failures;
                return Failure{"Speicher voll"};
            }
            written.push_back(snapshot.plainText);
            return {};
        };
        hooks.onWritten = [this](Scheduler::Clock::time_point at) { writtenAt.push_back(at); };
        return hooks;
    }

    void change(int n) { state["n"] = n; }
    // The exact text serializeState is expected to produce, so snapshotOf(10) gives {"n":10}.
    std::string snapshotOf(int n) { return "{\"n\":" + std::to_string(n) + "}"; }
    std::chrono::milliseconds elapsed(Scheduler::Clock::time_point at) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(at -
                                                                     Scheduler::Clock::time_point(1000h));
    }

    ManualScheduler scheduler;
    ManualExecutor writeQueue;
    Json state = Json{{"n", 0}};
    bool unlocked = true;
    int failures = 0;
    std::shared_ptr<const AesKey> key = newKey();
    std::vector<std::string> written;
    std::vector<Scheduler::Clock::time_point> writtenAt;
    // Declared last so that scheduler, writeQueue and the fields the hooks read are built before
    // the queue and outlive it.
    SaveQueue queue{scheduler, writeQueue, hooks()};
};

} // namespace

TEST_F(SaveQueueTest, TenRequestsInABurstLeadToOneWrite) {
    std::vector<SaveCompletion> completions;
    for (int i = 1; i <= 10; ++i) {
        change(i);
        completions.push_back(queue.saveState());
        if (i < 10) {
            scheduler.advance(50ms);
        }
    }
    // The last request came at 450 ms; its write starts 180 ms later.
    scheduler.advance(179ms);
    // At 629 ms nothing is queued; the write is queued at exactly 630 ms, so each request
    // restarted the wait.
    EXPECT_EQ(writeQueue.queuedTasks(), 0u);
    scheduler.advance(1ms);
    EXPECT_EQ(writeQueue.queuedTasks(), 1u);
    // The write is queued but has not run, so no completion has settled.
    for (const auto& completion : completions) {
        EXPECT_FALSE(isSettled(completion));
    }
    writeQueue.runAll();
    // Advancing and running again shows the one write leaves no follow-up write behind.
    scheduler.advance(5s);
    writeQueue.runAll();

    EXPECT_EQ(written, std::vector<std::string>{snapshotOf(10)});
    ASSERT_EQ(writtenAt.size(), 1u);
    // 630 ms is 450 ms of requests plus the 180 ms wait.
    EXPECT_EQ(elapsed(writtenAt[0]), 630ms);
    for (const auto& completion : completions) {
        ASSERT_TRUE(isSettled(completion));
        // All ten requests settle true from the single write.
        EXPECT_TRUE(completion.get());
    }
}

TEST_F(SaveQueueTest, FlushWritesAtOnceAndAbsorbsThePendingRequest) {
    change(1);
    SaveCompletion debounced = queue.saveState();
    scheduler.advance(100ms);
    change(2);
    // The flush at 100 ms queues its write at once instead of waiting.
    SaveCompletion flushed = queue.saveState(SaveMode::Flush);
    EXPECT_EQ(writeQueue.queuedTasks(), 1u);
    writeQueue.runAll();
    scheduler.advance(1s);
    writeQueue.runAll();

    // Only state 2 is written; the earlier debounced request is settled by that same write.
    EXPECT_EQ(written, std::vector<std::string>{snapshotOf(2)});
    EXPECT_TRUE(isSettled(debounced) && debounced.get());
    EXPECT_TRUE(isSettled(flushed) && flushed.get());
    EXPECT_FALSE(queue.hasPendingSave());

    // flushPendingSave with nothing pending writes nothing and returns the settled queue.
    SaveCompletion idle = queue.flushPendingSave();
    EXPECT_TRUE(isSettled(idle));
    EXPECT_EQ(writeQueue.queuedTasks(), 0u);
}

TEST_F(SaveQueueTest, RequestDuringAWriteLeadsToASecondWriteWithTheNewerSnapshot) {
    change(1);
    SaveCompletion first = queue.saveState(SaveMode::Flush);
    // The first write has started (its snapshot is taken) but not finished.
    change(2);
    SaveCompletion second = queue.saveState();
    EXPECT_FALSE(isSettled(first));
    scheduler.advance(180ms);
    // One write from the flush and one from the debounce after 180 ms.
    EXPECT_EQ(writeQueue.queuedTasks(), 2u);
    EXPECT_FALSE(isSettled(queue.whenIdle()));

    // Running just the first write settles only the request it served.
    ASSERT_TRUE(writeQueue.runNext());
    EXPECT_TRUE(isSettled(first));
    EXPECT_FALSE(isSettled(second));
    writeQueue.runAll();
    // The first write holds state 1 although state was 2 before it ran.
    EXPECT_EQ(written, (std::vector<std::string>{snapshotOf(1), snapshotOf(2)}));
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(isSettled(queue.whenIdle()));
}

TEST_F(SaveQueueTest, FailedWriteIsReportedOnlyToItsRequestersAndDoesNotStopTheQueue) {
    failures = 1;
    change(1);
    // The flushed write consumes the single failure, so the debounced write after it succeeds.
    SaveCompletion failing = queue.saveState(SaveMode::Flush);
    change(2);
    SaveCompletion succeeding = queue.saveState();
    scheduler.advance(180ms);
    writeQueue.runAll();

    ASSERT_TRUE(isSettled(failing));
    EXPECT_FALSE(failing.get());
    EXPECT_TRUE(succeeding.get());
    EXPECT_EQ(written, std::vector<std::string>{snapshotOf(2)});
    // Only the successful write updates the status time.
    ASSERT_EQ(writtenAt.size(), 1u);
    // The successful write was the one queued when the 180 ms wait ended.
    EXPECT_EQ(elapsed(writtenAt[0]), 180ms);
}

TEST_F(SaveQueueTest, WriteThatThrowsCountsAsFailed) {
    SaveQueue::Hooks throwing = hooks();
    throwing.write = [](const SaveSnapshot&) -> Status { throw std::runtime_error("disk"); };
    // A second queue on the same scheduler and executor, with a write hook that throws.
    SaveQueue other(scheduler, writeQueue, throwing);
    SaveCompletion completion = other.saveState(SaveMode::Flush);
    // The exception must not escape runAll; the completion settles false instead.
    writeQueue.runAll();
    ASSERT_TRUE(isSettled(completion));
    EXPECT_FALSE(completion.get());
}

TEST_F(SaveQueueTest, LockedRequestsWriteNothing) {
    unlocked = false;
    SaveCompletion debounced = queue.saveState();
    SaveCompletion flushed = queue.saveState(SaveMode::Flush);
    // Both requests settle right away and no timer is scheduled.
    EXPECT_TRUE(isSettled(debounced));
    EXPECT_TRUE(isSettled(flushed));
    EXPECT_EQ(scheduler.pendingTasks(), 0u);
    scheduler.advance(1s);
    EXPECT_EQ(writeQueue.queuedTasks(), 0u);
    EXPECT_FALSE(queue.hasPendingSave());
}

TEST_F(SaveQueueTest, LockingBeforeTheTimerFiresDropsThePendingSave) {
    SaveCompletion pending = queue.saveState();
    unlocked = false;
    // The timer fires while locked, so no snapshot is taken and the request settles false.
    scheduler.advance(180ms);
    EXPECT_EQ(writeQueue.queuedTasks(), 0u);
    ASSERT_TRUE(isSettled(pending));
    EXPECT_FALSE(pending.get());

    unlocked = true;
    SaveCompletion discarded = queue.saveState();
    // Discarding cancels the timer and settles the request false without writing.
    queue.discardPendingSave();
    scheduler.advance(1s);
    EXPECT_EQ(writeQueue.queuedTasks(), 0u);
    EXPECT_FALSE(discarded.get());
    EXPECT_TRUE(written.empty());
}

TEST(SaveQueueThreads, RealTimerAndWriteQueueStoreTheNewestRecord) {
    taktwerk::testing::TemporaryFolder folder;
    auto store = std::move(LocalStore::open(folder.path())).value();
    std::mutex session;
    Json state = Json{{"n", 0}};
    auto key = newKey();
    std::atomic<int> statusUpdates = 0;

    auto written = std::make_unique<ThreadExecutor>();
    // Timer tasks run under the session lock, as the application dispatches them.
    ThreadScheduler scheduler([&session](const std::function<void()>& task) {
        std::lock_guard lock(session);
        task();
    });
    // The real encrypted-state write over the store; only the unlock, snapshot and status hooks
    // are replaced.
    SaveQueue::Hooks hooks = encryptedStateHooks(*store);
    hooks.isUnlocked = [] { return true; };
    hooks.takeSnapshot = [&]() -> std::optional<SaveSnapshot> {
        return SaveSnapshot{serializeState(state), key};
    };
    hooks.onWritten = [&](Scheduler::Clock::time_point) { ++statusUpdates; };
    {
        SaveQueue queue(scheduler, *written, hooks);
        std::vector<SaveCompletion> completions;
        for (int i = 1; i <= 50; ++i) {
            std::lock_guard lock(session);
            state["n"] = i;
            completions.push_back(queue.saveState());
        }
        // get blocks until each request is settled by a real write.
        for (auto& completion : completions) {
            EXPECT_TRUE(completion.get());
        }
        {
            std::lock_guard lock(session);
            state["n"] = 51;
            // The last request is flushed at once, so state 51 is the newest write.
            queue.saveState();
            queue.flushPendingSave();
        }
    }
    // Destroying the executor finishes its queued writes before the store is read.
    written.reset(); // drains the write queue
    // At least one write serves the first 50 requests and one the flush.
    EXPECT_GE(statusUpdates.load(), 2);
    auto stored = store->get(ENCRYPTED_STATE_KEY);
    ASSERT_TRUE(stored && stored.value());
    // The stored record decrypts with the test's key to the newest state.
    EXPECT_EQ(decryptString(Json::parse(*stored.value()), *key), "{\"n\":51}");
}

TEST(ThreadScheduler, RunsTasksInDueOrderAndSkipsCancelledOnes) {
    std::mutex mutex;
    std::vector<std::string> ran;
    std::promise<void> done;
    {
        ThreadScheduler scheduler;
        // Each task appends its name under the mutex, since tasks run on the scheduler's thread.
        auto record = [&](std::string name) {
            return [&, name] {
                std::lock_guard lock(mutex);
                ran.push_back(name);
            };
        };
        scheduler.runAfter(30ms, record("a"));
        scheduler.runAfter(10ms, record("b"));
        auto cancelled = scheduler.runAfter(20ms, record("c"));
        // c would run at 20 ms but is cancelled, so it must never appear.
        scheduler.cancel(cancelled);
        scheduler.runAfter(40ms, [&] {
            record("d")();
            done.set_value();
        });
        // Waits for d, the last task due, before the scheduler is destroyed at the end of this
        // block.
        done.get_future().wait();
    }
    // Tasks run by due time, not by the order they were added.
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "a", "d"}));
}

TEST(ThreadExecutor, RunsTasksInOrderAndFinishesQueuedOnesWhenDestroyed) {
    std::vector<int> ran;
    {
        ThreadExecutor executor;
        for (int i = 0; i < 100; ++i) {
            // ran is read only after the executor is destroyed, which the test relies on instead
            // of a lock.
            executor.post([&ran, i] { ran.push_back(i); });
        }
    }
    // All 100 tasks ran in post order, so destruction finished queued tasks rather than dropping
    // them.
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(ran[i], i);
    }
}
