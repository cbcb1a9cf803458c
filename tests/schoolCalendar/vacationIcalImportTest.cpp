// The checks of a vacation iCal file before the import stores anything, the years
// for which the user is asked, and the texts of the calendar settings.
#include "schoolCalendar/vacationIcalImport.h"

#include "../fixtures/vacationIcalFixture.h"
#include "schoolCalendar/calendarStatus.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

using fixture::completeCalendars;
using fixture::icalCalendar;
using fixture::Leave;
using fixture::schoolYearEvents;
using fixture::vacationEvent;

// Collects the year of each calendar in order, so a plan's usable years compare as one vector.
std::vector<int> yearsOf(const std::vector<YearCalendar>& calendars) {
    std::vector<int> years;
    for (const YearCalendar& calendar : calendars) {
        years.push_back(calendar.year);
    }
    return years;
}

// Expected failure texts, compared in full with plan.failure. INCOMPLETE gets " Fehlend:" and the
// missing groups appended.
constexpr const char* NO_EVENTS =
    "In der iCal-Datei wurden keine Ferien-Termine gefunden. Gemischte Kalender werden nur übernommen, wenn "
    "die Termine als Ferien erkennbar sind.";
constexpr const char* ONLY_BUILT_IN =
    "Der iCal enthält nur Schuljahre mit eingebautem Kalender. Für 2026/2027 "
    "bis 2029/2030 werden die eingebauten Ferien verwendet.";
constexpr const char* INCOMPLETE = "Der Ferien-iCal ist unvollständig und wurde nicht übernommen.";

// The refusals come in three kinds. NO_EVENTS covers empty, binary, event-free and non-vacation
// text. ONLY_BUILT_IN covers files whose complete years are all built in. INCOMPLETE names the
// missing groups of the year given in each case's comment. A refused plan never has usable years.
TEST(VacationIcalPlan, RefusesFilesWithoutAUsableCalendar) {
    // Every event of school year 2031/2032 but the autumn vacation, nothing before August 2031.
    const std::string withoutAutumn =
        icalCalendar(vacationEvent("Sommerferien", "2031-08-01", "2031-08-14") +
                     vacationEvent("Weihnachtsferien", "2031-12-22", "2032-01-06") +
                     vacationEvent("Winterferien", "2032-02-02", "2032-02-04") +
                     vacationEvent("Osterferien", "2032-03-23", "2032-04-08") +
                     vacationEvent("Sommerferien", "2032-07-02", "2032-08-13"));
    // The same, but its summer vacation begins in July: 2030/2031 is the earliest year touched.
    const std::string fromJuly = icalCalendar(schoolYearEvents(2031, Leave::Autumn));
    // A fixed run of 4096 arbitrary bytes, the same on every run.
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        binary += static_cast<char>((i * 7919) % 256);
    }
    struct Case {
        const char* name;
        std::string text;
        std::string failure;
    };
    const Case cases[] = {
        {"empty file", "", NO_EVENTS},
        {"binary file", binary, NO_EVENTS},
        {"no events at all", icalCalendar(""), NO_EVENTS},
        {"only other events",
         icalCalendar(
             "BEGIN:VEVENT\r\nSUMMARY:Elternsprechtag\r\nDTSTART;VALUE=DATE:20311110\r\nEND:VEVENT\r\n"
             "BEGIN:VEVENT\r\nSUMMARY:Ferienbeginn\r\nDTSTART;VALUE=DATE:20310710\r\nEND:VEVENT\r\n"),
         NO_EVENTS},
        {"complete only for built-in years", completeCalendars({2026, 2027, 2028, 2029}), ONLY_BUILT_IN},
        {"no autumn vacation in 2031/2032", withoutAutumn,
         std::string(INCOMPLETE) + " Fehlend: Herbstferien."},
        {"earliest year only touched in July", fromJuly,
         std::string(INCOMPLETE) + " Fehlend: Sommerferien zum Schuljahresbeginn, Herbstferien, "
                                   "Weihnachtsferien, Halbjahres-/Winterferien, Osterferien."},
    };
    for (const Case& c : cases) {
        VacationIcalPlan plan = planVacationIcalImport(c.text);
        EXPECT_EQ(plan.failure, c.failure) << c.name;
        EXPECT_TRUE(plan.usable.empty()) << c.name;
    }
}

// Only complete years without a built-in table become usable. The first runs from 1 August 2031 to
// the end of its summer vacation in August 2032, and importedMessage joins the years as
// school-year labels.
TEST(VacationIcalPlan, TakesTheCompleteYearsWithoutBuiltInCalendar) {
    // 2029 is complete too, but built in; 2030 and 2033 are only touched.
    VacationIcalPlan plan = planVacationIcalImport(completeCalendars({2029, 2031, 2032}));
    EXPECT_EQ(plan.failure, "");
    EXPECT_EQ(yearsOf(plan.usable), (std::vector<int>{2031, 2032}));
    EXPECT_EQ(plan.usable[0].dates.front(), "2031-08-01");
    EXPECT_EQ(plan.usable[0].dates.back(), "2032-08-20");
    EXPECT_EQ(importedMessage(plan.usable), "Ferien-iCal importiert: 2031/2032, 2032/2033");
}

