// Kills a process that saves bursts of changes at random moments, many times, and
// checks after each kill that the store holds one complete record, never older
// than the last write the process saw completed.
#include "security/authFlows.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"
#include "temporaryFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace taktwerk;
using namespace std::chrono_literals;

namespace {

constexpr const char* PASSWORD = "Absturz-Test-2026";
const StateHooks HOOKS = applicationStateHooks("2026-09-15");
constexpr int PAYLOAD_ENTRIES = 1500;

// A record whose every part names its sequence number, so that a mix of two
// versions or a cut-off record is detected.
Json recordNumber(long n) {
    Json payload = Json::array();
    for (int i = 0; i < PAYLOAD_ENTRIES; ++i) {
        payload.push_back("eintrag-" + std::to_string(n) + "-" + std::to_string(i));
    }
    return Json{{"n", n}, {"payload", std::move(payload)}, {"last", n}};
}

// The sequence number of a complete record; -1 for anything else.
long completeNumber(const Json& record) {
    if (!record.is_object() || !record.contains("n") || !record["n"].is_number_integer() ||
        !record.contains("payload") || record["payload"].size() != PAYLOAD_ENTRIES ||
        record.value("last", -2L) != record["n"]) {
        return -1;
    }
    long n = record["n"].get<long>();
    for (int i = 0; i < PAYLOAD_ENTRIES; ++i) {
        if (record["payload"][i] != "eintrag-" + std::to_string(n) + "-" + std::to_string(i)) {
            return -1;
        }
    }
    return n;
}

// The child: saves records n, n+1, ... through a save queue as fast as it can,
// mostly with immediate writes and sometimes debounced, and reports every
// completed write on the pipe. Runs until it is killed.
[[noreturn]] void saveUntilKilled(const std::filesystem::path& folder, const SecretBytes& keyBytes, long n,
                                  int reportPipe, unsigned seed) {
    auto opened = LocalStore::open(folder);
    if (!opened) {
        _exit(3);
    }
    auto store = std::move(opened).value();
    auto key = std::make_shared<const AesKey>(*importAesKey(keyBytes));
    std::mutex session;
    Json state = recordNumber(n);
    ThreadExecutor writeQueue;
    ThreadScheduler scheduler([&session](const std::function<void()>& task) {
        std::lock_guard lock(session);
        task();
    });
    SaveQueue::Hooks hooks;
    hooks.isUnlocked = [] { return true; };
    hooks.takeSnapshot = [&]() -> std::optional<SaveSnapshot> {
        return SaveSnapshot{serializeState(state), key};
    };
    hooks.write = [&](const SaveSnapshot& snapshot) -> Status {
        Status written = writeEncryptedState(*store, snapshot);
        if (written) {
            long number = std::strtol(snapshot.plainText.c_str() + 5, nullptr, 10); // {"n":N,...
            if (write(reportPipe, &number, sizeof number) != sizeof number) {
                _exit(4);
            }
        }
        return written;
    };
    SaveQueue queue(scheduler, writeQueue, hooks);
    std::mt19937 random(seed);
    for (;;) {
        {
            std::lock_guard lock(session);
            state = recordNumber(++n);
            queue.saveState(random() % 4 == 0 ? SaveMode::Debounced : SaveMode::Flush);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    }
}

} // namespace

TEST(CrashSafety, StoreUnlocksToOneCompleteRecordAfterRandomKills) {
    taktwerk::testing::TemporaryFolder folder;
    SecretBytes keyBytes;
    {
        auto store = std::move(LocalStore::open(folder.path())).value();
        auto data = setupPassword(*store, PASSWORD, PASSWORD, HOOKS);
        ASSERT_TRUE(data.ok());
        keyBytes = data->dataKeyBytes;
        ASSERT_TRUE(
            writeEncryptedState(*store, SaveSnapshot{serializeState(recordNumber(0)), data->cryptoKey}));
    }
    AesKey key = *importAesKey(keyBytes);
    unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    long stored = 0;
    int killedWhileWriting = 0;
    for (int round = 0; round < 30; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            saveUntilKilled(folder.path(), keyBytes, stored, report[1], static_cast<unsigned>(random()));
        }
        close(report[1]);
        // From right after the start (the store still opening) to well into the bursts.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % 400));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early: " << status;

        long acknowledged = -1;
        long number = 0;
        int acknowledgements = 0;
        while (read(report[0], &number, sizeof number) == sizeof number) {
            acknowledged = number;
            ++acknowledgements;
        }
        close(report[0]);

        auto store = std::move(LocalStore::open(folder.path())).value();
        auto text = store->get(ENCRYPTED_STATE_KEY);
        ASSERT_TRUE(text.ok() && text.value()) << "round " << round;
        auto plain = decryptString(Json::parse(*text.value(), nullptr, false), key);
        ASSERT_TRUE(plain) << "round " << round << ": stored envelope does not decrypt";
        long n = completeNumber(Json::parse(*plain, nullptr, false));
        ASSERT_GE(n, 0) << "round " << round << ": incomplete record";
        // Every write the child saw completed is on disk, and nothing went backwards.
        EXPECT_GE(n, acknowledged) << "round " << round;
        EXPECT_GE(n, stored) << "round " << round;
        killedWhileWriting += n > acknowledged ? 1 : 0;
        stored = n;
    }
    // The kills fell into running writes often enough to mean something.
    RecordProperty("killedWhileWriting", killedWhileWriting);

    auto store = std::move(LocalStore::open(folder.path())).value();
    auto unlocked = unlockWithPassword(*store, PASSWORD, HOOKS);
    ASSERT_TRUE(unlocked.ok()) << unlocked.error();
    EXPECT_EQ(completeNumber(unlocked->state), stored);
    EXPECT_GT(stored, 0);
}
