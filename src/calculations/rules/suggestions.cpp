#include "calculations/rules/suggestions.h"

#include "calculations/accountingContext.h"
#include "calculations/assignmentCategories.h"
#include "calculations/catalogues.h"
#include "calculations/dateSet.h"
#include "calculations/jsonNumber.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/vacationRules.h"
#include "calculations/schoolYearMonths.h"
#include "calculations/vacationCalendarLookup.h"

#include <cmath>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>

namespace taktwerk {

namespace {

constexpr double HOURS_TOLERANCE = 0.005;

// What every month of one run shares: the options, the plan (the run changes no
// calendar or timetable), the planned leave dates and the count of created entries.
struct SuggestionRun {
    DayPlanCache& plan;
    const SuggestionOptions& options;
    AutomaticEntryScope scope;
    DateSet plannedLeave; // computeDefaultVacationDates, when leave is included
    const IdGenerator& newId;
    int created = 0;
};

bool isClosedMonth(const Json& state, std::string_view monthKey) {
    const Json& closed = memberOf(memberOf(memberOf(state, "monthSettings"), monthKey), "closed");
    return closed.is_boolean() && closed.get<bool>();
}

// A deep copy of the state whose `entries` are the given ones. The members are
// placed into reserved room, since growing an object copies the members already in
// it (the closed months' snapshots among them).
Json copyWithEntries(const Json& state, Json entries) {
    Json copy = objectWithCapacity(state.is_object() ? state.size() + 1 : 1);
    if (state.is_object()) {
        for (const auto& [name, member] : state.get_ref<const Json::object_t&>()) {
            // The given entries take the place of the stored ones below.
            appendNewMember(copy, name, name == "entries" ? Json() : member);
        }
    }
    copy["entries"] = std::move(entries);
    return copy;
}

Json copyOfEntries(const EntryRefs& entries) {
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(entries.size());
    for (const Json* entry : entries) {
        list.push_back(*entry);
    }
    return list;
}

Json newEntry(std::string_view date, Json from, Json to, Json pauseMinutes, std::string_view assignment,
              std::string_view note, const IdGenerator& newId, std::size_t furtherMembers) {
    Json entry = objectWithCapacity(8 + furtherMembers);
    appendNewMember(entry, "id", newId ? newId() : std::string());
    appendNewMember(entry, "date", date);
    appendNewMember(entry, "from", std::move(from));
    appendNewMember(entry, "to", std::move(to));
    appendNewMember(entry, "pauseMinutes", std::move(pauseMinutes));
    appendNewMember(entry, "activity", "");
    appendNewMember(entry, "assignment", assignment);
    appendNewMember(entry, "note", note);
    return entry;
}

// The entry a day gets, if any, given the entries it keeps.
std::optional<Json> suggestionForDay(SuggestionRun& run, const std::string& date, const EntryRefs& kept) {
    if (run.options.includeVacation && run.plannedLeave.contains(date)) {
        // A planned leave day that carries anything (even a "Krank" entry) is left
        // as it is, and it never gets school assistance.
        if (!kept.empty()) {
            return std::nullopt;
        }
        return defaultEntry(date, "Urlaub", BV_LEAVE_NOTE, run.newId);
    }
    if (!run.scope.includeSchoolAssistance || !run.scope.hasVacationCalendar) {
        return std::nullopt;
    }
    const std::optional<ResolvedSlot>& slot = run.plan.slot(date);
    // A day gets at most one suggestion, so the kept entries are all the day has.
    if (!slot || run.plan.isVacationDay(date) || run.plan.isHoliday(date) ||
        dayBlocksAutomaticSchoolAssistance(kept)) {
        return std::nullopt;
    }
    return automaticScheduleEntry(date, *slot, run.newId);
}

// The open month's new list: its kept entries followed, day by day, by the created
// ones. The filed entries are sorted by date and all dated in the month, so one walk
// over the month's days keeps the stable date order without sorting.
Json suggestMonth(SuggestionRun& run, const MonthMeta& month, const EntryRefs& filed) {
    EntryRefs kept;
    if (!run.options.overwrite) {
        kept.reserve(filed.size());
        for (const Json* entry : filed) {
            if (!shouldReplaceAutomaticScheduleEntry(run.plan, *entry, run.scope)) {
                kept.push_back(entry);
            }
        }
    }
    const std::vector<std::string> dates = getMonthDates(month.year, month.month);
    Json list = Json::array();
    Json::array_t& out = list.get_ref<Json::array_t&>();
    out.reserve(kept.size() + dates.size()); // at most one created entry per day
    std::size_t next = 0;
    EntryRefs day;
    for (const std::string& date : dates) {
        const std::size_t first = next;
        while (next < kept.size() && textMember(*kept[next], "date") <= date) {
            ++next;
        }
        day.assign(kept.begin() + first, kept.begin() + next);
        std::optional<Json> created = suggestionForDay(run, date, day);
        for (const Json* entry : day) {
            out.push_back(*entry);
        }
        if (created) {
            out.push_back(std::move(*created));
            ++run.created;
        }
    }
    for (; next < kept.size(); ++next) {
        out.push_back(*kept[next]);
    }
    return list;
}

} // namespace

bool dayBlocksAutomaticSchoolAssistance(const EntryRefs& dayEntries) {
    for (const Json* entry : dayEntries) {
        std::string_view assignment = textMember(*entry, "assignment");
        if (assignment == "Schulassistenz" || isWorkerFullDayAbsence(assignment) ||
            isStudentAbsenceAssignment(assignment) || isPlanReplacingAssignment(assignment)) {
            return true;
        }
    }
    return false;
}

bool automaticEntryMatchesSlot(const Json& entry, const ResolvedSlot& slot) {
    const Json& scheduleHours = memberOf(entry, "scheduleHours");
    const double storedHours = isValidScheduleHours(scheduleHours) ? scheduleHours.get<double>()
                                                                   : finiteNumber(memberOf(entry, "hours"));
    return textMember(entry, "from") == slot.from && textMember(entry, "to") == slot.to &&
           std::fabs(storedHours - slot.hours) <= HOURS_TOLERANCE;
}

bool shouldReplaceAutomaticScheduleEntry(DayPlanCache& plan, const Json& entry,
                                         const AutomaticEntryScope& scope) {
    // Without a vacation calendar no day can be told a school day, so automatic
    // entries are left alone rather than judged against an incomplete plan.
    if (!scope.includeSchoolAssistance || !scope.hasVacationCalendar || !isAutomaticScheduleEntry(entry)) {
        return false;
    }
    std::string_view date = textMember(entry, "date");
    if (plan.isVacationDay(date) || plan.isHoliday(date)) {
        return true;
    }
    const std::optional<ResolvedSlot>& slot = plan.slot(date);
    return !slot || !automaticEntryMatchesSlot(entry, *slot);
}

Json defaultEntry(std::string_view date, std::string_view assignment, std::string_view note,
                  const IdGenerator& newId) {
    return newEntry(date, "", "", "", assignment, note, newId, 0);
}

Json automaticScheduleEntry(std::string_view date, const ResolvedSlot& slot, const IdGenerator& newId) {
    Json entry = newEntry(date, slot.from, slot.to, slot.pauseMinutes, "Schulassistenz", AUTOMATIC_ENTRY_NOTE,
                          newId, 2);
    appendNewMember(entry, "scheduleDerived", true);
    appendNewMember(entry, "scheduleHours", jsonNumber(slot.hours));
    return entry;
}

std::vector<std::string> createdDatesFromEntries(const Json& newState, const Json& previousState) {
    const Json& previousEntries = memberOf(previousState, "entries");
    std::unordered_set<std::string_view> previousIds;
    if (previousEntries.is_object()) {
        for (const auto& [key, list] : previousEntries.items()) {
            for (const Json* entry : entryRefs(list)) {
                previousIds.insert(textMember(*entry, "id"));
            }
        }
    }
    std::set<std::string> dates;
    const Json& newEntries = memberOf(newState, "entries");
    if (newEntries.is_object()) {
        for (const auto& [key, list] : newEntries.items()) {
            for (const Json* entry : entryRefs(list)) {
                if (!previousIds.contains(textMember(*entry, "id"))) {
                    dates.emplace(textMember(*entry, "date"));
                }
            }
        }
    }
    return {dates.begin(), dates.end()};
}

SuggestedEntries generateSuggestedEntries(const Json& state, const SuggestionOptions& options,
                                          const IdGenerator& newId) {
    SuggestedEntries result;
    std::vector<std::string> leaveDates;
    // Missing works-agreement leave is entered first. Where the rule misses no date
    // that would only file a copy of the entries, which the months below do anyway.
    // Overwriting discards every entry of the open months, this leave included, and
    // closed months get none of it; the months then get leave on the planned dates
    // themselves, so entering it first would only count entries the result lacks.
    Json withLeave;
    const Json* source = &state;
    if (options.includeVacation && !options.overwrite &&
        !computeVacationRuleStatus(state).missingDates.empty()) {
        MissingVacationEntries leave = applyMissingBvVacationEntries(state, newId);
        withLeave = std::move(leave.state);
        source = &withLeave;
        result.created = leave.created;
        leaveDates = std::move(leave.dates);
    }

    // The context files the entries by month in place, as normalizeEntriesForSchoolYear
    // does, so that each kept entry is copied once. Its plan serves the whole run:
    // only entries change, and no fact of the plan depends on them.
    AccountingContext context(*source);
    const int startYear = schoolYearStartOf(*source);
    SuggestionRun run{context.plan(),
                      options,
                      {.includeSchoolAssistance = options.includeSchoolAssistance,
                       .hasVacationCalendar = hasVacationCalendarForSchoolYear(startYear, *source)},
                      options.includeVacation ? DateSet(computeDefaultVacationDates(*source)) : DateSet(),
                      newId};
    Json months = objectWithCapacity(MONTH_SEQUENCE.size());
    for (const MonthRow& row : MONTH_SEQUENCE) {
        const MonthMeta month = getMonthMeta(*source, row.key);
        const EntryRefs filed = context.monthEntries(month);
        Json list = isClosedMonth(*source, row.key) ? copyOfEntries(filed) : suggestMonth(run, month, filed);
        if (!list.empty()) {
            appendNewMember(months, row.key, std::move(list));
        }
    }
    result.state = copyWithEntries(*source, std::move(months));
    result.created += run.created;

    std::set<std::string> dates(leaveDates.begin(), leaveDates.end());
    for (std::string& date : createdDatesFromEntries(result.state, state)) {
        dates.insert(std::move(date));
    }
    result.dates.assign(dates.begin(), dates.end());
    return result;
}

} // namespace taktwerk