// A question is needed only where a stored import for that year has dates that differ and are not
// empty. An empty state, identical dates or an empty array need none.
TEST(VacationIcalPlan, AsksOnlyWhereAnEarlierImportHasOtherDates) {
    VacationIcalPlan plan = planVacationIcalImport(completeCalendars({2031, 2032}));
    ASSERT_EQ(plan.usable.size(), 2u);
    Json state = Json::object();
    EXPECT_TRUE(yearsToConfirmReplacement(state, plan.usable).empty());

    state["vacationCalendarImports"]["2031"]["dates"] = plan.usable[0].dates; // the same dates
    state["vacationCalendarImports"]["2032"]["dates"] = Json::array({"2032-10-13"});
    EXPECT_EQ(yearsToConfirmReplacement(state, plan.usable), (std::vector<int>{2032}));
    state["vacationCalendarImports"]["2032"]["dates"] = Json::array(); // nothing to lose
    EXPECT_TRUE(yearsToConfirmReplacement(state, plan.usable).empty());

    // The file name goes into the question unchanged, markup and ampersand included.
    EXPECT_EQ(replacementQuestion(2032, "<b>ferien & mehr</b>.ics"),
              "Für 2032/2033 ist bereits ein Ferien-iCal gespeichert. Vorhandenen Import durch <b>ferien & "
              "mehr</b>.ics ersetzen?");
}

// Both must be arrays of strings, equal in length and order. The number 1 is not the string "1",
// and a bare string is not an array.
TEST(VacationIcalPlan, SameStringArrayComparesElementByElement) {
    EXPECT_TRUE(sameStringArray(Json::array({"a", "b"}), {"a", "b"}));
    EXPECT_TRUE(sameStringArray(Json::array(), {}));
    EXPECT_FALSE(sameStringArray(Json::array({"b", "a"}), {"a", "b"}));
    EXPECT_FALSE(sameStringArray(Json::array({"a"}), {"a", "b"}));
    EXPECT_FALSE(sameStringArray(Json::array({1, "b"}), {"1", "b"}));
    EXPECT_FALSE(sameStringArray(Json("a"), {"a"}));
}

// The limit is 10 × 1024 × 1024 bytes, which the message states as 10 MB.
TEST(VacationIcalPlan, OversizedMessageNamesTheLimit) {
    EXPECT_EQ(MAX_ICAL_IMPORT_BYTES, 10u * 1024 * 1024);
    EXPECT_EQ(oversizedIcalMessage(), "Die ausgewählte Kalenderdatei ist ungewöhnlich groß und wird aus "
                                      "Sicherheitsgründen nicht importiert. Maximalgröße: 10 MB.");
}

// Names the enabled years that have neither a built-in table nor a complete import, in ascending
// order; 2026 and 2029 are built in. An incomplete import for 2033 still counts as missing.
// importedVacationCountLabel counts stored dates and gives "0 Tage" for a year without an import.
TEST(CalendarStatus, NamesTheEnabledYearsWithoutCalendar) {
    Json state{{"enabledSchoolYears", {2026, 2031, 2029}}};
    EXPECT_EQ(calendarStatusText(state), "Hinweis: Für 2031/2032 fehlt ein Ferien-iCal.");
    state["enabledSchoolYears"] = {2033, 2026, 2031};
    EXPECT_EQ(calendarStatusText(state), "Hinweis: Für 2031/2032, 2033/2034 fehlt ein Ferien-iCal.");

    state["vacationCalendarImports"]["2031"] =
        Json{{"complete", true}, {"dates", {"2031-08-01", "2031-08-02"}}};
    state["vacationCalendarImports"]["2033"] = Json{{"complete", false}, {"dates", {"2033-08-01"}}};
    EXPECT_EQ(calendarStatusText(state), "Hinweis: Für 2033/2034 fehlt ein Ferien-iCal.");
    EXPECT_EQ(importedVacationCountLabel(2031, state), "2 Tage");
    EXPECT_EQ(importedVacationCountLabel(2032, state), "0 Tage");
    EXPECT_TRUE(hasCompleteVacationImport(2031, state));
    EXPECT_FALSE(hasCompleteVacationImport(2033, state));

    // When every enabled year is built in or completely imported, the all-clear text appears.
    state["enabledSchoolYears"] = {2026, 2031};
    EXPECT_EQ(calendarStatusText(state), "Alle aktiven Schuljahre haben Ferieninformationen.");
}

} // namespace
} // namespace taktwerk
