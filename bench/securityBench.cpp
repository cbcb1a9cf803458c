// Costs of the security layer: unlocking against the bare key derivation it is
// built on, and one durable encrypted write of a large state record.
#include "app/allocatorTuning.h"
#include "benchTiming.h"
#include "calculations/catalogues.h"
#include "calculations/closedMonths.h"
#include "largeRecord.h"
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
using namespace taktwerk::bench;

namespace {

constexpr const char* PASSWORD = "Benchmark-Passwort-2026";
const StateHooks HOOKS = applicationStateHooks("2026-09-15");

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

// Unlock against 600000 bare PBKDF2-HMAC-SHA-256 rounds measured alternately in
// the same run. Reports the medians and their ratio, which must stay below 1.15.
// Arguments: archived school years in the record (0: one full year; 5: the large
// record), whether the state layer repairs the record (1) or the record is only
// laid over the default (0), which isolates the cost of this layer, and whether
// every month is closed (archived 5 with closed 1: the largest record, 3.9 MiB).
// cpu_ratio compares the CPU time of the calling thread, which a loaded machine
// inflates less than the wall time.
void unlockAgainstBarePbkdf2(benchmark::State& state) {
    keepLargeBlocksInHeap();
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

    std::vector<double> bare;
    std::vector<double> unlock;
    std::vector<double> bareCpu;
    std::vector<double> unlockCpu;
    for (auto _ : state) {
        timeBareDerivation(PASSWORD, bare, bareCpu);

        auto start = std::chrono::steady_clock::now();
        double cpuStart = threadCpuMilliseconds();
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
    keepLargeBlocksInHeap();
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
