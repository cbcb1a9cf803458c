/*
 * Decides whether an iCal vacation file can be imported and words the messages around that
 * decision. planVacationIcalImport parses the text and keeps complete calendars of years without a
 * built-in calendar; otherwise it picks one refusal message. yearsToConfirmReplacement then
 * compares the usable calendars with the imports stored in the state. The remaining functions
 * build the question and confirmation texts.
 */
#include "schoolCalendar/vacationIcalImport.h"

#include "calculations/recordAccess.h"
#include "calculations/vacationCalendarLookup.h"
#include "schoolCalendar/calendarStatus.h"

namespace taktwerk {

namespace {

constexpr std::string_view NO_VACATION_EVENTS_MESSAGE =
    "In der iCal-Datei wurden keine Ferien-Termine gefunden. Gemischte Kalender werden nur übernommen, "
    "wenn die Termine als Ferien erkennbar sind.";
constexpr std::string_view ONLY_BUILT_IN_MESSAGE =
    "Der iCal enthält nur Schuljahre mit eingebautem Kalender. Für 2026/2027 bis 2029/2030 werden die "
    "eingebauten Ferien verwendet.";
constexpr std::string_view INCOMPLETE_MESSAGE =
    "Der Ferien-iCal ist unvollständig und wurde nicht übernommen.";

std::string joined(const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& part : texts) {
        // No separator goes before the first part: ["Herbstferien", "Osterferien"] gives
        // "Herbstferien, Osterferien".
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

// The calendar of the earliest school year the file touches: the school year of its
// earliest vacation day (a day from August on belongs to the school year that starts
// in that year). School years overlap in August, so the first year calendar is not
// always that year: a file that begins on 2031-08-01 also gives 2030/2031 a calendar
// (its thirteenth month), which must not be named for a file meant for 2031/2032.
const YearCalendar* earliestTouchedYear(const std::vector<YearCalendar>& calendars) {
    // ISO date texts compare like dates, so the smallest first date is the earliest day. The text
    // stays empty while no calendar has a date.
    std::string earliestDay;
    for (const YearCalendar& calendar : calendars) {
        if (!calendar.dates.empty() && (earliestDay.empty() || calendar.dates.front() < earliestDay)) {
            earliestDay = calendar.dates.front();
        }
    }
    if (earliestDay.empty()) {
        return nullptr;
    }
    const int year = std::stoi(earliestDay.substr(0, 4));
    // From August on, a day belongs to the school year starting that year: 2031-08-01 gives 2031,
    // while 2031-07-10 gives 2030.
    const int schoolYear = std::stoi(earliestDay.substr(5, 2)) >= 8 ? year : year - 1;
    for (const YearCalendar& calendar : calendars) {
        if (calendar.year == schoolYear) {
            return &calendar;
        }
    }
    // When no calendar has that year, the first calendar is named. The list cannot be empty here,
    // because earliestDay came from one of its calendars.
    return &calendars.front();
}

} // namespace

std::string oversizedIcalMessage() {
    return "Die ausgewählte Kalenderdatei ist ungewöhnlich groß und wird aus Sicherheitsgründen nicht "
           "importiert. Maximalgröße: " +
           std::to_string(MAX_ICAL_IMPORT_BYTES / (1024 * 1024)) + " MB.";
}

VacationIcalPlan planVacationIcalImport(std::string_view text) {
    ICalParseResult parsed = parseVacationICal(text);
    VacationIcalPlan plan;
    bool anyComplete = false;
    for (YearCalendar& calendar : parsed.yearCalendars) {
        // Built-in years count toward anyComplete too, which is what separates the built-in
        // refusal from the incomplete one.
        anyComplete = anyComplete || calendar.completeness.complete;
        if (calendar.completeness.complete && !hasBuiltInVacationCalendar(calendar.year)) {
            plan.usable.push_back(calendar);
        }
    }
    // The refusals are tested in this order, and the first that applies sets the message.
    if (parsed.vacationEventCount == 0) {
        plan.failure = NO_VACATION_EVENTS_MESSAGE;
    } else if (plan.usable.empty() && anyComplete) {
        plan.failure = ONLY_BUILT_IN_MESSAGE;
    } else if (plan.usable.empty()) {
        plan.failure = INCOMPLETE_MESSAGE;
        const YearCalendar* earliest = earliestTouchedYear(parsed.yearCalendars);
        if (earliest != nullptr && !earliest->completeness.missingGroups.empty()) {
            // For example: " Fehlend: Herbstferien, Osterferien."
            plan.failure += " Fehlend: " + joined(earliest->completeness.missingGroups) + ".";
        }
    }
    // A file without vacation events is refused even if calendars were collected as usable, so the
    // list is emptied whenever a message is set.
    if (!plan.failure.empty()) {
        plan.usable.clear();
    }
    return plan;
}

bool sameStringArray(const Json& list, const std::vector<std::string>& texts) {
    if (!list.is_array() || list.size() != texts.size()) {
        return false;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // get_ref needs a string value, so the type is checked first.
        if (!list[i].is_string() || list[i].get_ref<const std::string&>() != texts[i]) {
            return false;
        }
    }
    return true;
}

std::vector<int> yearsToConfirmReplacement(const Json& state, const std::vector<YearCalendar>& usable) {
    std::vector<int> years;
    const Json& imports = memberOf(state, "vacationCalendarImports");
    for (const YearCalendar& calendar : usable) {
        const Json& stored = memberOf(memberOf(imports, std::to_string(calendar.year)), "dates");
        // A year is asked about only when a non-empty stored list differs in content or order.
        // Re-importing identical dates passes without a question.
        if (stored.is_array() && !stored.empty() && !sameStringArray(stored, calendar.dates)) {
            years.push_back(calendar.year);
        }
    }
    return years;
}

std::string replacementQuestion(int year, std::string_view fileName) {
    return "Für " + schoolYearLabel(year) +
           " ist bereits ein Ferien-iCal gespeichert. Vorhandenen Import durch " + std::string(fileName) +
           " ersetzen?";
}

std::string importedMessage(const std::vector<YearCalendar>& usable) {
    std::vector<int> years;
    for (const YearCalendar& calendar : usable) {
        years.push_back(calendar.year);
    }
    return "Ferien-iCal importiert: " + schoolYearLabels(years);
}

} // namespace taktwerk
