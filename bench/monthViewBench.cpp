// Round trips of the month view on the heavy school year, as the page sends them to
// the core (request text in, answer text out): a keystroke in a note (stored, no
// rendering), a stored time pair (the date's rows, summary and messages rendered
// again), a quick add, and the whole view on a month switch. Each repetition times
// one round trip, so the median and the 95th percentile are those of single actions.
#include "heavyYearSession.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace taktwerk;
using bench::percentile95;

// November open in the month view; a note entry and an entry with times to edit.
struct MonthViewSession {
    bench::HeavyYearSession session{bench::at(2026, 11, 20, 9)};
    Application* application = &session.application();
    std::string noteEntry;
    std::string timeEntry;

    MonthViewSession() {
        application->withController([this](Controller& controller) {
            const Json& november = controller.state()["entries"]["november"];
            noteEntry = november[0]["id"].get<std::string>();
            timeEntry = november[1]["id"].get<std::string>();
        });
        application->action(R"({"action":"selectMonth","value":"november"})");
        session.switchView("month");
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
