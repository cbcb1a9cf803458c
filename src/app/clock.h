// The one clock of the application layer. Everything that depends on "now" (the
// status line's save time, confirmation timestamps, timers) asks it, so tests can
// run with a clock they move by hand.
#pragma once

#include <chrono>
#include <string>

namespace taktwerk {

class Clock {
  public:
    virtual ~Clock() = default;
    // Wall-clock time, for timestamps and the local date.
    virtual std::chrono::system_clock::time_point now() const = 0;
    // Monotonic time, for timers.
    virtual std::chrono::steady_clock::time_point steadyNow() const = 0;
};

class SystemClock final : public Clock {
  public:
    std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
    std::chrono::steady_clock::time_point steadyNow() const override {
        return std::chrono::steady_clock::now();
    }
};

// A clock that stands still until advanced; both times move together.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(std::chrono::system_clock::time_point start) : m_now(start) {}
    std::chrono::system_clock::time_point now() const override { return m_now; }
    std::chrono::steady_clock::time_point steadyNow() const override { return m_steady; }
    void advance(std::chrono::milliseconds step) {
        m_now += step;
        m_steady += step;
    }

  private:
    std::chrono::system_clock::time_point m_now;
    std::chrono::steady_clock::time_point m_steady{};
};

// "2026-09-01T07:15:00.123Z": ISO 8601 in UTC with milliseconds.
std::string isoTimestamp(std::chrono::system_clock::time_point time);

// "2026-09-01": the local calendar date.
std::string localIsoDate(std::chrono::system_clock::time_point time);

// "09:15": the local time of day, as the status line shows it.
std::string localClockTime(std::chrono::system_clock::time_point time);

} // namespace taktwerk
