/*
 * Derives an entry's computed members (gross minutes and hours, pause, credited hours and
 * exclusion) from its times and assignment, with a DayPlanCache answering per-date questions.
 * computeEntry copies or takes over the record, takes gross minutes from `from` and `to`, and
 * chooses credited hours by assignment. Those are stored timetable hours, contract hours, sickness
 * credit, fixed or capped trip hours, or else the gross time. An exclusion reason for the date
 * overrides them with zero. The remaining functions classify entries. Overloads taking a state
 * build a fresh local cache on each call, so nothing is shared between calls.
 */
#include "calculations/entries.h"

#include "calculations/accountingWindow.h"
#include "calculations/assignmentCategories.h"
#include "calculations/contracts.h"
#include "calculations/jsonNumber.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/timeOfDay.h"

#include <algorithm>

namespace taktwerk {

namespace {

// This is the cap on class-trip hours and the fixed credit of an overnight stay.
constexpr double CLASS_TRIP_MAX_HOURS = 12.0;

// Room for the six computed members and the day break added later.
constexpr std::size_t COMPUTED_MEMBER_ROOM = 7;

// A time member counts as given when it holds anything but nothing or an empty text.
bool isTimeGiven(const Json& value) {
    // Any value other than null or an empty text, including a number, counts as a given time.
    if (value.is_null()) {
        return false;
    }
    return !value.is_string() || !value.get_ref<const std::string&>().empty();
}

// The names of the computed members.
const std::string GROSS_MINUTES = "grossMinutes";
const std::string GROSS_HOURS = "grossHours";
const std::string PAUSE_MINUTES = "pauseMinutes";
const std::string HOURS = "hours";
const std::string EXCLUDED = "excludedFromAccounting";
const std::string EXCLUSION_REASON = "accountingExclusionReason";

// record[key] = value: the member keeps its place when present, else it is appended.
void setMember(Json::object_t& members, const std::string& key, Json value) {
    // This is a linear search, so an existing member keeps its position and only new members go to
    // the end.
    for (auto& member : members) {
        if (member.first == key) {
            member.second = std::move(value);
            return;
        }
    }
    members.emplace_back(key, std::move(value));
}

int grossMinutesOf(const Json& entry) {
    std::optional<int> from = timeToMinutes(memberOf(entry, "from"));
    std::optional<int> to = timeToMinutes(memberOf(entry, "to"));
    // For example, 08:00 to 13:40 gives 340 minutes. A `to` equal to or before `from`, or either
    // time unreadable, gives 0.
    if (!from || !to || *to <= *from) {
        return 0;
    }
    return *to - *from;
}

} // namespace

// The pointers refer into `list`, which must outlive the refs and must not be resized while they
// are used.
EntryRefs entryRefs(const Json& list) {
    EntryRefs refs;
    if (!list.is_array()) {
        return refs;
    }
    refs.reserve(list.size());
    for (const Json& entry : list) {
        refs.push_back(&entry);
    }
    return refs;
}

bool isAccountingDate(const Json& state, std::string_view isoDate) {
    DayPlanCache plan(state);
    return plan.isAccountingDate(isoDate);
}

// The checks run in order: planned hours first, then no credit in vacations, then contract hours
// on accounting dates, else 0. For example, a regular workday without plan credits
// dailyContractHours.
double sicknessCreditHoursForDate(DayPlanCache& plan, std::string_view isoDate) {
    double planned = plan.plannedHours(isoDate);
    if (planned > 0) {
        return planned;
    }
    // In school vacations without plan a sick day credits nothing.
    if (plan.isVacationDay(isoDate)) {
        return 0.0;
    }
    if (plan.isAccountingDate(isoDate)) {
        return dailyContractHours(plan.state(), isoDate);
    }
    return 0.0;
}

double sicknessCreditHoursForDate(const Json& state, std::string_view isoDate) {
    DayPlanCache plan(state);
    return sicknessCreditHoursForDate(plan, isoDate);
}

bool hasValidTimeRange(const Json& entry) {
    return grossMinutesOf(entry) > 0;
}

bool requiresActualTime(const Json& entry) {
    return isTimeRequiredAssignment(textMember(entry, "assignment"));
}

bool entryProvidesWorkEvidence(const Json& entry) {
    std::string_view assignment = textMember(entry, "assignment");
    if (assignment.empty()) {
        return false;
    }
    if (isTimeRequiredAssignment(assignment)) {
        return hasValidTimeRange(entry);
    }
    if (assignment == "Klassenfahrt") {
        bool fromGiven = isTimeGiven(memberOf(entry, "from"));
        bool toGiven = isTimeGiven(memberOf(entry, "to"));
        // A class trip with only one time given, or with `to` not after `from`, gives no evidence.
        return (!fromGiven && !toGiven) || hasValidTimeRange(entry);
    }
    return assignment == "Übernachtung";
}

bool isWorkerFullDayAbsence(const Json& entry) {
    return isWorkerFullDayAbsence(std::string_view(textMember(entry, "assignment")));
}

bool isActualWorkEntry(const Json& entry) {
    std::string_view assignment = textMember(entry, "assignment");
    if (assignment.empty()) {
        return false;
    }
    const Json& excluded = memberOf(entry, "excludedFromAccounting");
    // Only a boolean true excludes the entry; other values of the member are ignored.
    if (excluded.is_boolean() && excluded.get<bool>()) {
        return false;
    }
    if (isWorkerFullDayAbsence(assignment) || isStudentAbsenceAssignment(assignment)) {
        return false;
    }
    return entryProvidesWorkEvidence(entry);
}

bool isAutomaticScheduleEntry(const Json& entry) {
    if (textMember(entry, "assignment") != "Schulassistenz") {
        return false;
    }
    const Json& derived = memberOf(entry, "scheduleDerived");
    return (derived.is_boolean() && derived.get<bool>()) ||
           isValidScheduleHours(memberOf(entry, "scheduleHours"));
}

Json computeEntry(const Json& entry, DayPlanCache& plan) {
    if (!entry.is_object()) {
        // A record that is not an object is computed as an empty object, so its date and
        // assignment are empty.
        return computeEntry(Json::object(), plan);
    }
    // One copy of the members into an object that already has room for the computed
    // members, instead of a copy that must grow (and copy its members again) at once.
    Json copy = objectWithCapacity(entry.size() + COMPUTED_MEMBER_ROOM);
    Json::object_t& members = copy.get_ref<Json::object_t&>();
    for (const auto& member : entry.get_ref<const Json::object_t&>()) {
        members.emplace_back(member.first, member.second);
    }
    return computeEntry(std::move(copy), plan);
}

Json computeEntry(Json&& source, DayPlanCache& plan) {
    const Json& state = plan.state();
    // The source is moved in, so its members are not copied again.
    Json computed = source.is_object() ? std::move(source) : Json::object();
    reserveMembers(computed, COMPUTED_MEMBER_ROOM);
    const Json& entry = computed;
    std::string date(textMember(entry, "date"));
    std::string_view assignment = textMember(entry, "assignment");

    int grossMinutes = grossMinutesOf(entry);
    double grossHours = grossMinutes / 60.0;
    double hours = grossHours;

    // The third test is needed because the scheduleDerived flag alone makes the entry automatic
    // even without usable scheduleHours; such an entry falls through to the other branches.
    if (assignment == "Schulassistenz" && isAutomaticScheduleEntry(entry) &&
        isValidScheduleHours(memberOf(entry, "scheduleHours"))) {
        // The planned hours stored when the entry was created from the timetable.
        hours = memberOf(entry, "scheduleHours").get<double>();
    } else if (isAbsenceAssignment(assignment)) {
        // Absences credit contract hours only on accounting dates.
        hours = plan.isAccountingDate(date) ? dailyContractHours(state, date) : 0.0;
    } else if (isSickAssignment(assignment)) {
        hours = sicknessCreditHoursForDate(plan, date);
    } else if (assignment == "Klassenfahrt") {
        bool fromGiven = isTimeGiven(memberOf(entry, "from"));
        bool toGiven = isTimeGiven(memberOf(entry, "to"));
        // With no times the trip credits the full 12 hours. A range from 07:00 to 21:00 (14 hours)
        // is capped at 12, and a single time or an invalid range credits 0.
        if (!fromGiven && !toGiven) {
            hours = CLASS_TRIP_MAX_HOURS;
        } else if (grossMinutes > 0) {
            hours = std::min(CLASS_TRIP_MAX_HOURS, grossHours);
        } else {
            hours = 0.0;
        }
    } else if (assignment == "Übernachtung") {
        // An overnight stay credits 12 hours whatever times it holds.
        hours = CLASS_TRIP_MAX_HOURS;
    }

    const std::string& reason = plan.exclusionReason(date);
    // The exclusion zeroes only the credited hours, even a class trip's 12, while gross minutes
    // and hours stay as computed.
    if (!reason.empty()) {
        hours = 0.0;
    }
    // Read before members are added: adding may move the entry's members.
    const double storedPause = nonNegativeNumber(memberOf(entry, "pauseMinutes"));

    Json::object_t& members = computed.get_ref<Json::object_t&>();
    setMember(members, GROSS_MINUTES, grossMinutes);
    setMember(members, GROSS_HOURS, jsonNumber(grossHours));
    setMember(members, PAUSE_MINUTES, jsonNumber(storedPause));
    setMember(members, HOURS, jsonNumber(hours));
    setMember(members, EXCLUDED, !reason.empty());
    setMember(members, EXCLUSION_REASON, reason);
    return computed;
}

Json computeEntry(const Json& entry, const Json& state) {
    DayPlanCache plan(state);
    return computeEntry(entry, plan);
}

} // namespace taktwerk
