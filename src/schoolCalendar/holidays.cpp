#include "schoolCalendar/holidays.h"

#include "calculations/dates.h"

#include <algorithm>

namespace taktwerk {

namespace {

// Floored remainder, so the computus also holds for any integer year.
int floorMod(int value, int divisor) {
    return ((value % divisor) + divisor) % divisor;
}
int floorDiv(int value, int divisor) {
    return (value - floorMod(value, divisor)) / divisor;
}

std::string isoDateOf(int year, int month, int day) {
    return toIsoDate(std::chrono::year_month_day{std::chrono::year{year},
                                                 std::chrono::month{static_cast<unsigned>(month)},
                                                 std::chrono::day{static_cast<unsigned>(day)}});
}

} // namespace

std::string easterSunday(int year) {
    // Gregorian computus of Meeus, Jones and Butcher.
    int a = floorMod(year, 19);
    int b = floorDiv(year, 100);
    int c = floorMod(year, 100);
    int d = floorDiv(b, 4);
    int e = floorMod(b, 4);
    int f = floorDiv(b + 8, 25);
    int g = floorDiv(b - f + 1, 3);
    int h = floorMod(19 * a + b - d - g + 15, 30); // [0, 29]
    int i = floorDiv(c, 4);
    int k = floorMod(c, 4);
    int l = floorMod(32 + 2 * e + 2 * i - h - k, 7); // [0, 6]
    int m = floorDiv(a + 11 * h + 22 * l, 451);
    int month = floorDiv(h + l - 7 * m + 114, 31);   // [3, 4]
    int day = floorMod(h + l - 7 * m + 114, 31) + 1; // [1, 31]
    return isoDateOf(year, month, day);
}

std::vector<std::string> niedersachsenHolidaysForCalendarYear(int year) {
    std::string easter = easterSunday(year);
    std::string prefix = std::to_string(year);
    std::vector<std::string> dates{
        prefix + "-01-01",   // New Year's Day
        addDays(easter, -2), // Good Friday
        addDays(easter, 1),  // Easter Monday
        prefix + "-05-01",   // Labour Day
        addDays(easter, 39), // Ascension Day
        addDays(easter, 50), // Whit Monday
        prefix + "-10-03",   // Day of German Unity
        prefix + "-10-31",   // Reformation Day
        prefix + "-12-24",   // Christmas Eve, work-free in the employer's accounting
        prefix + "-12-25",   // Christmas Day
        prefix + "-12-26",   // Second day of Christmas
        prefix + "-12-31",   // New Year's Eve, work-free in the employer's accounting
    };
    std::sort(dates.begin(), dates.end());
    return dates;
}

std::vector<std::string> niedersachsenHolidaysForSchoolYear(int startYear) {
    std::string first = std::to_string(startYear) + "-08-01";
    std::string last = std::to_string(startYear + 1) + "-08-31";
    std::vector<std::string> dates;
    for (int year : {startYear, startYear + 1}) {
        for (std::string& date : niedersachsenHolidaysForCalendarYear(year)) {
            if (date >= first && date <= last) {
                dates.push_back(std::move(date));
            }
        }
    }
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    return dates;
}

} // namespace taktwerk
