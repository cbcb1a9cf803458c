// The school-year views on the heavy school year, as the page asks for them: the
// warnings page, the warning badge recomputed after a save, the dashboard (overview,
// works-agreement leave status, set-up strip, forecast), and the forecast alone.
//
// The renders go through the page's request (request text in, answer text out). A
// new data revision before each one makes the render recompute what the caches of
// the record hold (warning items, forecast), as after any change of the record.
#include "calculations/rules/forecast.h"
#include "heavyYearSession.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace taktwerk;

bench::HeavyYearSession& session() {
    static bench::HeavyYearSession instance{bench::at(2026, 11, 20, 9)};
    return instance;
}

void newDataRevision(bench::HeavyYearSession& session) {
    session.application().withController(
        [](Controller& controller) { controller.invalidateDerivedCaches(); });
}

// Fails the run when the session does not show `view`: an empty warnings page would
// fall back to the dashboard, and the figures would measure the wrong view.
bool showsView(benchmark::State& run, bench::HeavyYearSession& session, const std::string& view) {
    std::string active = session.application().withController(
        [](Controller& controller) { return controller.viewState().activeView; });
    if (active != view) {
        run.SkipWithError(("the session shows " + active + " instead of " + view).c_str());
        return false;
    }
    return true;
}

std::size_t warningItemCount(bench::HeavyYearSession& session) {
    return session.application().withController(
        [](Controller& controller) { return controller.collectWarningItems().size(); });
}

void warningsPage(benchmark::State& run) {
    bench::HeavyYearSession& year = session();
    year.switchView("warnings");
    if (!showsView(run, year, "warnings")) {
        return;
    }
    for (auto _ : run) {
        run.PauseTiming();
        newDataRevision(year);
        run.ResumeTiming();
        benchmark::DoNotOptimize(year.switchView("warnings"));
    }
    run.counters["items"] = static_cast<double>(warningItemCount(year));
}
BENCHMARK(warningsPage)->Unit(benchmark::kMillisecond);

// A time pair stored in the month view plans the badge's refresh; the timer fires
// once the delay has passed. Timed: the tick that runs it (warning items collected,
// badge rendered, the answer kept for the page's poll).
void badgeRefreshAfterSave(benchmark::State& run) {
    bench::HeavyYearSession& year = session();
    year.request(R"({"action":"selectMonth","value":"november"})");
    year.switchView("month");
    if (!showsView(run, year, "month")) {
        return;
    }
    std::string entryId = year.application().withController([](Controller& controller) {
        return controller.state()["entries"]["november"][1]["id"].get<std::string>();
    });
    bool later = false;
    int refreshes = 0;
    for (auto _ : run) {
        run.PauseTiming();
        later = !later;
        year.request(R"({"action":"entryTime","args":{"entryId":")" + entryId +
                     R"(","field":"to"},"value":")" + (later ? "13:30" : "13:00") +
                     R"(","partner":"08:00"})");
        year.clock().advance(WARNING_REFRESH_AFTER_SAVE);
        bool planned = year.application().withController(
            [](Controller& controller) { return controller.viewState().warningRefreshTimer.has_value(); });
        refreshes += planned ? 1 : 0;
        run.ResumeTiming();
        year.application().tick();
    }
    if (refreshes != static_cast<int>(run.iterations())) {
        run.SkipWithError("a stored time pair did not plan the badge's refresh");
    }
    run.counters["items"] = static_cast<double>(warningItemCount(year));
}
BENCHMARK(badgeRefreshAfterSave)->Unit(benchmark::kMillisecond);

// Argument 1: a new data revision before each render (overview, warning items and
// forecast recomputed); argument 0: the steady state, where only the overview is
// computed again and the warning items and the forecast come from their caches.
void dashboard(benchmark::State& run) {
    bench::HeavyYearSession& year = session();
    year.switchView("dashboard");
    if (!showsView(run, year, "dashboard")) {
        return;
    }
    const bool changed = run.range(0) == 1;
    for (auto _ : run) {
        if (changed) {
            run.PauseTiming();
            newDataRevision(year);
            run.ResumeTiming();
        }
        benchmark::DoNotOptimize(year.switchView("dashboard"));
    }
}
BENCHMARK(dashboard)->ArgName("changed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The forecast early in the school year, most accounting dates still ahead.
constexpr const char* EARLY_TODAY = "2026-09-14";

const Json& heavyYear() {
    static const Json state = fixture::heavySchoolYear2026();
    return state;
}

void plannedBalance(benchmark::State& run) {
    const Json& state = heavyYear();
    for (auto _ : run) {
        benchmark::DoNotOptimize(plannedSchoolYearBalance(state, EARLY_TODAY));
    }
}
BENCHMARK(plannedBalance)->Unit(benchmark::kMillisecond);

// The overview's last running balance next to the planned one.
void schoolYearForecast(benchmark::State& run) {
    const Json& state = heavyYear();
    for (auto _ : run) {
        benchmark::DoNotOptimize(forecastSchoolYear(state, EARLY_TODAY));
    }
}
BENCHMARK(schoolYearForecast)->Unit(benchmark::kMillisecond);

} // namespace
