// The school-year switch of the toolbar on a large record: the current school year
// 2031 and five archived years (2026 to 2030), every school day with two entries,
// as the security benchmark's large record. One switch is the page's request
// selectSchoolYear: remember the year, restore the other one from the archive, write
// the record at once (serialise, encrypt, store durably) and wait for the write,
// refill the selectors and render the active view. The median must stay below
// 50 ms.
//
// Arguments: the active view (0 the month view, 1 the dashboard) and whether every
// month of every year is closed (each month then carries its snapshot).
#include "../tests/fixtures/directSaveTarget.h"
#include "app/actions.h"
#include "app/allocatorTuning.h"
#include "app/clock.h"
#include "app/controller.h"
#include "app/router.h"
#include "app/timerQueue.h"
#include "benchTiming.h"
#include "calculations/catalogues.h"
#include "calculations/closedMonths.h"
#include "largeRecord.h"
#include "security/systemNotices.h"
#include "state/normalizeState.h"
#include "state/stateDefaults.h"
#include "state/uuid.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace taktwerk;
using namespace taktwerk::bench;

namespace {

constexpr const char* TODAY = "2032-09-15";

// The school year `year` with every month full (and closed), repaired.
Json fullYear(int year, bool closed) {
    Json state = createDefaultState();
    state["schoolYearStart"] = year;
    state["enabledSchoolYears"] = Json::array({2026, 2027, 2028, 2029, 2030, 2031});
    state["profile"]["firstName"] = "Erika";
    state["profile"]["contractHours"] = 25;
    state["entries"] = fullYearEntries(year);
    state["schedulePeriods"] = blankSchedulePeriods(year);
    normalizeState(state, TODAY);
    if (closed) {
        for (const MonthRow& row : MONTH_SEQUENCE) {
            closeMonth(state, row.key, TODAY, "2032-09-15T08:00:00.000Z");
        }
    }
    return state;
}

// 2031 current, 2026 to 2030 in the archive, as the application leaves them.
Json largeRecord(bool closed) {
    Json state = fullYear(2031, closed);
    for (int year = 2026; year <= 2030; ++year) {
        Json archived = fullYear(year, closed);
        Json payload = Json::object();
        for (const char* member :
             {"profile", "contractPeriods", "certificateEndTime", "entries", "monthSettings",
              "schedulePeriods", "vacations", "holidays", "certificateDays"}) {
            payload[member] = std::move(archived[member]);
        }
        state["schoolYearData"][std::to_string(year)] = std::move(payload);
    }
    return normalizeLoadedState(std::move(state), TODAY);
}

void schoolYearSwitch(benchmark::State& run) {
    keepLargeBlocksInHeap();
    BenchFolder folder;
    auto store = std::move(LocalStore::open(folder.path)).value();
    for (const SystemNotice& notice : SYSTEM_NOTICES) {
        (void)acknowledgeSystemNotice(*store, notice.id, "2026-08-01T08:00:00.000Z");
    }
    auto key = std::make_shared<const AesKey>(*importAesKey(SecretBytes(32)));
    ManualClock clock(std::chrono::sys_days{std::chrono::year{2032} / 9 / 15} + std::chrono::hours{8});
    TimerQueue timers{clock};
    Controller controller{clock, timers, store.get()};
    fixture::DirectSaveTarget saves(*store, key, controller);
    controller.setSaveTarget(&saves);
    Router router{controller, applicationActions()};
    controller.startPage();
    controller.enterUnlocked(largeRecord(run.range(1) != 0));
    controller.switchView(run.range(0) == 0 ? "month" : "dashboard");
    controller.takeAnswer();
    std::size_t recordBytes = serializeState(controller.state()).size();

    const std::string toArchived = R"({"action":"selectSchoolYear","value":"2030"})";
    const std::string toCurrent = R"({"action":"selectSchoolYear","value":"2031"})";
    // The first switch of each direction repairs what the archive held once.
    router.runAction(toArchived);
    router.runAction(toCurrent);

    std::vector<double> times;
    bool forth = true;
    for (auto _ : run) {
        auto start = std::chrono::steady_clock::now();
        RoutedAnswer answer = router.runAction(forth ? toArchived : toCurrent);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(answer);
        if (answer.httpStatus != 200) {
            run.SkipWithError("the switch was refused");
            return;
        }
        forth = !forth;
    }
    const double middle = median(times);
    run.counters["median_ms"] = middle;
    run.counters["record_kib"] = static_cast<double>(recordBytes) / 1024.0;
    run.SetLabel(middle < 50.0 ? "within budget (median < 50 ms)" : "OVER BUDGET (median >= 50 ms)");
}
BENCHMARK(schoolYearSwitch)
    ->ArgNames({"dashboard", "closed"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace
