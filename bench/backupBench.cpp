// Costs of the backup: the import of a backup of the large record (five archived
// school years, every month closed) against the bare key derivation it needs,
// measured alternately in the same run, and the export of that record.
#include "app/allocatorTuning.h"
#include "benchTiming.h"
#include "calculations/catalogues.h"
#include "calculations/closedMonths.h"
#include "largeRecord.h"
#include "security/authFlows.h"
#include "security/backupExport.h"
#include "security/backupImport.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"
#include "state/stateDefaults.h"
#include "state/uuid.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <openssl/evp.h>
#include <vector>

using namespace taktwerk;
using namespace taktwerk::bench;

namespace {

constexpr const char* PASSWORD = "Benchmark-Passwort-2026";
const StateHooks HOOKS = applicationStateHooks("2032-09-15");

// The large record: five archived school years, every month of the current one closed.
Json largeRecord() {
    return recordWithYears(5, true);
}

// A store set up with PASSWORD that holds the large record, repaired once as the
// first unlock would.
std::unique_ptr<LocalStore> largeStore(const std::filesystem::path& folder) {
    auto store = std::move(LocalStore::open(folder)).value();
    auto setup = setupPassword(*store, PASSWORD, PASSWORD, HOOKS);
    Json record = HOOKS.normalizeLoaded(largeRecord());
    (void)writeEncryptedState(*store, SaveSnapshot{serializeState(record), setup->cryptoKey});
    return store;
}

// The import of the backup file against 600000 bare PBKDF2-HMAC-SHA-256 rounds,
// measured alternately. The import runs in two stages with the password dialog
// between them: reading the file (parse and shape check) when it is chosen, and
// after the password the derivation, decryption, the record's checks and repair
// and the guarded write of both entries. The ratio of the second stage's median to
// the bare derivation's must stay at most 1.2; the first stage is reported apart
// (file_ms) and with both stages together (ratio_with_file).
void importAgainstBarePbkdf2(benchmark::State& state) {
    keepLargeBlocksInHeap();
    BenchFolder source;
    BenchFolder target;
    auto sourceStore = largeStore(source.path);
    std::string file = exportBackup(*sourceStore, "2032-09-15T08:00:00.000Z").value();
    auto store = std::move(LocalStore::open(target.path)).value();
    (void)setupPassword(*store, "anderes-Passwort", "anderes-Passwort", HOOKS);

    std::vector<double> bare;
    std::vector<double> bareCpu;
    std::vector<double> fileStage;
    std::vector<double> import;
    std::vector<double> whole;
    for (auto _ : state) {
        timeBareDerivation(PASSWORD, bare, bareCpu);

        auto start = std::chrono::steady_clock::now();
        auto parsed = parseImportFile(file);
        Status shape = parsed ? checkBackupShape(parsed.value()) : Status(parsed.failure());
        fileStage.push_back(millisecondsSince(start));

        auto afterPassword = std::chrono::steady_clock::now();
        auto verified =
            shape ? verifyBackup(parsed.value(), PASSWORD, HOOKS) : Result<VerifiedBackup>(shape.failure());
        Status written =
            verified ? writeBackupImport(*store, verified.value(),
                                         {{AUTH_META_KEY, store->get(AUTH_META_KEY).value()},
                                          {ENCRYPTED_STATE_KEY, store->get(ENCRYPTED_STATE_KEY).value()}})
                     : Status(verified.failure());
        import.push_back(millisecondsSince(afterPassword));
        whole.push_back(fileStage.back() + import.back());
        if (!written) {
            state.SkipWithError(written.error().c_str());
            return;
        }
    }
    double ratio = median(import) / median(bare);
    state.counters["file_kib"] = static_cast<double>(file.size()) / 1024.0;
    state.counters["bare_ms"] = median(bare);
    state.counters["file_ms"] = median(fileStage);
    state.counters["import_ms"] = median(import);
    state.counters["ratio"] = ratio;
    state.counters["ratio_with_file"] = median(whole) / median(bare);
    state.SetLabel(ratio <= 1.2 ? "within budget (ratio <= 1.2)" : "OVER BUDGET (ratio > 1.2)");
}
BENCHMARK(importAgainstBarePbkdf2)->Iterations(7)->Unit(benchmark::kMillisecond);

// The export of the large record: both entries read and the file built. Its median
// must stay below 100 ms.
void exportLargeRecord(benchmark::State& state) {
    keepLargeBlocksInHeap();
    BenchFolder folder;
    auto store = largeStore(folder.path);
    std::vector<double> total;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto file = exportBackup(*store, "2032-09-15T08:00:00.000Z");
        total.push_back(millisecondsSince(start));
        if (!file) {
            state.SkipWithError(file.error().c_str());
            return;
        }
        bytes = file.value().size();
        benchmark::DoNotOptimize(file.value().data());
    }
    state.counters["file_kib"] = static_cast<double>(bytes) / 1024.0;
    state.counters["median_ms"] = median(total);
    state.SetLabel(median(total) < 100.0 ? "within budget (median < 100 ms)"
                                         : "OVER BUDGET (median >= 100 ms)");
}
BENCHMARK(exportLargeRecord)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
