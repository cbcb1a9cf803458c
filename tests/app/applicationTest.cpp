/*
 * Tests Application's request and poll handling against a real store in a temporary folder, with a
 * clock moved by hand. Actions are posted as JSON text, and their answers carry sequence numbers.
 * Polls give "since" to ask for newer answers, either at once (pollNow) or by waiting
 * (waitForPoll). The tests cover background answers in order, work finished on another thread,
 * closing the polls, the save on shutdown, unreadable request text, and a newer poll replacing a
 * waiting one.
 */
#include "appFixture.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

using namespace taktwerk;
using namespace std::chrono_literals;
using taktwerk::testing::StoreFolder;
using taktwerk::testing::testStart;

namespace {

struct ApplicationFixture : ::testing::Test {
    StoreFolder folder;
    ManualClock clock{testStart()};
    Application application{clock, &folder.store()};

    // Sends one action and parses the JSON text of its answer.
    Json post(const std::string& body) { return Json::parse(application.action(body).json); }
};

} // namespace

TEST_F(ApplicationFixture, BackgroundAnswersReachThePollInOrder) {
    folder.confirmAllNotices();
    int wakes = 0;
    application.setWakeHandler([&] { ++wakes; });
    Json init = post(R"({"action":"init"})");
    EXPECT_EQ(init["ok"], true);
    // The month view leaves the badge to the deferred refresh (the dashboard computes it itself).
    application.withController([](Controller& controller) {
        controller.viewState().activeView = "month";
        controller.enterUnlocked(createDefaultState());
    });
    // Later polls ask for answers numbered above this sequence.
    std::uint64_t since = init["sequence"];
    EXPECT_EQ(wakes, 1) << "after an action the shell re-arms its timers";

    std::string pollBody = "{\"since\":" + std::to_string(since) + "}";
    // Nothing newer than init exists yet, so pollNow gives no reply.
    EXPECT_FALSE(application.pollNow(pollBody).has_value());
    ASSERT_TRUE(application.nextTimerDue().has_value()) << "the first render planned the badge refresh";

    // Moving the clock 250 ms lets tick run the planned refresh, which makes a background answer
    // and wakes the shell again.
    clock.advance(250ms);
    application.tick();
    EXPECT_EQ(wakes, 2);
    auto reply = application.pollNow(pollBody);
    ASSERT_TRUE(reply.has_value());
    Json json = Json::parse(*reply);
    ASSERT_EQ(json["answers"].size(), 1u);
    EXPECT_GT(json["answers"][0]["sequence"].get<std::uint64_t>(), since);
    // The fixture treats a missing hidden attribute as shown, so an empty-string value means the
    // refresh hides the warnings navigation.
    EXPECT_EQ(json["answers"][0]["attributes"]["warningsNav"]["hidden"], "");
    // The reply's sequence is that of its newest answer, so the next poll can pass it as "since".
    EXPECT_EQ(json["sequence"], json["answers"][0]["sequence"]);

    // A later action answer is numbered above the background answer.
    Json later = post(R"({"action":"switchView","args":{"view":"month"}})");
    EXPECT_GT(later["sequence"].get<std::uint64_t>(), json["sequence"].get<std::uint64_t>());
    std::string newer = "{\"since\":" + std::to_string(json["sequence"].get<std::uint64_t>()) + "}";
    // Asking from the action's predecessor would find it; asking from the background answer's
    // number finds nothing, because action answers do not reach the poll.
    EXPECT_FALSE(application.pollNow(newer).has_value());
    EXPECT_FALSE(application.pollNow("not json").value_or("").empty())
        << "a malformed poll asks from the start";
}

TEST_F(ApplicationFixture, WorkFinishedOnAnotherThreadReachesTheWaitingPoll) {
    Json init = post(R"({"action":"init"})");
    std::string since = "{\"since\":" + std::to_string(init["sequence"].get<std::uint64_t>()) + "}";
    // The delay lets the main thread reach waitForPoll before the work finishes; the 60 s limit is
    // far above it.
    std::thread worker([&] {
        std::this_thread::sleep_for(50ms);
        application.runInBackground(
            [](Controller& controller) { controller.setStatus("Gespeichert 09:15"); });
    });
    Json reply = Json::parse(application.waitForPoll(since, 60s));
    worker.join();
    ASSERT_EQ(reply["answers"].size(), 1u);
    EXPECT_EQ(reply["answers"][0]["status"], "Gespeichert 09:15");
}

TEST_F(ApplicationFixture, WaitingPollsEndWhenThePollsAreClosed) {
    std::string reply;
    // The "since" of 0 asks for everything, and the waiter blocks because no answer exists yet.
    std::thread waiter([&] { reply = application.waitForPoll(R"({"since":0})", 60s); });
    std::this_thread::sleep_for(50ms);
    application.closePolls();
    waiter.join();
    EXPECT_EQ(Json::parse(reply)["answers"], Json::array());
    EXPECT_EQ(Json::parse(application.waitForPoll(R"({"since":0})", 60s))["answers"], Json::array())
        << "after closing, polls answer at once";
}

TEST_F(ApplicationFixture, ShutdownWritesThePendingSave) {
    struct RecordingTarget : SaveTarget {
        int requests = 0;
        int flushes = 0;
        void requestSave() override { ++requests; }
        void flush() override { ++flushes; }
    } target;
    application.setSaveTarget(&target);
    post(R"({"action":"init"})");
    application.withController([](Controller& controller) { controller.requestSave(); });
    application.shutdown();
    EXPECT_EQ(target.requests, 1);
    EXPECT_EQ(target.flushes, 1);
}

TEST_F(ApplicationFixture, InvalidTextInARequestNeverBreaksTheAnswer) {
    Json answer = post("{\"action\":\"\xff\xfe\"}");
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["error"], "Die Anfrage konnte nicht gelesen werden.");
}

TEST_F(ApplicationFixture, OnlyOnePollWaitsANewerOneAnswersTheOlderAtOnce) {
    std::mutex mutex;
    std::vector<std::string> replies(20);
    std::vector<std::thread> polls;
    for (std::size_t index = 0; index < replies.size(); ++index) {
        // Each thread waits with "since" 0; the shared mutex guards the replies vector.
        polls.emplace_back([&, index] {
            std::string reply = application.waitForPoll(R"({"since":0})", 60s);
            std::lock_guard lock(mutex);
            replies[index] = std::move(reply);
        });
    }
    // Nineteen of them end without any answer in the background: each was replaced.
    auto superseded = [&] {
        std::lock_guard lock(mutex);
        return std::count_if(replies.begin(), replies.end(), [](const std::string& reply) {
            return !reply.empty() && Json::parse(reply).value("superseded", false);
        });
    };
    // Waits at most 6000 × 10 ms = 60 s for all 19 replaced polls to return.
    for (int waited = 0; waited < 6000 && superseded() < 19; ++waited) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(superseded(), 19);
    // The one poll still waiting gets this answer, so every thread can be joined.
    application.runInBackground([](Controller& controller) { controller.setStatus("Gespeichert 09:15"); });
    for (std::thread& poll : polls) {
        poll.join();
    }
    // The only reply not marked superseded belongs to the poll that was still waiting.
    auto last = std::find_if(replies.begin(), replies.end(), [](const std::string& reply) {
        return !Json::parse(reply).value("superseded", false);
    });
    ASSERT_NE(last, replies.end());
    EXPECT_EQ(Json::parse(*last)["answers"][0]["status"], "Gespeichert 09:15");
}
