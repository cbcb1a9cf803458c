// Speed of the accounting engine over a heavy school year: one month result, the
// school-year overview, the warnings of all thirteen months as the warnings page
// collects them, and the suggested entries of the whole year.
#include "../tests/fixtures/schoolYearFixture.h"
#include "calculations/accountingContext.h"
#include "calculations/catalogues.h"
#include "calculations/month.h"
#include "calculations/overview.h"
#include "calculations/rules/suggestions.h"

#include <benchmark/benchmark.h>

namespace {

using namespace taktwerk;

constexpr const char* TODAY = "2027-09-30";

const Json& heavyYear() {
    static const Json state = fixture::heavySchoolYear2026();
    return state;
}

void computeMonthOpen(benchmark::State& run) {
    const Json& state = heavyYear();
    for (auto _ : run) {
        benchmark::DoNotOptimize(computeMonth(state, "november", TODAY));
    }
}
BENCHMARK(computeMonthOpen)->Unit(benchmark::kMicrosecond);

void computeMonthClosed(benchmark::State& run) {
    const Json& state = heavyYear();
    for (auto _ : run) {
        benchmark::DoNotOptimize(computeMonth(state, "september", TODAY));
    }
}
BENCHMARK(computeMonthClosed)->Unit(benchmark::kMicrosecond);

void computeOverviewOfYear(benchmark::State& run) {
    const Json& state = heavyYear();
    for (auto _ : run) {
        benchmark::DoNotOptimize(computeOverview(state, TODAY));
    }
}
BENCHMARK(computeOverviewOfYear)->Unit(benchmark::kMillisecond);

// The warnings page: every month's warnings (frozen for closed months).
void warningsOfSchoolYear(benchmark::State& run) {
    const Json& state = heavyYear();
    for (auto _ : run) {
        AccountingContext context(state);
        std::size_t count = 0;
        for (const MonthRow& month : MONTH_SEQUENCE) {
            count += computeMonthWarnings(context, month.key, TODAY).size();
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(warningsOfSchoolYear)->Unit(benchmark::kMillisecond);

// The same through the full month results, without sharing anything between the months.
void warningsOfSchoolYearFromMonthResults(benchmark::State& run) {
    const Json& state = heavyYear();
    for (auto _ : run) {
        std::size_t count = 0;
        for (const MonthRow& month : MONTH_SEQUENCE) {
            count += computeMonth(state, month.key, TODAY)["warnings"].size();
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(warningsOfSchoolYearFromMonthResults)->Unit(benchmark::kMillisecond);

// "Alles ergänzen" on the heavy year. As it is (argument 0), nothing is missing: the
// cost of checking every day and entry. With Kind C's Tuesday end moved from 15:00
// to 16:00 (argument 1), the automatic entries on the Tuesdays of even weeks in the
// open months are replaced as well.
void generateSuggestionsOfYear(benchmark::State& run) {
    Json state = heavyYear();
    if (run.range(0) == 1) {
        state["schedulePeriods"][0]["children"][2]["evenWeek"]["Di"]["to"] = "16:00";
    }
    int counter = 0;
    const IdGenerator newId = [&counter] { return "bench-" + std::to_string(++counter); };
    int created = 0;
    for (auto _ : run) {
        SuggestedEntries result = generateSuggestedEntries(state, {}, newId);
        created = result.created;
        benchmark::DoNotOptimize(result);
    }
    run.counters["created"] = created;
}
BENCHMARK(generateSuggestionsOfYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
