/*
 * Checks that the saved status line formats a time point as local hours and minutes, with TZ
 * pinned so the expected text does not depend on the machine running the test.
 */
#include "security/statePersistence.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

using namespace taktwerk;

TEST(SavedStatus, ShowsLocalHoursAndMinutes) {
    const char* previous = std::getenv("TZ");
    // Copied before setenv, because the text getenv returned may not survive changing the
    // variable.
    std::string saved = previous ? previous : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // 2026-01-15 13:05:59 UTC is 14:05 in Berlin (winter time); 2026-07-01 06:07 UTC is 08:07.
    EXPECT_EQ(formatSavedStatus(Scheduler::Clock::from_time_t(1768482359)), "Gespeichert 14:05");
    EXPECT_EQ(formatSavedStatus(Scheduler::Clock::from_time_t(1782886020)), "Gespeichert 08:07");
    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}
