// The application as the page drives it, unlocked with the heavy school year of the
// engine benchmark, the system notices confirmed, on a clock the benchmark moves by
// hand (timers run when the benchmark ticks). Shared by the benchmarks of round trips.
#pragma once

#include "../tests/fixtures/schoolYearFixture.h"
#include "app/application.h"
#include "app/clock.h"
#include "security/localStore.h"
#include "security/systemNotices.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace taktwerk::bench {

// For ComputeStatistics: the 95th percentile of the repetitions.
inline double percentile95(const std::vector<double>& values) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
}

// `hour` o'clock UTC on the given day.
inline std::chrono::system_clock::time_point at(int year, unsigned month, unsigned day, int hour) {
    return std::chrono::sys_days{std::chrono::year{year} / static_cast<int>(month) / static_cast<int>(day)} +
           std::chrono::hours{hour};
}

class HeavyYearSession {
  public:
    explicit HeavyYearSession(std::chrono::system_clock::time_point start) : m_clock(start) {
        std::string pattern = (std::filesystem::temp_directory_path() / "taktwerk-bench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        m_store = std::move(LocalStore::open(m_folder)).value();
        for (const SystemNotice& notice : SYSTEM_NOTICES) {
            (void)acknowledgeSystemNotice(*m_store, notice.id, "2026-08-01T08:00:00.000Z");
        }
        m_application = std::make_unique<Application>(m_clock, m_store.get());
        m_application->action(R"({"action":"init"})");
        m_application->withController(
            [](Controller& controller) { controller.enterUnlocked(fixture::heavySchoolYear2026()); });
    }
    ~HeavyYearSession() {
        m_application.reset();
        m_store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    HeavyYearSession(const HeavyYearSession&) = delete;
    HeavyYearSession& operator=(const HeavyYearSession&) = delete;

    Application& application() { return *m_application; }
    ManualClock& clock() { return m_clock; }

    // A request of the page (request text in, answer text out).
    ApiReply request(const std::string& body) { return m_application->action(body); }
    ApiReply switchView(const std::string& view) {
        return request(R"({"action":"switchView","args":{"view":")" + view + R"("}})");
    }

  private:
    std::filesystem::path m_folder;
    std::unique_ptr<LocalStore> m_store;
    ManualClock m_clock;
    std::unique_ptr<Application> m_application;
};

} // namespace taktwerk::bench
