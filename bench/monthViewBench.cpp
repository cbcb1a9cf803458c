// Round trips of the month view on the heavy school year, as the page sends them to
// the core (request text in, answer text out): a keystroke in a note (stored, no
// rendering), a stored time pair (the date's rows, summary and messages rendered
// again), a quick add, and the whole view on a month switch. Each repetition times
// one round trip, so the median and the 95th percentile are those of single actions.
#include "../tests/fixtures/schoolYearFixture.h"
#include "app/application.h"
#include "app/clock.h"
#include "security/localStore.h"
#include "security/systemNotices.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace taktwerk;

double percentile95(const std::vector<double>& values) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
}

// The application unlocked with the heavy year, November open in the month view.
struct MonthViewSession {
    std::filesystem::path folder;
    std::unique_ptr<LocalStore> store;
    ManualClock clock{std::chrono::sys_days{std::chrono::year{2026} / 11 / 20} + std::chrono::hours{9}};
    std::unique_ptr<Application> application;
    std::string noteEntry;
    std::string timeEntry;

    MonthViewSession() {
        std::string pattern = (std::filesystem::temp_directory_path() / "taktwerk-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        store = std::move(LocalStore::open(folder)).value();
        for (const SystemNotice& notice : SYSTEM_NOTICES) {
            (void)acknowledgeSystemNotice(*store, notice.id, "2026-08-01T08:00:00.000Z");
        }
        application = std::make_unique<Application>(clock, store.get());
        application->action(R"({"action":"init"})");
        application->withController([this](Controller& controller) {
            controller.enterUnlocked(fixture::heavySchoolYear2026());
            const Json& november = controller.state()["entries"]["november"];
            noteEntry = november[0]["id"].get<std::string>();
            timeEntry = november[1]["id"].get<std::string>();
        });
        application->action(R"({"action":"selectMonth","value":"november"})");
        application->action(R"({"action":"switchView","args":{"view":"month"}})");
    }
    ~MonthViewSession() {
        application.reset();
        store.reset();
        std::filesystem::remove_all(folder);
    }
};

MonthViewSession& session() {
    static MonthViewSession instance;
    return instance;
}

void noteKeystroke(benchmark::State& run) {
    MonthViewSession& month = session();
    std::string note;
    for (auto _ : run) {
        note += 'x';
        benchmark::DoNotOptimize(
            month.application->action(R"({"action":"entryField","args":{"entryId":")" + month.noteEntry +
                                      R"(","field":"note"},"value":")" + note + R"("})"));
    }
}
BENCHMARK(noteKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(200)
    ->ComputeStatistics("p95", percentile95)
    ->ReportAggregatesOnly(true);

void storeTimePair(benchmark::State& run) {
    MonthViewSession& month = session();
    bool later = false;
    for (auto _ : run) {
        later = !later;
        benchmark::DoNotOptimize(month.application->action(
            R"({"action":"entryTime","args":{"entryId":")" + month.timeEntry +
            R"(","field":"to"},"value":")" + (later ? "13:30" : "13:00") + R"(","partner":"08:00"})"));
    }
}
BENCHMARK(storeTimePair)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(200)
    ->ComputeStatistics("p95", percentile95)
    ->ReportAggregatesOnly(true);

void quickAdd(benchmark::State& run) {
    MonthViewSession& month = session();
    for (auto _ : run) {
        benchmark::DoNotOptimize(month.application->action(
            R"({"action":"addEntry","args":{"date":"2026-11-21","assignment":"Sonstiges"}})"));
        run.PauseTiming();
        month.application->withController([](Controller& controller) {
            Json& list = controller.state()["entries"]["november"];
            for (auto entry = list.begin(); entry != list.end(); ++entry) {
                if ((*entry)["date"] == "2026-11-21" && (*entry)["assignment"] == "Sonstiges") {
                    list.erase(entry);
                    break;
                }
            }
        });
        run.ResumeTiming();
    }
}
BENCHMARK(quickAdd)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(200)
    ->ComputeStatistics("p95", percentile95)
    ->ReportAggregatesOnly(true);

void wholeMonthView(benchmark::State& run) {
    MonthViewSession& month = session();
    bool december = false;
    for (auto _ : run) {
        december = !december;
        benchmark::DoNotOptimize(
            month.application->action(std::string(R"({"action":"selectMonth","value":")") +
                                      (december ? "dezember" : "november") + R"("})"));
    }
}
BENCHMARK(wholeMonthView)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(100)
    ->ComputeStatistics("p95", percentile95)
    ->ReportAggregatesOnly(true);

} // namespace
