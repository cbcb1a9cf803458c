// Timing helpers of the benchmarks that report medians: wall and thread CPU time,
// the median of a series, and one timed bare key derivation as the yardstick of
// the unlock and the backup import.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <openssl/evp.h>
#include <vector>

namespace taktwerk::bench {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU time of the calling thread: what a stage costs without the waits that a
// loaded machine adds.
inline double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// 600000 bare PBKDF2-HMAC-SHA-256 rounds over `password`; appends the wall and the
// thread CPU milliseconds it took.
inline void timeBareDerivation(const char* password, std::vector<double>& wall, std::vector<double>& cpu) {
    static const unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char output[32];
    auto start = std::chrono::steady_clock::now();
    double cpuStart = threadCpuMilliseconds();
    PKCS5_PBKDF2_HMAC(password, static_cast<int>(std::strlen(password)), salt, sizeof salt, 600000,
                      EVP_sha256(), sizeof output, output);
    benchmark::DoNotOptimize(output);
    wall.push_back(millisecondsSince(start));
    cpu.push_back(threadCpuMilliseconds() - cpuStart);
}

} // namespace taktwerk::bench
