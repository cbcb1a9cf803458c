// Costs of the security layer: unlocking against the bare key derivation it is
// built on, and one durable encrypted write of a large state record.
#include "calculations/catalogues.h"
#include "calculations/closedMonths.h"
#include "security/authFlows.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"
#include "state/normalizeState.h"
#include "state/stateDefaults.h"
#include "state/uuid.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <openssl/evp.h>
#include <vector>

using namespace taktwerk;

namespace {

constexpr const char* PASSWORD = "Benchmark-Passwort-2026";
const StateHooks HOOKS = applicationStateHooks("2026-09-15");

// A folder below the temporary folder, removed when the benchmark ends.
struct BenchFolder {
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "taktwerk-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~BenchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

std::string isoDate(std::chrono::year_month_day day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

// Every weekday of every month of the school year startYear/startYear+1 with a
// morning entry from the timetable and an afternoon entry with activity and note.
Json fullYearEntries(int startYear) {
    using namespace std::chrono;
    Json entries = Json::object();
    for (const MonthRow& row : MONTH_SEQUENCE) {
        Json list = Json::array();
        year_month month{year(startYear + row.yearOffset),
                         std::chrono::month(static_cast<unsigned>(row.month))};
        for (sys_days day = sys_days(month / 1); day <= sys_days(month / last); day += days(1)) {
            weekday dayOfWeek(day);
            if (dayOfWeek == Saturday || dayOfWeek == Sunday) {
                continue;
            }
            std::string date = isoDate(year_month_day(day));
            list.push_back(Json{{"id", randomUuid()},
                                {"date", date},
                                {"assignment", "Schulassistenz"},
                                {"from", "07:45"},
                                {"to", "11:15"},
                                {"pauseMinutes", 0},
                                {"activity", ""},
                                {"note", "Automatisch aus Stundenplan"},
                                {"scheduleDerived", true},
                                {"scheduleHours", 3.5}});
            list.push_back(Json{{"id", randomUuid()},
                                {"date", date},
                                {"assignment", "Schulassistenz"},
                                {"from", "11:30"},
                                {"to", "14:10"},
                                {"pauseMinutes", 15},
                                {"activity", "Begleitung im Unterricht und in der Pause"},
                                {"note", "Absprache mit der Klassenleitung, Wochenplan besprochen"},
                                {"scheduleDerived", false}});
        }
        entries[std::string(row.key)] = std::move(list);
    }
    return entries;
}

// The current school year 2031, every month full; with `archivedYears` archived
// school years before it, every month of each full as well. With `closed`, every
// month is closed, so each carries its closed-month snapshot.
Json recordWithYears(int archivedYears, bool closed) {
    Json state = createDefaultState();
    state["schoolYearStart"] = 2031;
    state["enabledSchoolYears"] = Json::array({2026, 2027, 2028, 2029, 2030, 2031});
    state["profile"]["firstName"] = "Erika";
    state["profile"]["contractHours"] = 25;
    state["entries"] = fullYearEntries(2031);
    if (closed) {
        // Every month closed, in calendar order, as at the end of the school year.
        for (const MonthRow& row : MONTH_SEQUENCE) {
            closeMonth(state, row.key, "2032-09-15", "2032-09-15T08:00:00.000Z");
        }
    }
    Json archive = Json::object();
    for (int year = 2031 - archivedYears; year < 2031; ++year) {
        archive[std::to_string(year)] = Json{{"profile", state["profile"]},
                                             {"contractPeriods", Json::array()},
                                             {"certificateEndTime", "10:40"},
                                             {"entries", fullYearEntries(year)},
                                             {"monthSettings", state["monthSettings"]},
                                             {"schedulePeriods", blankSchedulePeriods(year)},
                                             {"vacations", Json::array()},
                                             {"holidays", Json::array()},
                                             {"certificateDays", Json::array()}};
    }
    state["schoolYearData"] = std::move(archive);
    return state;
}

// The large record: five archived school years.
Json largeRecord(bool closed) {
    return recordWithYears(5, closed);
}

// Hooks that only lay records over the default record, to show the cost of the
// security layer without the state layer's repair.
StateHooks hooksWithoutRepair() {
    StateHooks hooks = HOOKS;
    hooks.normalizeLoaded = [](Json candidate) { return layOverDefaultState(std::move(candidate)); };
    return hooks;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU time of the calling thread: what a stage costs without the waits that a
// loaded machine adds.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Unlock against 600000 bare PBKDF2-HMAC-SHA-256 rounds measured alternately in
// the same run. Reports the medians and their ratio, which must stay below 1.15.
// Arguments: archived school years in the record (0: one full year; 5: the large
// record), whether the state layer repairs the record (1) or the record is only
// laid over the default (0), which isolates the cost of this layer, and whether
// every month is closed (archived 5 with closed 1: the largest record, 3.9 MiB).
// cpu_ratio compares the CPU time of the calling thread, which a loaded machine
// inflates less than the wall time.
void unlockAgainstBarePbkdf2(benchmark::State& state) {
    BenchFolder folder;
    auto store = std::move(LocalStore::open(folder.path)).value();
    auto setup = setupPassword(*store, PASSWORD, PASSWORD, HOOKS);
    if (!setup) {
        state.SkipWithError(setup.error().c_str());
        return;
    }
    Json record = recordWithYears(static_cast<int>(state.range(0)), state.range(2) != 0);
    std::string text = serializeState(record);
    (void)writeEncryptedState(*store, SaveSnapshot{text, setup->cryptoKey});
    const StateHooks hooks = state.range(1) != 0 ? HOOKS : hooksWithoutRepair();
    // The first unlock completes the closed-month snapshots once, as the first
    // unlock after an update would; the measured unlocks read the repaired record.
    (void)unlockWithPassword(*store, PASSWORD, hooks);

    const unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char output[32];
    std::vector<double> bare;
    std::vector<double> unlock;
    std::vector<double> bareCpu;
    std::vector<double> unlockCpu;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double cpuStart = threadCpuMilliseconds();
        PKCS5_PBKDF2_HMAC(PASSWORD, static_cast<int>(std::strlen(PASSWORD)), salt, sizeof salt, 600000,
                          EVP_sha256(), sizeof output, output);
        benchmark::DoNotOptimize(output);
        bare.push_back(millisecondsSince(start));
        bareCpu.push_back(threadCpuMilliseconds() - cpuStart);

        start = std::chrono::steady_clock::now();
        cpuStart = threadCpuMilliseconds();
        auto unlocked = unlockWithPassword(*store, PASSWORD, hooks);
        unlock.push_back(millisecondsSince(start));
        unlockCpu.push_back(threadCpuMilliseconds() - cpuStart);
        if (!unlocked) {
            state.SkipWithError(unlocked.error().c_str());
            return;
        }
    }
    double ratio = median(unlock) / median(bare);
    state.counters["record_kib"] = static_cast<double>(text.size()) / 1024.0;
    state.counters["bare_ms"] = median(bare);
    state.counters["unlock_ms"] = median(unlock);
    state.counters["ratio"] = ratio;
    state.counters["cpu_ratio"] = median(unlockCpu) / median(bareCpu);
    state.SetLabel(ratio < 1.15 ? "within budget (ratio < 1.15)" : "OVER BUDGET (ratio >= 1.15)");
}
BENCHMARK(unlockAgainstBarePbkdf2)
    ->ArgNames({"archivedYears", "repair", "closed"})
    ->Args({0, 1, 0})
    ->Args({0, 0, 0})
    ->Args({0, 1, 1})
    ->Args({5, 1, 0})
    ->Args({5, 0, 0})
    ->Args({5, 1, 1})
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

// One write of the large record as the save queue does it: serialise, encrypt
// under the data key and store durably (synchronous=FULL), with the median of
// each stage. The median of the whole must stay below 20 ms. Argument: whether
// every month is closed (each with its snapshot, four times the size).
void writeLargeRecord(benchmark::State& state) {
    BenchFolder folder;
    auto store = std::move(LocalStore::open(folder.path)).value();
    auto key = std::make_shared<const AesKey>(*importAesKey(SecretBytes(32)));
    Json record = largeRecord(state.range(0) != 0);
    std::vector<double> cpu;
    std::vector<double> serialise;
    std::vector<double> encrypt;
    std::vector<double> write;
    std::vector<double> total;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double cpuStart = threadCpuMilliseconds();
        std::string text = serializeState(record);
        serialise.push_back(millisecondsSince(start));
        auto stage = std::chrono::steady_clock::now();
        auto envelope = encryptStateText(text, *key);
        encrypt.push_back(millisecondsSince(stage));
        stage = std::chrono::steady_clock::now();
        Status written =
            envelope ? store->set(ENCRYPTED_STATE_KEY, envelope.value()) : Status(envelope.failure());
        write.push_back(millisecondsSince(stage));
        total.push_back(millisecondsSince(start));
        cpu.push_back(threadCpuMilliseconds() - cpuStart);
        bytes = text.size();
        if (!written) {
            state.SkipWithError(written.error().c_str());
            return;
        }
    }
    state.counters["record_kib"] = static_cast<double>(bytes) / 1024.0;
    state.counters["serialise_ms"] = median(serialise);
    state.counters["encrypt_ms"] = median(encrypt);
    state.counters["store_ms"] = median(write);
    state.counters["median_ms"] = median(total);
    state.counters["cpu_ms"] = median(cpu);
    state.SetLabel(median(total) < 20.0 ? "within budget (median < 20 ms)" : "OVER BUDGET (median >= 20 ms)");
}
BENCHMARK(writeLargeRecord)->ArgName("closed")->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace
