/*
 * Counts distinct dates per absence or assignment kind in a month's entries. Each counter gathers
 * dates in a std::set, so several entries on one date count once. countAbsenceDays makes two
 * passes: the first collects every date with a "Krank" entry, and the second sorts full-day worker
 * absences on accounting dates into six sets. In that second pass, "Urlaub" and "Urlaub flexibel"
 * on a sick date are dropped. The Json overloads wrap the entries with entryRefs (and the state in
 * a DayPlanCache) and call the EntryRefs versions.
 */
#include "calculations/monthCounters.h"

#include "calculations/assignmentCategories.h"
#include "calculations/entryFacts.h"
#include "calculations/jsonNumber.h"
#include "calculations/recordAccess.h"

#include <set>
#include <string>

namespace taktwerk {

Json toJson(const AbsenceDays& days) {
    Json record = objectWithCapacity(6);
    record["urlaub"] = days.urlaub;
    record["urlaubFlexibel"] = days.urlaubFlexibel;
    record["regeneration"] = days.regeneration;
    record["sonderurlaub"] = days.sonderurlaub;
    record["krank"] = days.krank;
    record["kindKrank"] = days.kindKrank;
    return record;
}

AbsenceDays countAbsenceDays(DayPlanCache& plan, const EntryRefs& entries) {
    // Sick dates are collected from the whole list before any leave is sorted, so the order of the
    // entries has no effect on the result.
    std::set<std::string> sickDates;
    for (const Json* entry : entries) {
        if (textMember(*entry, "assignment") == "Krank") {
            sickDates.emplace(textMember(*entry, "date"));
        }
    }
    std::set<std::string> urlaub, flexibel, regeneration, sonderurlaub, krank, kindKrank;
    for (const Json* entry : entries) {
        std::string_view assignment = textMember(*entry, "assignment");
        std::string date(textMember(*entry, "date"));
        if (!isWorkerFullDayAbsence(assignment) || !plan.isAccountingDate(date)) {
            continue;
        }
        // Example: "Urlaub" and "Krank" on one accounting date add nothing to urlaub.
        // "Regenerationstag", "Sonderurlaub" and child sickness count whether or not the date is a
        // sick date.
        bool sick = sickDates.contains(date);
        if (assignment == "Urlaub" && !sick) {
            urlaub.insert(date);
        } else if (assignment == "Urlaub flexibel" && !sick) {
            flexibel.insert(date);
        } else if (assignment == "Regenerationstag") {
            regeneration.insert(date);
        } else if (assignment == "Sonderurlaub") {
            sonderurlaub.insert(date);
        } else if (assignment == "Krank") {
            krank.insert(date);
        } else if (isOwnChildSick(assignment)) {
            kindKrank.insert(date);
        }
    }
    AbsenceDays days;
    days.urlaub = static_cast<int>(urlaub.size());
    days.urlaubFlexibel = static_cast<int>(flexibel.size());
    days.regeneration = static_cast<int>(regeneration.size());
    days.sonderurlaub = static_cast<int>(sonderurlaub.size());
    days.krank = static_cast<int>(krank.size());
    days.kindKrank = static_cast<int>(kindKrank.size());
    return days;
}

AbsenceDays countAbsenceDays(const Json& state, const Json& entries) {
    DayPlanCache plan(state);
    return countAbsenceDays(plan, entryRefs(entries));
}

// Unlike countAbsenceDays, no accounting-date filter applies here: every date in the list with a
// pupil-absence entry counts.
int countStudentAbsenceDays(const EntryRefs& entries) {
    std::set<std::string> dates;
    for (const Json* entry : entries) {
        if (isStudentAbsenceAssignment(textMember(*entry, "assignment"))) {
            dates.emplace(textMember(*entry, "date"));
        }
    }
    return static_cast<int>(dates.size());
}

int countStudentAbsenceDays(const Json& entries) {
    return countStudentAbsenceDays(entryRefs(entries));
}

// Excluded entries and entries whose time range entryInterval rejects are skipped. A date counts
// once however many qualifying entries it has.
int countValidTimedAssignmentDays(const EntryRefs& entries, std::string_view assignment) {
    std::set<std::string> dates;
    for (const Json* entry : entries) {
        if (textMember(*entry, "assignment") == assignment && !isExcludedEntry(*entry) &&
            entryInterval(*entry)) {
            dates.emplace(textMember(*entry, "date"));
        }
    }
    return static_cast<int>(dates.size());
}

int countValidTimedAssignmentDays(const Json& entries, std::string_view assignment) {
    return countValidTimedAssignmentDays(entryRefs(entries), assignment);
}

} // namespace taktwerk
