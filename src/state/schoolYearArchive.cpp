/*
 * Moves school years between the record's year-dependent members, the `schoolYearData` archive and
 * the `scheduleHistory` timetable copies. Leaving a year goes through `remember`, which archives
 * the current members and stores the history copy of the schedule periods. `restoreSchoolYear`
 * refills the members from the archive entry or builds a new year, then rebinds children, repairs
 * entries and computes certificate days. `switchSchoolYear` chains these steps, and the record's
 * `schoolYearStart` must be set to the new year before the restore runs.
 */
#include "state/schoolYearArchive.h"

#include "calculations/recordAccess.h"
#include "calculations/rules/certificateDays.h"
#include "calculations/scheduleCopy.h"
#include "schoolCalendar/builtinVacations.h"
#include "schoolCalendar/holidays.h"
#include "state/calendarLists.h"
#include "state/normalizeEntries.h"
#include "state/normalizeSchedule.h"
#include "state/schoolYearPayload.h"
#include "state/snapshotCompletion.h"
#include "state/stateDefaults.h"
#include "state/uuid.h"

#include <array>
#include <string>
#include <utility>

namespace taktwerk {

namespace {

// How the year-dependent members reach the archive entry.
enum class Transfer {
    Copy, // the record keeps them (the year stays current)
    Move, // the year is left at once: what the restore replaces is moved, not copied
};

// A stored member that is not an object is replaced by an empty object, so whatever it held is
// dropped.
Json& objectMember(Json& state, const char* name) {
    Json& member = state[name];
    if (!member.is_object()) {
        member = Json::object();
    }
    return member;
}

// The member, or `fallback` when the record lacks it.
Json memberOr(const Json& state, std::string_view name, Json fallback) {
    // A null member counts as missing; a present one is returned as a copy.
    const Json& member = memberOf(state, name);
    return member.is_null() ? std::move(fallback) : member;
}

// With Move the member is swapped out, leaving null in the record; the caller must put a new value
// there. A missing or null member yields the fallback in both modes.
Json takeMember(Json& state, std::string_view name, Json fallback, Transfer transfer) {
    if (transfer == Transfer::Copy) {
        return memberOr(state, name, std::move(fallback));
    }
    const auto found = state.find(name);
    if (found == state.end() || found->is_null()) {
        return fallback;
    }
    return std::exchange(*found, Json());
}

std::string yearKey(int year) {
    return std::to_string(year);
}

// Profile, contract periods and certificate end time are always copied, even on Move, because the
// next year starts from them. The other six members follow `transfer`.
void remember(Json& state, int year, Transfer transfer) {
    // The history copy first: a move below takes the current schedule periods away.
    rememberSchedule(state, year);

    Json payload = Json::object();
    payload["profile"] = memberOr(state, "profile", Json::object());
    payload["contractPeriods"] = memberOr(state, "contractPeriods", Json::array());
    const std::string_view endTime = textMember(state, "certificateEndTime");
    // An empty or missing end time is archived as "10:40".
    payload["certificateEndTime"] = endTime.empty() ? DEFAULT_CERTIFICATE_END_TIME : std::string(endTime);
    payload["entries"] = takeMember(state, "entries", Json::object(), transfer);
    payload["monthSettings"] = takeMember(state, "monthSettings", Json::object(), transfer);
    payload["schedulePeriods"] = takeMember(state, "schedulePeriods", Json::array(), transfer);
    payload["vacations"] = takeMember(state, "vacations", Json::array(), transfer);
    payload["holidays"] = takeMember(state, "holidays", Json::array(), transfer);
    payload["certificateDays"] = takeMember(state, "certificateDays", Json::array(), transfer);
    // An existing entry for the year is overwritten.
    objectMember(state, "schoolYearData")[yearKey(year)] = std::move(payload);
}

template <typename Values> Json toJsonList(const Values& values) {
    Json list = Json::array();
    for (const auto& value : values) {
        list.push_back(value);
    }
    return list;
}

// The history list stored for the year, or null when the history holds none.
const Json* historyOf(const Json& state, int year) {
    // Year 2025 looks up `scheduleHistory["2025"]`.
    const Json& list = memberOf(memberOf(state, "scheduleHistory"), yearKey(year));
    return list.is_array() ? &list : nullptr;
}

// The timetable of a year without archive entry.
Json newYearSchedule(const Json& state, int year, int previousYear) {
    // The year's own history is preferred and cloned with fresh ids and unchanged dates. Otherwise
    // the previous year's history is shifted into the year. Without either, `periods` stays null
    // and the blank timetable is used.
    Json periods;
    if (const Json* own = historyOf(state, year)) {
        periods = cloneSchedulePeriods(*own, state);
    } else if (const Json* previous = historyOf(state, previousYear)) {
        periods = copySchedulePeriodsToYear(*previous, year, [] { return randomUuid(); });
    }
    // A stored empty list would leave the year without any timetable.
    return periods.is_array() && !periods.empty() ? periods : blankSchedulePeriods(year);
}

} // namespace

void rememberSchedule(Json& state, std::optional<int> year) {
    const int key = year.value_or(schoolYearStartOf(state));
    // Every period and child gets a new id, so the history entry shares no id with the current
    // periods.
    Json copies = cloneSchedulePeriods(memberOf(state, "schedulePeriods"), state);
    objectMember(state, "scheduleHistory")[yearKey(key)] = std::move(copies);
}

void rememberSchoolYear(Json& state, std::optional<int> year) {
    remember(state, year.value_or(schoolYearStartOf(state)), Transfer::Copy);
}

Json cloneSchedulePeriods(const Json& periods, const Json& state) {
    Json copies = Json::array();
    if (!periods.is_array()) {
        return copies;
    }
    for (const Json& period : periods) {
        Json copy = normalizeSchedulePeriod(period, state);
        copy["id"] = randomUuid();
        // The repaired period always has a `children` list, so this loop reaches each child.
        for (Json& child : copy["children"]) {
            child["id"] = randomUuid();
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

void restoreSchoolYear(Json& state, int year, std::optional<int> previousYear, std::string_view today) {
    Json& archive = objectMember(state, "schoolYearData");
    // The stored entry is moved into the repair, then the repaired copy is written back at 429
    // before its members are moved into the record. Moving first would leave the archive empty.
    const auto stored = archive.find(yearKey(year));
    if (stored != archive.end() && stored->is_object()) {
        Json repaired = normalizeSchoolYearPayload(std::move(*stored), year, state, today);
        archive[yearKey(year)] = repaired;
        for (auto& [member, value] : repaired.items()) {
            state[member] = std::move(value);
        }
        // The record keeps a non-empty end time and a schedule list even if the payload supplied
        // none.
        if (textMember(state, "certificateEndTime").empty()) {
            state["certificateEndTime"] = DEFAULT_CERTIFICATE_END_TIME;
        }
        if (!memberOf(state, "schedulePeriods").is_array()) {
            state["schedulePeriods"] = blankSchedulePeriods(year);
        }
    } else {
        // A new year starts without entries or month settings. Profile, contract periods and
        // certificate end time stay as the record holds them, and vacations and holidays are
        // generated for the year.
        state["entries"] = Json::object();
        state["monthSettings"] = Json::object();
        state["vacations"] = toJsonList(niedersachsenVacationsForSchoolYear(year, state));
        state["holidays"] = toJsonList(niedersachsenHolidaysForSchoolYear(year));
        // For example, restoring 2027 without a given previous year reads the 2026 history.
        state["schedulePeriods"] = newYearSchedule(state, year, previousYear.value_or(year - 1));
    }
    // These steps run for both branches, after the schedule periods and entries of the year are in
    // place.
    syncScheduleChildrenWithStudents(state);
    normalizeStateEntries(state);
    state["certificateDays"] = computeCertificateDays(state);
    completeClosedMonthSnapshots(state, today);
}

void switchSchoolYear(Json& state, int year, std::string_view today) {
    // Read before the year changes, since the archive key must be the year being left.
    const int previous = schoolYearStartOf(state);
    // The move leaves entries, month settings, schedule periods, vacations, holidays and
    // certificate days null. The restore replaces every one of them, from the archive payload's
    // nine members or from the new-year branch and the certificate-day computation.
    remember(state, previous, Transfer::Move);
    state["schoolYearStart"] = year;
    restoreSchoolYear(state, year, previous, today);
}

PreviousScheduleCopy copyPreviousSchedule(Json& state) {
    const int year = schoolYearStartOf(state);
    // In the current year 2026, this reads `scheduleHistory["2025"]`.
    const Json* previous = historyOf(state, year - 1);
    if (previous == nullptr) {
        return PreviousScheduleCopy::NoneStored;
    }
    // The copy gets new ids from `randomUuid`, so repeating the call yields distinct ids.
    state["schedulePeriods"] = copySchedulePeriodsToYear(*previous, year, [] { return randomUuid(); });
    syncScheduleChildrenWithStudents(state);
    return PreviousScheduleCopy::Copied;
}

} // namespace taktwerk
