// "CSV für Tabellenkalkulation" on the heavy school year: the exportCsv round trip as
// the page sends it (request text in, answer text with the file's content out), for
// the active month and for the school year.
#include "heavyYearSession.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace taktwerk;
using bench::percentile95;

struct CsvSession {
    bench::HeavyYearSession session{bench::at(2026, 11, 20, 9)};

    CsvSession() {
        session.request(R"({"action":"selectMonth","value":"november"})");
        session.switchView("export");
    }
};

CsvSession& csvSession() {
    static CsvSession instance;
    return instance;
}

void exportCsvMonth(benchmark::State& run) {
    CsvSession& csv = csvSession();
    for (auto _ : run) {
        benchmark::DoNotOptimize(csv.session.request(R"({"action":"exportCsv","args":{"scope":"month"}})"));
    }
}
BENCHMARK(exportCsvMonth)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(50)
    ->ComputeStatistics("p95", percentile95)
    ->ReportAggregatesOnly(true);

void exportCsvYear(benchmark::State& run) {
    CsvSession& csv = csvSession();
    for (auto _ : run) {
        benchmark::DoNotOptimize(csv.session.request(R"({"action":"exportCsv","args":{"scope":"year"}})"));
    }
}
BENCHMARK(exportCsvYear)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(50)
    ->ComputeStatistics("p95", percentile95)
    ->ReportAggregatesOnly(true);

} // namespace
