// Costs of the security layer: unlocking against the bare key derivation it is
// built on, and one durable encrypted write of a large state record.
#include "calculations/catalogues.h"
#include "security/authFlows.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"
#include "state/stateDefaults.h"
#include "state/uuid.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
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

Json closedMonthSettings() {
    Json settings = Json::object();
    for (const MonthRow& row : MONTH_SEQUENCE) {
        settings[std::string(row.key)] =
            Json{{"paidPlusHours", 0},
                 {"closed", true},
                 {"closedSnapshot", Json{{"targetHours", 101.5},
                                         {"actualHours", 104.25},
                                         {"balance", 2.75},
                                         {"runningBalance", 12.5},
                                         {"closedAt", "2027-09-01T08:00:00.000Z"}}}};
    }
    return settings;
}

// The current school year 2031 with five archived years 2026-2030, every month full.
Json largeRecord() {
    Json state = createDefaultState();
    state["schoolYearStart"] = 2031;
    state["enabledSchoolYears"] = Json::array({2026, 2027, 2028, 2029, 2030, 2031});
    state["profile"]["firstName"] = "Erika";
    state["profile"]["contractHours"] = 25;
    state["entries"] = fullYearEntries(2031);
    state["monthSettings"] = closedMonthSettings();
    Json archive = Json::object();
    for (int year = 2026; year <= 2030; ++year) {
        archive[std::to_string(year)] = Json{{"profile", state["profile"]},
                                             {"contractPeriods", Json::array()},
                                             {"certificateEndTime", "10:40"},
                                             {"entries", fullYearEntries(year)},
                                             {"monthSettings", closedMonthSettings()},
                                             {"schedulePeriods", blankSchedulePeriods(year)},
                                             {"vacations", Json::array()},
                                             {"holidays", Json::array()},
                                             {"certificateDays", Json::array()}};
    }
    state["schoolYearData"] = std::move(archive);
    return state;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Unlock of a store holding the large record, against 600000 bare PBKDF2-HMAC-
// SHA-256 rounds measured alternately in the same run. Reports the medians and
// their ratio, which must stay below 1.15.
void unlockAgainstBarePbkdf2(benchmark::State& state) {
    BenchFolder folder;
    auto store = std::move(LocalStore::open(folder.path)).value();
    auto setup = setupPassword(*store, PASSWORD, PASSWORD, HOOKS);
    if (!setup) {
        state.SkipWithError(setup.error().c_str());
        return;
    }
    Json record = largeRecord();
    (void)writeEncryptedState(*store, SaveSnapshot{serializeState(record), setup->cryptoKey});

    const unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char output[32];
    std::vector<double> bare;
    std::vector<double> unlock;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        PKCS5_PBKDF2_HMAC(PASSWORD, static_cast<int>(std::strlen(PASSWORD)), salt, sizeof salt, 600000,
                          EVP_sha256(), sizeof output, output);
        benchmark::DoNotOptimize(output);
        bare.push_back(millisecondsSince(start));

        start = std::chrono::steady_clock::now();
        auto unlocked = unlockWithPassword(*store, PASSWORD, HOOKS);
        unlock.push_back(millisecondsSince(start));
        if (!unlocked) {
            state.SkipWithError(unlocked.error().c_str());
            return;
        }
    }
    double ratio = median(unlock) / median(bare);
    state.counters["bare_ms"] = median(bare);
    state.counters["unlock_ms"] = median(unlock);
    state.counters["ratio"] = ratio;
    state.SetLabel(ratio < 1.15 ? "within budget (ratio < 1.15)" : "OVER BUDGET (ratio >= 1.15)");
}
BENCHMARK(unlockAgainstBarePbkdf2)->Iterations(7)->Unit(benchmark::kMillisecond);

// One write of the large record as the save queue does it: serialise, encrypt
// under the data key and store durably (synchronous=FULL). Median must stay
// below 20 ms.
void writeLargeRecord(benchmark::State& state) {
    BenchFolder folder;
    auto store = std::move(LocalStore::open(folder.path)).value();
    auto key = std::make_shared<const AesKey>(*importAesKey(SecretBytes(32)));
    Json record = largeRecord();
    std::vector<double> times;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        SaveSnapshot snapshot{serializeState(record), key};
        bytes = snapshot.plainText.size();
        Status written = writeEncryptedState(*store, snapshot);
        times.push_back(millisecondsSince(start));
        if (!written) {
            state.SkipWithError(written.error().c_str());
            return;
        }
    }
    state.counters["record_kib"] = static_cast<double>(bytes) / 1024.0;
    state.counters["median_ms"] = median(times);
    state.SetLabel(median(times) < 20.0 ? "within budget (median < 20 ms)" : "OVER BUDGET (median >= 20 ms)");
}
BENCHMARK(writeLargeRecord)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace
