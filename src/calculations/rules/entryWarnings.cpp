// Per-entry checks, in list order: unknown or missing assignments, exclusion from
// accounting, time problems, the works agreement's time frame and travel notes,
// pupil absences without plan, class trips, holidays, leave that is not credited,
// and school-assistance entries that no longer match the timetable.
#include "calculations/accountingWindow.h"
#include "calculations/assignmentCategories.h"
#include "calculations/catalogues.h"
#include "calculations/contracts.h"
#include "calculations/dates.h"
#include "calculations/entryFacts.h"
#include "calculations/formatting.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/suggestions.h"
#include "calculations/rules/warningChecks.h"
#include "calculations/textTrim.h"
#include "calculations/timeOfDay.h"

#include <algorithm>

namespace taktwerk {

namespace {

// The frame is kept in minutes since midnight: 06:00 is 360 and 19:00 is 1140.
constexpr int REGULAR_FRAME_START = 6 * 60;
constexpr int REGULAR_FRAME_END = 19 * 60;
// Class-trip gross hours above this value raise a warning.
constexpr double CLASS_TRIP_MAX_HOURS = 12.0;

// An exact byte comparison against each name in ASSIGNMENTS, so a name with a different case or
// extra spaces counts as unknown.
bool isKnownAssignment(std::string_view assignment) {
    return std::find(ASSIGNMENTS.begin(), ASSIGNMENTS.end(), assignment) != ASSIGNMENTS.end();
}

// Class trips never count as outside the frame. Both times must parse, and the start must lie
// before 06:00 or the end after 19:00. 05:45-08:00 gives 345 < 360 and so a warning, while
// 18:00-19:00 ends at exactly 1140 and passes.
bool isOutsideRegularBvFrame(const Json& entry) {
    if (isClassTripAssignment(textMember(entry, "assignment"))) {
        return false;
    }
    std::optional<int> from = timeToMinutes(memberOf(entry, "from"));
    std::optional<int> to = timeToMinutes(memberOf(entry, "to"));
    return from && to && (*from < REGULAR_FRAME_START || *to > REGULAR_FRAME_END);
}

// Text made only of white space counts as blank, just like empty text.
bool isBlankText(std::string_view text) {
    return trimWhiteSpace(text).empty();
}

std::string displayTimeOrDash(std::string_view time) {
    return time.empty() ? std::string("-") : std::string(time);
}

// Only absence assignments are checked. A weekend date warns before any other test. An invalid
// date, a holiday or an accounting date returns without a warning. For any other date a warning is
// always added, and the branch only picks which reason it names.
void appendLeaveCreditWarnings(const MonthCheckInput& input, const Json& entry, const std::string& date,
                               const std::string& displayDate, std::string_view assignment,
                               Warnings& warnings) {
    if (!isAbsenceAssignment(assignment)) {
        return;
    }
    const Json& state = input.plan.state();
    if (isWeekend(date)) {
        warnings.push_back(displayDate + ": " + std::string(assignment) +
                           " liegt auf einem Wochenende und wird nicht gutgeschrieben.");
        return;
    }
    if (!isValidIsoDate(date) || input.plan.isHoliday(date) || input.plan.isAccountingDate(date)) {
        return;
    }
    // Inside the compensation period means on or between the first school day and the school
    // year's accounting end, compared as ISO date strings.
    const bool insideCompensationPeriod =
        date >= firstSchoolDayForSchoolYear(state) && date <= schoolYearAccountingEnd(state);
    if (insideCompensationPeriod && !isRegularWorkday(state, date)) {
        warnings.push_back(displayDate + ": " + std::string(assignment) +
                           " liegt nicht auf einem hinterlegten regelmäßigen Arbeitstag und wird nicht "
                           "gutgeschrieben.");
    } else {
        warnings.push_back(displayDate + ": " + std::string(assignment) +
                           " liegt außerhalb des Ausgleichszeitraums und wird nicht gutgeschrieben.");
    }
}

// Only automatic school-assistance entries are checked. Without a resolved slot for the date, the
// timetable or holiday calendar no longer yields one. Otherwise a mismatch quotes the stored times
// against the slot's times.
void appendScheduleEntryWarnings(const MonthCheckInput& input, const Json& entry, const std::string& date,
                                 const std::string& displayDate, Warnings& warnings) {
    if (!isAutomaticScheduleEntry(entry)) {
        return;
    }
    const std::optional<ResolvedSlot>& slot = input.plan.slot(date);
    if (!slot) {
        warnings.push_back(displayDate +
                           ": Automatischer Schulassistenz-Eintrag passt nicht mehr zum aktuellen "
                           "Stundenplan oder Ferienkalender; Eintrag prüfen oder neu vorschlagen.");
        return;
    }
    // The comparison by which suggestions replace the entry.
    if (!automaticEntryMatchesSlot(entry, *slot)) {
        // Missing times are shown as "-", so an entry without a start reads "--10:00 statt
        // 08:00-12:00".
        std::string_view from = textMember(entry, "from");
        std::string_view to = textMember(entry, "to");
        warnings.push_back(displayDate + ": Automatischer Schulassistenz-Eintrag ist nicht mehr aktuell (" +
                           displayTimeOrDash(from) + "-" + displayTimeOrDash(to) + " statt " + slot->from +
                           "-" + slot->to + "); Eintrag prüfen oder neu vorschlagen.");
    }
}

// The checks are independent, so one entry can collect several warnings, always in this fixed
// order. A time counts as set when it is not null and not empty, which can still fail to parse.
// The parsed minutes are therefore kept apart from bothTimesSet.
void appendOneEntryWarnings(const MonthCheckInput& input, const Json& entry, Warnings& warnings) {
    const std::string date(textMember(entry, "date"));
    const std::string displayDate = formatDate(date);
    const std::string assignment(textMember(entry, "assignment"));
    const Json& fromValue = memberOf(entry, "from");
    const Json& toValue = memberOf(entry, "to");
    const bool bothTimesSet = isTimeSet(fromValue) && isTimeSet(toValue);
    const std::optional<int> from = timeToMinutes(fromValue);
    const std::optional<int> to = timeToMinutes(toValue);

    // An empty assignment is left to the next check, so only a non-empty name can be reported as
    // unknown.
    if (!assignment.empty() && !isKnownAssignment(assignment)) {
        warnings.push_back(displayDate + ": unbekannte Zuordnung \"" + assignment +
                           "\" - bitte Zuordnung korrigieren.");
    }
    // An entry without an assignment warns only when a time, an activity or a note is filled in. A
    // completely blank entry stays silent.
    if (assignment.empty() &&
        (isTimeSet(fromValue) || isTimeSet(toValue) || !textMember(entry, "activity").empty() ||
         !textMember(entry, "note").empty())) {
        warnings.push_back(displayDate + ": Eintrag mit Uhrzeit ohne Zuordnung - bitte Tätigkeit/Zuordnung "
                                         "auswählen oder Eintrag löschen.");
    }
    // Only these two reason texts produce a warning. Any other value, or none, adds nothing here.
    std::string_view reason = textMember(entry, "accountingExclusionReason");
    if (reason == "outside-school-year") {
        warnings.push_back(displayDate +
                           ": Eintrag liegt außerhalb des Abrechnungszeitraums dieses Schuljahres "
                           "und wird nicht angerechnet.");
    } else if (reason == "before-contract") {
        warnings.push_back(displayDate + ": Eintrag liegt vor dem ersten Vertragsbeginn und wird bis zur "
                                         "Korrektur nicht angerechnet.");
    }
    // This requires both times to be set and parsed. Equal start and end are not reported.
    if (bothTimesSet && from && to && *to < *from) {
        warnings.push_back(displayDate + ": Ende liegt vor Beginn.");
    }
    if (bothTimesSet && isOutsideRegularBvFrame(entry)) {
        warnings.push_back("BV: " + displayDate + ": Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00.");
    }
    if (assignment == "Fahrzeiten") {
        std::string_view note = textMember(entry, "note");
        // The note is checked when it is non-empty, and the activity only when the note is empty.
        // A note of only spaces is therefore blank even when the activity is filled.
        if (isBlankText(note.empty() ? textMember(entry, "activity") : note)) {
            warnings.push_back("BV: " + displayDate +
                               ": Fahrzeit ohne kurze Begründung oder Mehrweg-Hinweis.");
        }
    }
    if (requiresActualTime(entry) && !hasValidTimeRange(entry)) {
        warnings.push_back(
            displayDate + ": " + assignment +
            " benötigt eine vollständige gültige Von/Bis-Zeit; bis zur Korrektur werden 0 Stunden "
            "angerechnet.");
    }
    // The test is for exactly zero planned hours, so any planned time at all, however short, keeps
    // this silent.
    if (isStudentAbsenceAssignment(assignment) && input.plan.plannedHours(date) == 0) {
        warnings.push_back(
            displayDate + ": " + assignment +
            " wurde eingetragen, obwohl keine geplante Schulassistenz vorhanden ist; Eintrag bitte "
            "prüfen.");
    }
    if (assignment == "Klassenfahrt") {
        // Giving no time at all is allowed for a class trip. A single time, or two times that do
        // not form a valid range, triggers the warning.
        if ((isTimeSet(fromValue) || isTimeSet(toValue)) && !hasValidTimeRange(entry)) {
            warnings.push_back(displayDate + ": Klassenfahrt benötigt entweder keine Zeitangabe oder eine "
                                             "vollständige gültige Von/Bis-Zeit; bis zur Korrektur werden 0 "
                                             "Stunden angerechnet.");
        }
        // The limit is strict: 12.5 gross hours warn, while exactly 12 do not.
        if (finiteNumber(memberOf(entry, "grossHours")) > CLASS_TRIP_MAX_HOURS) {
            warnings.push_back("BV: " + displayDate +
                               ": Klassenfahrt überschreitet 12 Stunden; für die Gutschrift "
                               "werden maximal 12 Stunden berücksichtigt.");
        }
    }
    // This uses the class-trip category test rather than the single name. It compares the entry's
    // hours with the day's planned hours, so any hours beyond the plan count as plus hours.
    if (isClassTripAssignment(assignment) && entryHours(entry) > input.plan.plannedHours(date)) {
        warnings.push_back("BV: " + displayDate + ": Klassenfahrt-Plusstunden ggf. im Folgemonat auszahlen.");
    }
    if (input.plan.isHoliday(date)) {
        warnings.push_back(displayDate + ": Eintrag liegt auf einem Feiertag.");
    }
    appendLeaveCreditWarnings(input, entry, date, displayDate, assignment, warnings);
    // Only "Urlaub" is tied to the stored holidays. "Urlaub flexibel" is checked in the leave
    // warnings instead.
    if (assignment == "Urlaub" && !input.plan.isVacationDay(date)) {
        warnings.push_back(displayDate + ": Urlaub liegt nicht in den hinterlegten Ferien.");
    }
    // Runs last, after the leave-credit checks, so schedule mismatches end each entry's warnings.
    appendScheduleEntryWarnings(input, entry, date, displayDate, warnings);
}

} // namespace

// Warnings follow the order of the month's entry list, one entry after another.
void appendEntryWarnings(const MonthCheckInput& input, Warnings& warnings) {
    for (const Json* entry : input.entries) {
        appendOneEntryWarnings(input, *entry, warnings);
    }
}

} // namespace taktwerk
