// Per-day checks: timetable conflicts and planned days without entry (every day of
// the month), then contradictions between the entries of a day (days with entries).
#include "calculations/assignmentCategories.h"
#include "calculations/dayCredit.h"
#include "calculations/entryFacts.h"
#include "calculations/entryGrouping.h"
#include "calculations/formatting.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/warningChecks.h"
#include "calculations/timeOfDay.h"

#include <algorithm>
#include <set>

namespace taktwerk {

namespace {

// Uses the entry's assignment text, or "Eintrag" when that text is empty, so an overlap warning
// can always name both entries.
std::string assignmentOrEntry(const Json& entry) {
    std::string_view assignment = textMember(entry, "assignment");
    return assignment.empty() ? std::string("Eintrag") : std::string(assignment);
}

// Collects the assignment text of each entry in input order, keeping empty names and duplicates.
// Two "Krank" entries therefore join to "Krank / Krank".
std::vector<std::string> assignmentsOf(const EntryRefs& entries) {
    std::vector<std::string> names;
    for (const Json* entry : entries) {
        names.emplace_back(textMember(*entry, "assignment"));
    }
    return names;
}

// Only entries for which entryInterval yields a range take part, and every pair of them is
// compared. Sorting by start and then by end makes the warnings of a day come in time order. The
// stable sort keeps list order for identical ranges.
void appendOverlappingEntryWarnings(const std::string& displayDate, const EntryRefs& day,
                                    Warnings& warnings) {
    struct Timed {
        const Json* entry;
        Interval range;
    };
    std::vector<Timed> timed;
    for (const Json* entry : day) {
        if (std::optional<Interval> range = entryInterval(*entry)) {
            timed.push_back({entry, *range});
        }
    }
    std::stable_sort(timed.begin(), timed.end(), [](const Timed& left, const Timed& right) {
        return left.range.start != right.range.start ? left.range.start < right.range.start
                                                     : left.range.end < right.range.end;
    });
    for (std::size_t i = 0; i < timed.size(); ++i) {
        for (std::size_t j = i + 1; j < timed.size(); ++j) {
            // The shared part of two ranges runs from the later start to the earlier end.
            // 08:00-10:00 and 09:30-11:00 share 09:30-10:00. 08:00-10:00 and 10:00-11:00 give from
            // = to = 600, so ranges that only touch are skipped.
            int from = std::max(timed[i].range.start, timed[j].range.start);
            int to = std::min(timed[i].range.end, timed[j].range.end);
            if (to <= from) {
                continue;
            }
            std::string first = assignmentOrEntry(*timed[i].entry);
            std::string second = assignmentOrEntry(*timed[j].entry);
            // The two names are put in byte order, so the warning text does not depend on which
            // entry sorted first.
            if (second < first) {
                std::swap(first, second);
            }
            warnings.push_back(displayDate + ": Einträge überschneiden sich " + minutesToTime(from) + "-" +
                               minutesToTime(to) + " (" + first + " / " + second + ").");
        }
    }
}

// One pass sorts the day's entries into the set of assignment names, the full-day absences and the
// actual work. The absence test and the work test are made independently of each other. The views
// in `kinds` point into the entries, which outlive this call.
void appendOneDayWarnings(const MonthCheckInput& input, const std::string& date, const EntryRefs& day,
                          Warnings& warnings) {
    const std::string displayDate = formatDate(date);
    std::set<std::string_view> kinds;
    EntryRefs absences;
    EntryRefs work;
    for (const Json* entry : day) {
        kinds.insert(textMember(*entry, "assignment"));
        if (isWorkerFullDayAbsence(textMember(*entry, "assignment"))) {
            absences.push_back(entry);
        }
        if (isActualWorkEntry(*entry)) {
            work.push_back(entry);
        }
    }
    // Either kind of leave together with "Krank" on the same day triggers the warning, however
    // many entries of each there are.
    if ((kinds.contains("Urlaub") || kinds.contains("Urlaub flexibel")) && kinds.contains("Krank")) {
        warnings.push_back(displayDate + ": Urlaub wird wegen Krank nicht als Urlaubstag gezählt und muss "
                                         "nachgeholt werden.");
    }
    // The absence names are built once, because both of the following warnings quote them.
    const std::string absenceNames = joinNames(assignmentsOf(absences));
    // Several full-day absences on one day, such as "Urlaub / Krank", are credited only once, so
    // this warning names all of them.
    if (absences.size() > 1) {
        warnings.push_back(displayDate + ": Mehrere ganztägige Abwesenheiten (" + absenceNames +
                           "); sie werden für die Tagesgutschrift nur einmal angerechnet.");
    }
    if (!absences.empty() && !work.empty()) {
        warnings.push_back(
            displayDate + ": Ganztägige Abwesenheit und tatsächliche Arbeitszeit am selben Tag (" +
            absenceNames + " + " + joinNames(assignmentsOf(work)) +
            "); Einträge korrigieren. Bis dahin wird nur die ganztägige Abwesenheit gutgeschrieben.");
    }
    // Returns the names of the work entries whose assignment differs from `kind`. Two
    // "Klassenfahrt" entries on the same day therefore do not warn about each other.
    auto otherWork = [&](std::string_view kind) {
        EntryRefs others;
        for (const Json* entry : work) {
            if (textMember(*entry, "assignment") != kind) {
                others.push_back(entry);
            }
        }
        return assignmentsOf(others);
    };
    if (kinds.contains("Klassenfahrt")) {
        std::vector<std::string> others = otherWork("Klassenfahrt");
        if (!others.empty()) {
            warnings.push_back(displayDate +
                               ": Klassenfahrt und weitere tatsächliche Arbeitszeit am selben Tag (" +
                               joinNames(others) +
                               "); Einträge korrigieren. Für die Tagesgutschrift zählt bis dahin nur die "
                               "Klassenfahrt, maximal 12 Stunden.");
        }
    }
    if (kinds.contains("Übernachtung")) {
        std::vector<std::string> others = otherWork("Übernachtung");
        if (!others.empty()) {
            warnings.push_back(displayDate +
                               ": Übernachtung und weitere tatsächliche Arbeitszeit am selben Tag (" +
                               joinNames(others) +
                               "); Einträge korrigieren. Für die Tagesgutschrift zählt bis dahin nur die "
                               "Übernachtung mit 12 Stunden.");
        }
    }
    // Each notice names an additional activity whose time falls inside the planned
    // school-assistance time of this date.
    for (const PlanOverlapNotice& notice : implicitPlanDirectOverlaps(input.plan, date, day)) {
        warnings.push_back(displayDate + ": zusätzliche Tätigkeit überschneidet sich mit der Planzeit " +
                           notice.from + "-" + notice.to + " (Schulassistenz / " + notice.assignment + ").");
    }
    // The overlap check runs last, so on each day its warnings follow the contradiction warnings.
    appendOverlappingEntryWarnings(displayDate, day, warnings);
}

} // namespace

// Walks every date of the month, not only the days with entries. The set holds views of the
// entries' date texts, and a date counts as covered once any entry carries it, whatever its
// assignment.
void appendPlanDayWarnings(const MonthCheckInput& input, Warnings& warnings) {
    std::set<std::string_view> datesWithEntries;
    for (const Json* entry : input.entries) {
        datesWithEntries.insert(textMember(*entry, "date"));
    }
    for (const std::string& date : input.dates) {
        const std::string displayDate = formatDate(date);
        // Timetable conflicts are reported for every date, whether it has entries or lies in the
        // future.
        for (const ScheduleConflict& conflict : input.plan.conflicts(date)) {
            warnings.push_back(displayDate + ": zeitlicher Konflikt im Stundenplan " + conflict.from + "-" +
                               conflict.to + " (" + joinNames(conflict.children) + ").");
        }
        // A day of today counts as past.
        if (input.plan.plannedHours(date) > 0 && date <= input.today && !datesWithEntries.contains(date)) {
            // Reached only for a date with planned hours above zero, not after today by string
            // comparison of the ISO texts, and without any entry. A future day with plan but no
            // entry stays silent.
            warnings.push_back(displayDate + ": Planzeit vorhanden, aber kein Eintrag.");
        }
    }
}

// Each day's group reaches appendOneDayWarnings once, so its warnings stay together.
void appendDayEntryWarnings(const MonthCheckInput& input, Warnings& warnings) {
    // The month's entries are in date order, so the groups are in the order of the days.
    for (const auto& [date, day] : groupEntriesByDate(input.entries)) {
        appendOneDayWarnings(input, date, day, warnings);
    }
}

} // namespace taktwerk
