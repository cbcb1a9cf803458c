/*
 * Repairs one archived school year by laying it over a default record and running the whole-record
 * repair for that year. The current record supplies the enabled years and vacation imports. Only
 * the nine year-dependent members are returned.
 */
#include "state/schoolYearPayload.h"

#include "calculations/jsonNumber.h"
#include "calculations/recordAccess.h"
#include "schoolCalendar/vacationImports.h"
#include "state/calendarLists.h"
#include "state/normalizeContractPeriods.h"
#include "state/normalizeEntries.h"
#include "state/normalizeProfile.h"
#include "state/normalizeSchedule.h"
#include "state/snapshotCompletion.h"
#include "state/stateDefaults.h"
#include "state/valueReaders.h"

#include <array>
#include <string_view>

namespace taktwerk {

namespace {

// These nine members, in this order, make up an archive entry; everything else of the working
// record is discarded.
constexpr std::array<std::string_view, 9> PAYLOAD_MEMBERS{
    "profile",         "contractPeriods", "certificateEndTime", "entries",         "monthSettings",
    "schedulePeriods", "vacations",       "holidays",           "certificateDays",
};

} // namespace

Json normalizeSchoolYearPayload(Json payload, int startYear, const Json& current, std::string_view today) {
    // The payload's own timetable; the default record's blank period belongs to 2026.
    Json schedulePeriods = listOrEmpty(memberOf(payload, "schedulePeriods"));
    // The imports are read before the loop below moves the payload's members away.
    Json imports = objectOrEmpty(memberOf(payload, "vacationCalendarImports"));
    Json working = createDefaultState();
    if (payload.is_object()) {
        reserveMembers(working, payload.size());
        // Moved, not copied: the entries of a school year are most of its size.
        for (auto& [key, value] : payload.items()) {
            working[key] = std::move(value);
        }
    }
    // This overrides the default record's 2026 period. For example, a 2024 payload without periods
    // gets [] here, and `normalizeStateSchedule` then creates the blank period for 2024.
    working["schedulePeriods"] = std::move(schedulePeriods);
    working["schoolYearStart"] = startYear;
    // The enabled years come from the current record plus `startYear`, so the payload's own list
    // is ignored.
    working["enabledSchoolYears"] =
        enabledSchoolYearsJson(memberOf(current, "enabledSchoolYears"), startYear);
    const Json& currentImports = memberOf(current, "vacationCalendarImports");
    if (currentImports.is_object()) {
        for (const auto& [key, value] : currentImports.items()) {
            imports[key] = value; // the current record wins per year
        }
    }
    working["vacationCalendarImports"] = normalizeVacationCalendarImports(imports);

    // This follows the same order of steps as `normalizeState`, without the archive, history and
    // acknowledgement steps.
    normalizeProfile(working);
    working["certificateEndTime"] =
        normalizeTimeOrDefault(working["certificateEndTime"], DEFAULT_CERTIFICATE_END_TIME);
    refreshCalendarLists(working);
    normalizeContractPeriods(working);
    normalizeStateSchedule(working, startYear);
    normalizeMonthSettings(working);
    normalizeStateEntries(working);
    completeClosedMonthSnapshots(working, today);

    Json result = Json::object();
    reserveMembers(result, PAYLOAD_MEMBERS.size());
    for (const std::string_view member : PAYLOAD_MEMBERS) {
        // Members are moved out of `working`, which is discarded after this loop.
        result[std::string(member)] = std::move(working[std::string(member)]);
    }
    return result;
}

} // namespace taktwerk
