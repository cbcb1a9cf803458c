// The application behind its password as the page drives it: actions posted one
// after the other, background answers read from the poll, a real store in a
// temporary folder and the real key derivation on the session's worker.
#pragma once

#include "appFixture.h"

#include <chrono>
#include <functional>
#include <vector>

namespace taktwerk::testing {

struct PageSessionFixture : ::testing::Test {
    StoreFolder folder;
    ManualClock clock{testStart()};
    std::unique_ptr<Application> application = std::make_unique<Application>(clock, &folder.store());
    std::uint64_t since = 0;
    std::vector<Json> received; // every background answer
    std::size_t nextUnread = 0;

    Json post(const Json& request) {
        Json answer = Json::parse(application->action(request.dump()).json);
        since = std::max(since, answer["sequence"].get<std::uint64_t>());
        return answer;
    }

    // Waits for the next background answer that `matches` (answers before it are
    // passed over); fails after a minute.
    Json awaitBackground(const std::function<bool(const Json&)>& matches) {
        using namespace std::chrono_literals;
        auto deadline = std::chrono::steady_clock::now() + 60s;
        for (;;) {
            while (nextUnread < received.size()) {
                const Json& answer = received[nextUnread++];
                if (matches(answer)) {
                    return answer;
                }
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "no background answer arrived";
                return Json::object();
            }
            Json reply =
                Json::parse(application->waitForPoll(R"({"since":)" + std::to_string(since) + "}", 5s));
            since = std::max(since, reply["sequence"].get<std::uint64_t>());
            for (const Json& answer : reply["answers"]) {
                received.push_back(answer);
            }
        }
    }

    // The answer shows the application frame (the overlay is gone).
    static bool entersApplication(const Json& answer) {
        return answer.contains("attributes") && answer["attributes"].contains("appFrame") &&
               answer["attributes"]["appFrame"].contains("hidden") &&
               answer["attributes"]["appFrame"]["hidden"].is_null();
    }
};

} // namespace taktwerk::testing
