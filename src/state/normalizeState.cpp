#include "state/normalizeState.h"

#include "calculations/jsonNumber.h"
#include "calculations/recordAccess.h"
#include "schoolCalendar/vacationImports.h"
#include "state/calendarLists.h"
#include "state/normalizeContractPeriods.h"
#include "state/normalizeEntries.h"
#include "state/normalizeProfile.h"
#include "state/normalizeSchedule.h"
#include "state/schoolYearPayload.h"
#include "state/snapshotCompletion.h"
#include "state/stateDefaults.h"
#include "state/valueReaders.h"

#include <algorithm>

namespace taktwerk {

namespace {

// Enabled years (the stored list plus the stored year), vacation imports and the
// current school year: the stored year when it is enabled, else the lowest one.
int normalizeSchoolYears(Json& state) {
    const auto storedYear = readInteger(memberOf(state, "schoolYearStart"));
    state["enabledSchoolYears"] = enabledSchoolYearsJson(memberOf(state, "enabledSchoolYears"), storedYear);
    state["vacationCalendarImports"] =
        normalizeVacationCalendarImports(memberOf(state, "vacationCalendarImports"));

    const Json& enabled = state["enabledSchoolYears"];
    int year = enabled.front().get<int>();
    if (storedYear && std::find(enabled.begin(), enabled.end(), Json(*storedYear)) != enabled.end()) {
        year = static_cast<int>(*storedYear);
    }
    state["schoolYearStart"] = year;
    return year;
}

// Each archived school year under a key that reads as a year, repaired for that
// year; other members are dropped.
void normalizeSchoolYearArchive(Json& state, std::string_view today) {
    Json archive = Json::object();
    // The stored archive is taken out of the record and its years moved into the
    // repair; the repair of a year reads only the record's enabled years and
    // vacation imports.
    Json stored;
    if (const auto found = state.find("schoolYearData"); found != state.end()) {
        stored = std::move(*found);
    }
    if (stored.is_object()) {
        reserveMembers(archive, stored.size());
        for (auto& [key, payload] : stored.items()) {
            const auto year = readYear(Json(key));
            if (year && payload.is_object()) {
                archive[std::to_string(*year)] =
                    normalizeSchoolYearPayload(std::move(payload), *year, state, today);
            }
        }
    }
    state["schoolYearData"] = std::move(archive);
}

// Each schedule-history list under a key that reads as a year: its periods
// repaired with the profile of that year (from the archive, else the current one)
// and their ids made unique. Children are not bound and nothing is pruned: the
// history keeps the timetable as it was when the year was left.
void normalizeScheduleHistory(Json& state) {
    Json history = Json::object();
    const Json& stored = memberOf(state, "scheduleHistory");
    if (stored.is_object()) {
        reserveMembers(history, stored.size());
        for (const auto& [key, periods] : stored.items()) {
            const auto year = readYear(Json(key));
            if (!year || !periods.is_array()) {
                continue;
            }
            const std::string yearKey = std::to_string(*year);
            const Json& archived = memberOf(memberOf(state, "schoolYearData"), yearKey);
            Json record = Json::object();
            record["schoolYearStart"] = *year;
            record["profile"] =
                archived.is_object() ? memberOf(archived, "profile") : memberOf(state, "profile");

            Json repaired = Json::array();
            for (const Json& period : periods) {
                repaired.push_back(normalizeSchedulePeriod(period, record));
            }
            makeSchedulePeriodIdsUnique(repaired);
            history[yearKey] = std::move(repaired);
        }
    }
    state["scheduleHistory"] = std::move(history);
}

} // namespace

void normalizeState(Json& state, std::string_view today) {
    if (!state.is_object()) {
        state = createDefaultState();
    }
    // Room for the members the repair may add, so that the record's large members
    // (entries, archive) are not copied when it grows.
    reserveMembers(state, createDefaultState().size());
    normalizeProfile(state);
    const int year = normalizeSchoolYears(state);
    state["certificateEndTime"] =
        normalizeTimeOrDefault(state["certificateEndTime"], DEFAULT_CERTIFICATE_END_TIME);
    refreshCalendarLists(state);
    normalizeContractPeriods(state);
    normalizeStateSchedule(state, year);
    normalizeSchoolYearArchive(state, today);
    normalizeScheduleHistory(state);
    normalizeMonthSettings(state);
    if (!memberOf(state, "warningAcknowledgements").is_object()) {
        state["warningAcknowledgements"] = Json::object();
    }
    normalizeStateEntries(state);
    completeClosedMonthSnapshots(state, today);
}

Json layOverDefaultState(Json candidate) {
    Json state = createDefaultState();
    if (candidate.is_object()) {
        reserveMembers(state, candidate.size());
        for (auto& [key, value] : candidate.items()) {
            state[key] = std::move(value);
        }
    }
    return state;
}

Json normalizeLoadedState(Json candidate, std::string_view today) {
    Json state = layOverDefaultState(std::move(candidate));
    normalizeState(state, today);
    return state;
}

} // namespace taktwerk
