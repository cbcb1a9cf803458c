/*
 * Places ISO dates into the thirteen rows of MONTH_SEQUENCE for the school year given by
 * schoolYearStartOf(state); each row's calendar year is the start year plus its yearOffset.
 * monthIndexForDate is the shared lookup behind monthKeyForEntryDate and
 * normalizeEntriesForSchoolYear. normalizeEntriesForSchoolYear buckets entries by that index,
 * removes school assistance on class-trip dates and sorts each bucket. Dates are compared as ISO
 * texts throughout.
 */
#include "calculations/schoolYearMonths.h"

#include "calculations/catalogues.h"
#include "calculations/dates.h"
#include "calculations/recordAccess.h"

#include <algorithm>
#include <array>
#include <set>

namespace taktwerk {

namespace {

// Year and month of a valid ISO date (the text is already checked).
int yearOf(std::string_view isoDate) {
    // Both helpers assume a text already accepted by isValidIsoDate, so the year and month digits
    // sit at fixed positions.
    return std::stoi(std::string(isoDate.substr(0, 4)));
}
int monthOf(std::string_view isoDate) {
    return (isoDate[5] - '0') * 10 + (isoDate[6] - '0');
}

MonthMeta metaOf(const MonthRow& row, int startYear) {
    return MonthMeta{std::string(row.key), std::string(row.label), row.month, row.yearOffset,
                     startYear + row.yearOffset};
}

// The index in MONTH_SEQUENCE of the month containing the date in the school year,
// or -1.
int monthIndexForDate(int startYear, std::string_view isoDate) {
    if (!isValidIsoDate(isoDate)) {
        return -1;
    }
    int year = yearOf(isoDate);
    int month = monthOf(isoDate);
    for (std::size_t i = 0; i < MONTH_SEQUENCE.size(); ++i) {
        // Matching on both month and calendar year keeps the two Augusts apart. With start year
        // 2024, 2024-08-10 matches the row with yearOffset 0 and 2025-08-10 the row with
        // yearOffset 1.
        if (MONTH_SEQUENCE[i].month == month && startYear + MONTH_SEQUENCE[i].yearOffset == year) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

bool isClassTripDayMarker(std::string_view assignment) {
    return assignment == "Klassenfahrt" || assignment == "Übernachtung";
}

int schoolYearStartForDate(std::string_view isoDate) {
    if (!isValidIsoDate(isoDate)) {
        return 0;
    }
    int year = yearOf(isoDate);
    // Example: 2025-07-31 gives 2024, and 2025-08-01 gives 2025.
    return monthOf(isoDate) >= 8 ? year : year - 1;
}

MonthMeta getMonthMeta(const Json& state, std::string_view monthKey) {
    int startYear = schoolYearStartOf(state);
    auto row = monthRowByKey(monthKey);
    return metaOf(row ? *row : MONTH_SEQUENCE.front(), startYear);
}

std::vector<std::string> getMonthDates(int year, int month) {
    std::vector<std::string> dates;
    int count = daysInMonth(year, month);
    // A zero day count or a year outside [100, 9999] yields an empty list.
    if (count == 0 || year < 100 || year > 9999) {
        return dates;
    }
    dates.reserve(static_cast<std::size_t>(count));
    std::string first = toIsoDate(std::chrono::year_month_day{
        std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)}, std::chrono::day{1}});
    for (int day = 1; day <= count; ++day) {
        // Each date is the first of the month with its two day digits rewritten. Example: for 2024
        // and month 2 there are 29 days, so 2024-02-01 is rewritten up to 2024-02-29.
        std::string date = first;
        date[8] = static_cast<char>('0' + day / 10);
        date[9] = static_cast<char>('0' + day % 10);
        dates.push_back(std::move(date));
    }
    return dates;
}

std::optional<std::string> monthKeyForEntryDate(const Json& state, std::string_view isoDate) {
    int index = monthIndexForDate(schoolYearStartOf(state), isoDate);
    if (index < 0) {
        return std::nullopt;
    }
    return std::string(MONTH_SEQUENCE[static_cast<std::size_t>(index)].key);
}

bool isWithinSchoolYear(const Json& state, std::string_view isoDate) {
    if (!isValidIsoDate(isoDate)) {
        return false;
    }
    int startYear = schoolYearStartOf(state);
    std::string first = std::to_string(startYear) + "-08-01";
    std::string last = std::to_string(startYear + 1) + "-08-31";
    // ISO texts compare in date order, so both Augusts are inside; for start 2024 the range is
    // 2024-08-01 to 2025-08-31.
    return isoDate >= first && isoDate <= last;
}

Json normalizeEntriesForSchoolYear(const Json& state, const Json& entries) {
    int startYear = schoolYearStartOf(state);
    // There is one bucket per MONTH_SEQUENCE row, holding pointers into entries, so nothing is
    // copied until the result is built. The keys of the input map are ignored; only each entry's
    // date decides its bucket.
    std::array<std::vector<const Json*>, MONTH_SEQUENCE.size()> months;
    if (entries.is_object()) {
        for (const auto& [key, list] : entries.items()) {
            if (!list.is_array()) {
                continue;
            }
            for (const Json& entry : list) {
                int index = monthIndexForDate(startYear, textMember(entry, "date"));
                if (index >= 0) {
                    months[static_cast<std::size_t>(index)].push_back(&entry);
                }
            }
        }
    }
    Json result = Json::object();
    for (std::size_t i = 0; i < months.size(); ++i) {
        std::vector<const Json*>& list = months[i];
        // Class-trip dates are gathered per bucket. A date maps to exactly one bucket, so this
        // finds every marker of that date.
        std::set<std::string_view> classTripDates;
        for (const Json* entry : list) {
            if (isClassTripDayMarker(textMember(*entry, "assignment"))) {
                classTripDates.insert(textMember(*entry, "date"));
            }
        }
        // Example: a Klassenfahrt entry and a Schulassistenz entry on 2024-10-07 leave only the
        // Klassenfahrt entry; the marker itself is kept.
        std::erase_if(list, [&](const Json* entry) {
            return textMember(*entry, "assignment") == "Schulassistenz" &&
                   classTripDates.count(textMember(*entry, "date")) > 0;
        });
        // Stable sorting keeps entries of the same date in the order they were met: first by map
        // iteration order, then by list order.
        std::stable_sort(list.begin(), list.end(), [](const Json* a, const Json* b) {
            return textMember(*a, "date") < textMember(*b, "date");
        });
        // A month left empty after the removal gets no key in the result.
        if (list.empty()) {
            continue;
        }
        Json month = Json::array();
        for (const Json* entry : list) {
            month.push_back(*entry);
        }
        result[std::string(MONTH_SEQUENCE[i].key)] = std::move(month);
    }
    return result;
}

Json normalizeEntriesForSchoolYear(const Json& state) {
    return normalizeEntriesForSchoolYear(state, memberOf(state, "entries"));
}

} // namespace taktwerk
