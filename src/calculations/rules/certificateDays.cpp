/*
 * Finds the two certificate days from the state's vacation and holiday dates.
 * computeCertificateDays groups the vacation dates into contiguous blocks, then picks the first
 * block starting in the half-year window and the first starting in the summer window. From each
 * chosen block's first date it steps back to the previous weekday that is neither a vacation day
 * nor a holiday. A school year without a vacation calendar yields an empty list, and a block with
 * no school day found before it is left out. The state-only overloads read the date sets from the
 * state, and defaultCertificateDays builds a state from plain values.
 */
#include "calculations/rules/certificateDays.h"

#include "calculations/accountingWindow.h"
#include "calculations/dateSet.h"
#include "calculations/dates.h"
#include "calculations/recordAccess.h"
#include "calculations/timeOfDay.h"
#include "calculations/vacationCalendarLookup.h"

namespace taktwerk {

namespace {

// A school year has at most a few hundred free days in a row; the bound keeps
// malformed lists from looping long.
constexpr int MAX_SCHOOL_DAY_SEARCH = 400;

bool blockStartsWithin(const Json& state, const std::vector<std::string>& block,
                       std::string_view fromMonthDay, std::string_view toMonthDay) {
    if (block.empty()) {
        return false;
    }
    // Both windows lie in the calendar year after schoolYearStart; for 2026 the half-year window
    // runs from 2027-01-15 to 2027-02-28. Plain text comparison works because ISO dates sort like
    // the dates themselves.
    std::string nextYear = std::to_string(schoolYearStartOf(state) + 1);
    std::string from = nextYear + "-" + std::string(fromMonthDay);
    std::string to = nextYear + "-" + std::string(toMonthDay);
    return block.front() >= from && block.front() <= to;
}

std::string previousSchoolDayOf(std::string_view isoDate, const DateSet& vacations, const DateSet& holidays) {
    std::string date(isoDate);
    for (int step = 0; step < MAX_SCHOOL_DAY_SEARCH; ++step) {
        date = addDays(date, -1);
        // An empty date from addDays stops the search with an empty result.
        if (date.empty()) {
            return "";
        }
        if (!isWeekend(date) && !vacations.contains(date) && !holidays.contains(date)) {
            return date;
        }
    }
    return "";
}

Json certificateDay(std::string_view id, std::string_view label, const std::string& date,
                    const std::string& endTime) {
    Json record = Json::object();
    record["id"] = id;
    record["label"] = label;
    record["date"] = date;
    record["endTime"] = endTime;
    return record;
}

} // namespace

bool isHalfYearVacationGroup(const Json& state, const std::vector<std::string>& block) {
    return blockStartsWithin(state, block, "01-15", "02-28");
}

bool isSummerVacationGroup(const Json& state, const std::vector<std::string>& block) {
    return blockStartsWithin(state, block, "06-15", "08-15");
}

std::string previousSchoolDay(std::string_view isoDate, const Json& state) {
    return previousSchoolDayOf(isoDate, DateSet(memberOf(state, "vacations")),
                               DateSet(memberOf(state, "holidays")));
}

Json computeCertificateDays(const Json& state) {
    return computeCertificateDays(state, DateSet(memberOf(state, "vacations")),
                                  DateSet(memberOf(state, "holidays")));
}

Json computeCertificateDays(const Json& state, const DateSet& vacations, const DateSet& holidays) {
    Json days = Json::array();
    // This check comes before any date work, so a year without a calendar gives the empty list
    // even when vacation dates are listed.
    if (!hasVacationCalendarForSchoolYear(schoolYearStartOf(state), state)) {
        return days;
    }
    // A missing or invalid certificateEndTime falls back to 10:40.
    std::string endTime = validTimeOrDefault(memberOf(state, "certificateEndTime"), DEFAULT_CERTIFICATE_TIME);
    auto blocks = groupContiguousDates(vacations);
    const std::vector<std::string>* halfYear = nullptr;
    const std::vector<std::string>* summer = nullptr;
    for (const auto& block : blocks) {
        // Only the first block in grouping order that fits each window is kept; later matching
        // blocks are ignored.
        if (halfYear == nullptr && isHalfYearVacationGroup(state, block)) {
            halfYear = &block;
        }
        if (summer == nullptr && isSummerVacationGroup(state, block)) {
            summer = &block;
        }
    }
    if (halfYear != nullptr) {
        std::string date = previousSchoolDayOf(halfYear->front(), vacations, holidays);
        if (!date.empty()) {
            days.push_back(certificateDay("certificate-half-year", "Zeugnisausgabe Halbjahr", date, endTime));
        }
    }
    if (summer != nullptr) {
        std::string date = previousSchoolDayOf(summer->front(), vacations, holidays);
        if (!date.empty()) {
            days.push_back(
                certificateDay("certificate-summer", "Zeugnisausgabe Schuljahresende", date, endTime));
        }
    }
    return days;
}

Json defaultCertificateDays(int startYear, const std::vector<std::string>& vacations,
                            const std::vector<std::string>& holidays, std::string_view endTime) {
    Json state = Json::object();
    state["schoolYearStart"] = startYear;
    state["vacations"] = vacations;
    state["holidays"] = holidays;
    state["certificateEndTime"] = endTime;
    // An empty import object, so the calendar check sees no imported calendars for this state.
    state["vacationCalendarImports"] = Json::object();
    return computeCertificateDays(state);
}

} // namespace taktwerk
