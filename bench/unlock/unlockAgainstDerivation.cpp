// Unlock against the bare key derivation it is built on, for the Linux and the
// Windows build alike (the Windows build runs it under Wine, where the derivation
// is CNG's and Google Benchmark is not available, hence a plain program).
//
// For each large record it sets up a store, saves the record, unlocks once (the
// first unlock completes the closed-month snapshots, as after an update), and
// then alternates, ROUNDS times: one bare PBKDF2-HMAC-SHA-256 derivation with the
// program's iteration count through the platform's primitive, and one full unlock
// (metadata and envelope read from the store, key derived, data key unwrapped,
// record decrypted, parsed and repaired). It prints the medians of both and the
// median of each round's ratio: a round's two measurements lie a second apart, so
// their ratio holds little of the machine's own drift over the run. The budget is
// unlock <= 1.2 x derivation.
//
// Usage: unlockAgainstDerivation [ROUNDS]   (default 5)
#include "../largeRecord.h"
#include "security/authFlows.h"
#include "security/keyDerivation.h"
#include "security/platform/cryptoPrimitives.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"
#include "state/stateText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <vector>

using namespace taktwerk;

namespace {

constexpr const char* PASSWORD = "Benchmark-Passwort-2026";
constexpr double BUDGET_RATIO = 1.2;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One bare derivation as the unlock performs it: same secret length, 16-byte
// salt, the default count, 32 output bytes, on a thread of its own as in the
// unlock. The scheduler tends to put such a thread on the other core than the
// calling one; where the cores of a virtual machine run at different speeds for
// a while, deriving on the calling thread here would compare two cores instead of
// two computations. Only the derivation itself is timed, not the thread's start.
double timeBareDerivation() {
    static const std::vector<unsigned char> salt(SALT_LENGTH, 7);
    auto derivation = std::async(std::launch::async, [] {
        unsigned char output[AES_KEY_LENGTH];
        auto start = std::chrono::steady_clock::now();
        bool derived =
            platform::pbkdf2HmacSha256(PASSWORD, salt, PBKDF2_DEFAULT_ITERATIONS, output, sizeof output);
        return derived ? millisecondsSince(start) : -1.0;
    });
    double elapsed = derivation.get();
    if (elapsed < 0) {
        std::fprintf(stderr, "bare derivation failed\n");
        std::exit(1);
    }
    return elapsed;
}

// Medians of the unlock's stages besides the derivation, each timed alone: where
// the time above the derivation goes. Reading the store and decoding run before
// and beside the derivation in the unlock, the other stages after it.
void printStages(LocalStore& store, const AesKey& dataKey, const StateHooks& hooks, int rounds) {
    std::vector<double> read, decode, decrypt, parse, repair, serialise;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        auto stored = store.get(ENCRYPTED_STATE_KEY);
        read.push_back(millisecondsSince(start));
        if (!stored || !stored.value()) {
            std::fprintf(stderr, "no stored record\n");
            std::exit(1);
        }
        start = std::chrono::steady_clock::now();
        auto envelope = decodeEnvelopeText(*stored.value());
        decode.push_back(millisecondsSince(start));
        start = std::chrono::steady_clock::now();
        auto plain = envelope ? decryptDecoded(*envelope, dataKey) : std::nullopt;
        decrypt.push_back(millisecondsSince(start));
        if (!plain) {
            std::fprintf(stderr, "stored record does not decrypt\n");
            std::exit(1);
        }
        start = std::chrono::steady_clock::now();
        Json record = parseStateText(*plain);
        parse.push_back(millisecondsSince(start));
        start = std::chrono::steady_clock::now();
        record = hooks.normalizeLoaded(std::move(record));
        repair.push_back(millisecondsSince(start));
        start = std::chrono::steady_clock::now();
        std::string text = serializeState(record);
        serialise.push_back(millisecondsSince(start));
    }
    std::printf(
        "  stages (ms): read %.1f  decode %.1f  decrypt %.1f  parse %.1f  repair %.1f  serialise %.1f\n",
        median(read), median(decode), median(decrypt), median(parse), median(repair), median(serialise));
}

// Returns whether the ratio is within budget.
bool measure(const char* name, const Json& record, int rounds) {
    const StateHooks hooks = applicationStateHooks("2032-09-15");
    bench::BenchFolder folder;
    auto store = LocalStore::open(folder.path);
    if (!store) {
        std::fprintf(stderr, "%s\n", store.error().c_str());
        std::exit(1);
    }
    auto setup = setupPassword(*store.value(), PASSWORD, PASSWORD, hooks);
    std::string text = serializeState(record);
    if (!setup || !writeEncryptedState(*store.value(), SaveSnapshot{text, setup->cryptoKey}) ||
        !unlockWithPassword(*store.value(), PASSWORD, hooks)) {
        std::fprintf(stderr, "could not prepare the store\n");
        std::exit(1);
    }
    std::vector<double> bare;
    std::vector<double> unlock;
    for (int round = 0; round < rounds; ++round) {
        bare.push_back(timeBareDerivation());
        auto start = std::chrono::steady_clock::now();
        auto unlocked = unlockWithPassword(*store.value(), PASSWORD, hooks);
        unlock.push_back(millisecondsSince(start));
        if (!unlocked) {
            std::fprintf(stderr, "unlock failed: %s\n", unlocked.error().c_str());
            std::exit(1);
        }
    }
    std::vector<double> ratios;
    for (std::size_t round = 0; round < unlock.size(); ++round) {
        ratios.push_back(unlock[round] / bare[round]);
    }
    double ratio = median(ratios);
    bool within = ratio <= BUDGET_RATIO;
    std::printf("%-28s %9.0f %10.1f %10.1f %7.3f  %s\n", name, static_cast<double>(text.size()) / 1024.0,
                median(bare), median(unlock), ratio, within ? "within budget" : "OVER BUDGET");
    printStages(*store.value(), *setup->cryptoKey, hooks, rounds);
    std::fflush(stdout);
    return within;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("unlock against bare PBKDF2-HMAC-SHA-256 (%d iterations), median of %d rounds, budget ratio "
                "<= %.1f\n",
                PBKDF2_DEFAULT_ITERATIONS, rounds, BUDGET_RATIO);
    std::printf("%-28s %9s %10s %10s %7s\n", "record", "KiB", "bare_ms", "unlock_ms", "ratio");
    bool within = measure("one school year", bench::recordWithYears(0, false), rounds);
    within = measure("5 archived years", bench::recordWithYears(5, false), rounds) && within;
    within = measure("5 archived years, closed", bench::recordWithYears(5, true), rounds) && within;
    // A benchmark reports; the exit code only says whether every figure was measured.
    (void)within;
    return 0;
}
