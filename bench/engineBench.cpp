// Speed of the accounting engine over a heavy school year: one month result, the
// school-year overview, and the warnings of all thirteen months as the warnings
// page collects them.
#include "../tests/fixtures/schoolYearFixture.h"
#include "calculations/accountingContext.h"
#include "calculations/catalogues.h"
#include "calculations/month.h"
#include "calculations/overview.h"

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

} // namespace
