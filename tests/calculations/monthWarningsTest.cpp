/*
 * Checks the warning texts that computeMonth returns for one month of a school-year state. Most
 * tests start from quietYear, change one setting or add entries, and then look for exact German
 * warning strings in the result. Table-driven cases go through checkCases, which needs each
 * expected text to be present and each unexpected text to be absent, so other warnings may also
 * appear. CatalogueOrder and PlanDayChecks also fix the order of the warnings, and
 * OverlapsAreReportedOnlyInTheirMonths calls findPeriodOverlaps directly. Matching is by whole
 * string, so any change in wording, punctuation or date format in the rules needs the same change
 * here.
 */
#include "calculations/rules/monthWarnings.h"

#include "../fixtures/schoolYearFixture.h"
#include "calculations/catalogues.h"
#include "calculations/month.h"

#include <functional>
#include <gtest/gtest.h>

using namespace taktwerk;
using namespace taktwerk::fixture;

namespace {

using Texts = std::vector<std::string>;

// Default "today" for computeMonth. It lies after every date these tests use, including 25.8.2027,
// so date-dependent checks such as "plan time but no entry" treat every tested day as past.
constexpr const char* LATE_TODAY = "2027-09-30";

// School year 2026 without timetable and without leave entitlement: no warnings.
Json quietYear() {
    Json state = schoolYear2026();
    // LeaveChecksOfTheSchoolYear uses the unmodified fixture and gets expected-leave warnings.
    // Setting the entitlement to zero here keeps those warnings out of every test built on
    // quietYear.
    state["profile"]["vacationDays"] = 0;
    return state;
}

// Returns the warnings array in the order computeMonth produced it. CatalogueOrder and
// PlanDayChecks compare that order directly, so this must not sort or dedupe.
Texts warningsOf(const Json& state, const char* monthKey, const char* today = LATE_TODAY) {
    return computeMonth(state, monthKey, today)["warnings"].get<Texts>();
}

// Matches whole strings only, not substrings. An expected text must reproduce the rule's wording
// exactly, including the trailing full stop.
bool contains(const Texts& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// One table row: a state change applied to a fresh quiet year and the month whose warnings are
// inspected. The name is used only in failure messages. An empty expected list is allowed, and the
// row then only checks absences, as in "touching entries do not overlap".
struct WarningCase {
    const char* name;
    std::function<void(Json&)> change;
    const char* monthKey;
    Texts expected;   // each must occur
    Texts unexpected; // none may occur
};

// Each row gets its own quietYear copy, so one row's changes never leak into the next. EXPECT
// rather than ASSERT lets every row run and report, and all rows use the default LATE_TODAY.
void checkCases(const std::vector<WarningCase>& cases) {
    for (const WarningCase& testCase : cases) {
        Json state = quietYear();
        testCase.change(state);
        Texts warnings = warningsOf(state, testCase.monthKey);
        for (const std::string& text : testCase.expected) {
            // On failure, prints the full warning list with two-space indentation so the actual
            // wording can be compared with the expected text.
            EXPECT_TRUE(contains(warnings, text))
                << testCase.name << ": missing " << text << "\n got " << Json(warnings).dump(2);
        }
        for (const std::string& text : testCase.unexpected) {
            EXPECT_FALSE(contains(warnings, text)) << testCase.name << ": unexpected " << text;
        }
    }
}

// Writes one day slot of the first child in the first schedule period. week is a key such as
// "evenWeek" or "oddWeek", and day is a German weekday abbreviation such as "Mo".
void setSlot(Json& state, const char* week, const char* day, Json slot) {
    state["schedulePeriods"][0]["children"][0][week][day] = std::move(slot);
}

} // namespace

// Baseline for every other test: the quiet year produces no warnings in the months checked.
// "august2" is the closing August of the school year, the month that holds 25.8.2027 in
// EntryChecks. warningsOf is called a second time only to build the failure message.
TEST(MonthWarnings, QuietYearHasNone) {
    const Json state = quietYear();
    for (const char* key : {"august", "september", "dezember", "august2"}) {
        EXPECT_TRUE(warningsOf(state, key).empty()) << key << Json(warningsOf(state, key)).dump(2);
    }
}

// Configuration warnings about profile, month settings, contract periods and schedule periods.
// They carry no date prefix, except month-setting and coverage warnings, which start with the
// month name.
TEST(MonthWarnings, ConfigurationChecks) {
    checkCases({
        {"slot with one time",
         [](Json& s) {
             // An empty "to" leaves the slot with only one time. The slot prefix in the warning
             // spells out period label, child name, weekday and week parity ("gerade" for the even
             // week).
             setSlot(s, "evenWeek", "Mo", Json{{"from", "08:00"}, {"to", ""}});
         },
         "september",
         {"Stundenplan 1 / Kind A / Mo (gerade): Stundenplanzeit benötigt eine vollständige gültige "
          "Von/Bis-Zeit."},
         {}},
        {"reversed slot in the odd week",
         [](Json& s) {
             // The same warning text also covers a slot whose end equals its start.
             setSlot(s, "oddWeek", "Di", Json{{"from", "10:00"}, {"to", "09:00"}});
         },
         "september",
         {"Stundenplan 1 / Kind A / Di (ungerade): Ende liegt vor Beginn oder ist gleich dem Beginn; "
          "Stundenplanzeit korrigieren."},
         {}},
        {"negative standard hours",
         [](Json& s) { s["profile"]["contractHours"] = -5; },
         "september",
         {"Negativer Wert bei Standard-Vertragsstunden; für die Berechnung werden 0 Stunden verwendet."},
         {}},
        {"negative paid plus hours",
         [](Json& s) {
             // Month settings are keyed by month key, and the warning is prefixed with the
             // capitalised month name.
             s["monthSettings"]["september"] = Json{{"paidPlusHours", -1}};
         },
         "september",
         {"September: Negativer Wert bei ausbezahlten Plusstunden; für die Berechnung werden 0 Stunden "
          "verwendet."},
         {}},
        {"negative weekly hours without label",
         [](Json& s) {
             s["contractPeriods"][0]["hoursPerWeek"] = -27;
             // With an empty label, the contract is named "Vertrag" in the warning.
             s["contractPeriods"][0]["label"] = "";
         },
         "september",
         {"Vertrag: Negativer Wert bei Stunden/Woche; für die Berechnung werden 0 Stunden verwendet."},
         {}},
        {"four working days without weekdays",
         [](Json& s) {
             s["profile"]["workDays"] = 4;
             // Four work days per week with an empty weekday list produces a warning about the
             // missing weekday selection.
             s["profile"]["workWeekdays"] = Json::array();
         },
         "september",
         {"Arbeitstage/Woche ist 4: Bitte in den Stammdaten die konkreten Arbeitstage für Sollzeit und "
          "Urlaub "
          "auswählen; ohne diese Auswahl wird kein Vertrag-Soll für einzelne Wochentage berechnet."},
         {}},
        {"uncovered accounting dates",
         [](Json& s) {
             // c1 ends on 15.9 and c2 starts on 1.10, so 16.9 to 30.9 has no contract. The warning
             // names that range and uses the 27 h/week of c1, chosen as the nearest contract.
             // Hours are printed with a comma and two decimals.
             s["contractPeriods"] = Json::array({contractPeriod("c1", "2026-08-01", "2026-09-15", 27),
                                                 contractPeriod("c2", "2026-10-01", "", 20)});
         },
         "september",
         {"September: kein Vertragszeitraum für 16.9.2026 bis 30.9.2026; 27,00 h/Woche aus dem "
          "nächstliegenden "
          "gültigen Vertrag verwendet."},
         {}},
        {"inverted contract range",
         [](Json& s) {
             // Dates in the warning appear in stored order, start first, formatted D.M.YYYY
             // without leading zeros.
             s["contractPeriods"].push_back(contractPeriod("c2", "2026-09-20", "2026-09-10", 27,
                                                           Json::array({1, 2, 3, 4, 5}), "Vertrag 2"));
         },
         "september",
         {"Vertrag 2: Ende liegt vor Beginn (20.9.2026-10.9.2026); Vertragszeitraum korrigieren."},
         {}},
        {"schedule period without end",
         [](Json& s) { s["schedulePeriods"][0]["validTo"] = ""; },
         "september",
         {"Stundenplan 1: Gültig-bis-Datum fehlt; Stundenplanzeitraum vervollständigen."},
         {}},
        {"inverted schedule range",
         [](Json& s) {
             s["schedulePeriods"][0]["validFrom"] = "2026-09-30";
             // An inverted schedule range is reported with the same date format, but the action
             // asks to correct the schedule period rather than the contract period.
             s["schedulePeriods"][0]["validTo"] = "2026-09-01";
         },
         "september",
         {"Stundenplan 1: Ende liegt vor Beginn (30.9.2026-1.9.2026); Stundenplanzeitraum korrigieren."},
         {}},
        {"contract periods meeting on one day",
         [](Json& s) {
             // End dates are inclusive. Two contracts that share only 30.9 overlap on that single
             // day, reported as 30.9.2026-30.9.2026.
             s["contractPeriods"] = Json::array({contractPeriod("c1", "2026-08-01", "2026-09-30", 27,
                                                                Json::array({1, 2, 3, 4, 5}), "Vertrag 1"),
                                                 contractPeriod("c2", "2026-09-30", "2027-08-31", 27,
                                                                Json::array({1, 2, 3, 4, 5}), "Vertrag 2")});
         },
         "september",
         {"Vertragszeiträume überschneiden sich 30.9.2026-30.9.2026 (Vertrag 1 / Vertrag 2); Zeitraum "
          "korrigieren."},
         {}},
        {"overlapping schedule periods",
         [](Json& s) {
             // Copies period 1 and starts the copy on 15.9. The copy keeps the shared end
             // 31.8.2027, so the overlap runs from 15.9.2026 to 31.8.2027. Its empty label is
             // printed as "Stundenplan".
             Json second = s["schedulePeriods"][0];
             second["label"] = "";
             second["validFrom"] = "2026-09-15";
             s["schedulePeriods"].push_back(second);
         },
         "september",
         {"Stundenplanzeiträume überschneiden sich 15.9.2026-31.8.2027 (Stundenplan 1 / Stundenplan); "
          "Zeitraum "
          "korrigieren."},
         {}},
    });
}

// The one-day overlap on 30.9 shows up in September, as ConfigurationChecks shows, but not in
// August or October. Overlaps are reported only in months that intersect them.
TEST(MonthWarnings, OverlapsAreReportedOnlyInTheirMonths) {
    Json state = quietYear();
    state["contractPeriods"] = Json::array(
        {contractPeriod("c1", "2026-08-01", "2026-09-30", 27, Json::array({1, 2, 3, 4, 5}), "Vertrag 1"),
         contractPeriod("c2", "2026-09-30", "2027-08-31", 27, Json::array({1, 2, 3, 4, 5}), "Vertrag 2")});
    EXPECT_TRUE(warningsOf(state, "oktober").empty());
    EXPECT_TRUE(warningsOf(state, "august").empty());

    Json open = quietYear();
    // An empty validTo is treated as open-ended, so the overlap of A and B runs from 1.10.2026 to
    // 31.12.9999. It appears in October and the closing August but not in September, which ends
    // before B starts.
    open["contractPeriods"] =
        Json::array({contractPeriod("c1", "2026-08-01", "", 27, Json::array({1, 2, 3, 4, 5}), "A"),
                     contractPeriod("c2", "2026-10-01", "", 27, Json::array({1, 2, 3, 4, 5}), "B")});
    const std::string text =
        "Vertragszeiträume überschneiden sich 1.10.2026-31.12.9999 (A / B); Zeitraum korrigieren.";
    EXPECT_FALSE(contains(warningsOf(open, "september"), text));
    EXPECT_TRUE(contains(warningsOf(open, "oktober"), text));
    EXPECT_TRUE(contains(warningsOf(open, "august2"), text));

    // Direct check of the helper. The single overlap's left member points at the first element of
    // the array passed in (address equality), and an open end shows up as the ISO string
    // "9999-12-31".
    std::vector<PeriodOverlap> overlaps = findPeriodOverlaps(open["contractPeriods"]);
    ASSERT_EQ(overlaps.size(), 1u);
    EXPECT_EQ(overlaps[0].left, &open["contractPeriods"][0]);
    EXPECT_EQ(overlaps[0].overlapEnd, "9999-12-31");
    // Malformed input, meaning an unparseable date and a non-object element, gives an empty result
    // rather than an overlap.
    EXPECT_TRUE(findPeriodOverlaps(Json::array({Json{{"validFrom", "x"}}, 5})).empty());
}

TEST(MonthWarnings, MissingVacationCalendarInEveryMonth) {
    Json state = quietYear();
    state["schoolYearStart"] = 2030;
    // Enables 2030 as the string "2030" next to the number 2026, so both spellings must be
    // accepted. With vacations and holidays emptied, the 2030/2031 year has no vacation calendar.
    state["enabledSchoolYears"] = Json::array({2026, "2030"});
    state["vacations"] = Json::array();
    state["holidays"] = Json::array();
    state["contractPeriods"][0]["validFrom"] = "2030-08-01";
    state["schedulePeriods"][0]["validFrom"] = "2030-08-01";
    state["schedulePeriods"][0]["validTo"] = "2031-08-31";
    const std::string text =
        "Schuljahr 2030/2031: kein vollständiger Ferienkalender hinterlegt. Bitte in den "
        "Stammdaten einen vollständigen Ferien-iCal importieren oder das Schuljahr deaktivieren.";
    // The key is turned into a std::string whose temporary lives until the end of the full
    // expression, so the c_str pointer stays valid during the call. The warning must appear in
    // every month of the sequence.
    for (const MonthRow& month : MONTH_SEQUENCE) {
        EXPECT_TRUE(contains(warningsOf(state, std::string(month.key).c_str(), "2031-12-31"), text))
            << month.key;
    }
    // Once 2030 is no longer enabled, the missing-calendar warning disappears.
    state["enabledSchoolYears"] = Json::array({2026});
    EXPECT_FALSE(contains(warningsOf(state, "oktober", "2031-12-31"), text));
}

TEST(MonthWarnings, PlanDayChecks) {
    Json state = quietYear();
    // Kind A is planned 08:00-12:00 and Kind B 11:00-13:00 in both week templates, so each planned
    // day has a plan conflict of 11:00-12:00.
    state["schedulePeriods"][0]["children"] = Json::array(
        {scheduleChild("k1", "Kind A", weekTemplate("08:00", "12:00"), weekTemplate("08:00", "12:00")),
         scheduleChild("k2", "Kind B", weekTemplate("11:00", "13:00"), weekTemplate("11:00", "13:00"))});
    addEntry(state, entry("2026-09-02", "Schulassistenz", "08:00", "13:00"));
    // With today set to 2.9, only the first four warnings are compared. Within a date the conflict
    // comes before the missing-entry warning. On 2.9 only the conflict appears because an entry
    // exists, and on 3.9 only the conflict appears because that day is not yet past.
    Texts warnings = warningsOf(state, "september", "2026-09-02");
    EXPECT_EQ(Texts(warnings.begin(), warnings.begin() + 4),
              (Texts{"1.9.2026: zeitlicher Konflikt im Stundenplan 11:00-12:00 (Kind A / Kind B).",
                     "1.9.2026: Planzeit vorhanden, aber kein Eintrag.",
                     "2.9.2026: zeitlicher Konflikt im Stundenplan 11:00-12:00 (Kind A / Kind B).",
                     "3.9.2026: zeitlicher Konflikt im Stundenplan 11:00-12:00 (Kind A / Kind B)."}));
    // A day of today counts as past; later days do not.
    EXPECT_FALSE(contains(warnings, "3.9.2026: Planzeit vorhanden, aber kein Eintrag."));
    // Moving today to 3.9 makes 3.9 a past day, so its missing-entry warning appears.
    EXPECT_TRUE(contains(warningsOf(state, "september", "2026-09-03"),
                         "3.9.2026: Planzeit vorhanden, aber kein Eintrag."));
}

TEST(MonthWarnings, EntryChecks) {
    // The closure copies the entries vector, so the returned change stays valid after this call
    // returns and can be stored in a std::function.
    auto add = [](std::vector<Json> entries) {
        return [entries](Json& s) {
            for (const Json& record : entries) {
                addEntry(s, record);
            }
        };
    };
    Json noAssignment = entry("2026-09-01", "");
    // An entry with no assignment but a note triggers the "entry without assignment" warning
    // below.
    noAssignment["note"] = "Elterngespräch";
    Json blankNote = entry("2026-09-01", "Fahrzeiten", "07:00", "08:00");
    // A note of only whitespace together with the short activity "Umweg" still counts as a missing
    // reason, on 1.9.
    blankNote["note"] = " ";
    blankNote["activity"] = "Umweg";
    Json activityOnly = entry("2026-09-02", "Fahrzeiten", "07:00", "08:00");
    // A longer activity text with no note produces no warning, on 2.9. With blankNote, this pair
    // pins the boundary of the travel-reason check.
    activityOnly["activity"] = "Umweg über Schule B";

    // Entry-level warnings. Some entries produce two texts, for example an entry after the
    // accounting end that is also leave.
    checkCases({
        {"unknown assignment",
         add({entry("2026-09-01", "Gartenarbeit", "08:00", "09:00")}),
         "september",
         {"1.9.2026: unbekannte Zuordnung \"Gartenarbeit\" - bitte Zuordnung korrigieren."},
         {}},
        {"entry without assignment",
         add({noAssignment}),
         "september",
         {"1.9.2026: Eintrag mit Uhrzeit ohne Zuordnung - bitte Tätigkeit/Zuordnung auswählen oder Eintrag "
          "löschen."},
         {}},
        {"after the accounting end",
         add({entry("2027-08-25", "Urlaub")}),
         "august2",
         {"25.8.2027: Eintrag liegt außerhalb des Abrechnungszeitraums dieses Schuljahres und wird nicht "
          "angerechnet.",
          "25.8.2027: Urlaub liegt außerhalb des Ausgleichszeitraums und wird nicht gutgeschrieben."},
         {}},
        {"before the first contract",
         [](Json& s) {
             // Moving the first contract start to 10.9 makes the leave on 7.9 fall before any
             // contract.
             s["contractPeriods"][0]["validFrom"] = "2026-09-10";
             addEntry(s, entry("2026-09-07", "Urlaub"));
         },
         "september",
         {"7.9.2026: Eintrag liegt vor dem ersten Vertragsbeginn und wird bis zur Korrektur nicht "
          "angerechnet.",
          "7.9.2026: Urlaub liegt außerhalb des Ausgleichszeitraums und wird nicht gutgeschrieben."},
         {}},
        {"end before start",
         add({entry("2026-09-01", "DB", "10:00", "09:00")}),
         "september",
         {"1.9.2026: Ende liegt vor Beginn.",
          "1.9.2026: DB benötigt eine vollständige gültige Von/Bis-Zeit; bis zur Korrektur werden 0 Stunden "
          "angerechnet."},
         {}},
        {"outside the regular frame",
         add({entry("2026-09-01", "DB", "05:30", "12:00"), entry("2026-09-02", "DB", "06:00", "19:00")}),
         "september",
         {"BV: 1.9.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00."},
         {"BV: 2.9.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00."}},
        {"long class trip",
         add({entry("2026-09-01", "Klassenfahrt", "05:00", "23:00")}),
         "september",
         {"BV: 1.9.2026: Klassenfahrt überschreitet 12 Stunden; für die Gutschrift werden maximal 12 Stunden "
          "berücksichtigt.",
          "BV: 1.9.2026: Klassenfahrt-Plusstunden ggf. im Folgemonat auszahlen."},
         {"BV: 1.9.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00."}},
        {"travel without reason",
         add({blankNote, activityOnly}),
         "september",
         {"BV: 1.9.2026: Fahrzeit ohne kurze Begründung oder Mehrweg-Hinweis."},
         {"BV: 2.9.2026: Fahrzeit ohne kurze Begründung oder Mehrweg-Hinweis."}},
        {"school work without times",
         add({entry("2026-09-01", "Schulassistenz")}),
         "september",
         {"1.9.2026: Schulassistenz benötigt eine vollständige gültige Von/Bis-Zeit; bis zur Korrektur "
          "werden 0 "
          "Stunden angerechnet."},
         {}},
        {"pupil absence without plan",
         add({entry("2026-09-01", "Schüler krank")}),
         "september",
         {"1.9.2026: Schüler krank wurde eingetragen, obwohl keine geplante Schulassistenz vorhanden ist; "
          "Eintrag "
          "bitte prüfen."},
         {}},
        {"class trip with one time",
         add({entry("2026-09-01", "Klassenfahrt", "08:00", "")}),
         "september",
         {"1.9.2026: Klassenfahrt benötigt entweder keine Zeitangabe oder eine vollständige gültige "
          "Von/Bis-Zeit; "
          "bis zur Korrektur werden 0 Stunden angerechnet."},
         {"BV: 1.9.2026: Klassenfahrt-Plusstunden ggf. im Folgemonat auszahlen."}},
        {"entry on a holiday",
         add({entry("2026-10-03", "DB", "08:00", "09:00")}),
         "oktober",
         {"3.10.2026: Eintrag liegt auf einem Feiertag."},
         {}},
        {"leave on a weekend",
         add({entry("2026-09-05", "Urlaub")}),
         "september",
         {"5.9.2026: Urlaub liegt auf einem Wochenende und wird nicht gutgeschrieben.",
          "5.9.2026: Urlaub liegt nicht in den hinterlegten Ferien."},
         {}},
        {"leave on a day that is no working day",
         [](Json& s) {
             // With weekday 5 removed, Friday 4.9 is no regular work day. That warning then takes
             // the place of the not-in-vacation warning, which the row lists as unexpected.
             s["contractPeriods"][0]["workWeekdays"] = Json::array({1, 2, 3, 4});
             addEntry(s, entry("2026-09-04", "Regenerationstag"));
         },
         "september",
         {"4.9.2026: Regenerationstag liegt nicht auf einem hinterlegten regelmäßigen Arbeitstag und wird "
          "nicht "
          "gutgeschrieben."},
         {"4.9.2026: Regenerationstag liegt nicht in den hinterlegten Ferien."}},
        {"leave inside the vacation",
         add({entry("2026-10-13", "Urlaub")}),
         "oktober",
         {},
         {"13.10.2026: Urlaub liegt nicht in den hinterlegten Ferien."}},
    });
}

TEST(MonthWarnings, AutomaticScheduleEntries) {
    Json state = quietYear();
    // Takes over the planned schedule period, which plans 08:00-13:40 (340 minutes) on the
    // September days used here, while the rest of the quiet year stays unchanged.
    state["schedulePeriods"][0] = schoolYear2026WithPlan()["schedulePeriods"][0];
    // A bound entry that matches the plan in times and hours gets no staleness warning.
    addEntry(state, boundEntry("2026-09-01", "08:00", "13:40", 340.0 / 60));
    addEntry(state, boundEntry("2026-09-02", "08:00", "13:00", 5));
    // A bound entry without times is shown as "---" in the staleness warning.
    Json unbound = boundEntry("2026-09-03", "", "", 340.0 / 60);
    addEntry(state, unbound);
    // The times match the plan but the stored hours (5.5 instead of 340/60) do not. The entry is
    // stale even though both time ranges print the same.
    Json stale = boundEntry("2026-09-04", "08:00", "13:40", 5.5);
    addEntry(state, stale);
    // 13.10 is in the autumn vacation with no plan, so a bound entry there gets the different "no
    // longer fits schedule or vacation calendar" text.
    addEntry(state, boundEntry("2026-10-13", "08:00", "13:40", 340.0 / 60));
    Texts september = warningsOf(state, "september", "2026-09-04");
    EXPECT_FALSE(contains(september,
                          "1.9.2026: Automatischer Schulassistenz-Eintrag ist nicht mehr aktuell "
                          "(08:00-13:40 statt 08:00-13:40); Eintrag prüfen oder neu vorschlagen."));
    EXPECT_TRUE(contains(september, "2.9.2026: Automatischer Schulassistenz-Eintrag ist nicht mehr aktuell "
                                    "(08:00-13:00 statt 08:00-13:40); Eintrag prüfen oder neu vorschlagen."));
    EXPECT_TRUE(contains(september, "3.9.2026: Automatischer Schulassistenz-Eintrag ist nicht mehr aktuell "
                                    "(--- statt 08:00-13:40); Eintrag prüfen oder neu vorschlagen."));
    EXPECT_TRUE(contains(september, "4.9.2026: Automatischer Schulassistenz-Eintrag ist nicht mehr aktuell "
                                    "(08:00-13:40 statt 08:00-13:40); Eintrag prüfen oder neu vorschlagen."));
    EXPECT_TRUE(contains(
        warningsOf(state, "oktober"),
        "13.10.2026: Automatischer Schulassistenz-Eintrag passt nicht mehr zum aktuellen Stundenplan "
        "oder Ferienkalender; Eintrag prüfen oder neu vorschlagen."));
}

TEST(MonthWarnings, DayChecks) {
    auto add = [](std::vector<Json> entries) {
        return [entries](Json& s) {
            for (const Json& record : entries) {
                addEntry(s, record);
            }
        };
    };
    // Checks that combine several entries of the same day. An entry with an empty assignment is
    // named "Eintrag" in overlap texts.
    checkCases({
        {"leave and sickness",
         add({entry("2026-09-01", "Urlaub"), entry("2026-09-01", "Krank")}),
         "september",
         {"1.9.2026: Urlaub wird wegen Krank nicht als Urlaubstag gezählt und muss nachgeholt werden.",
          "1.9.2026: Mehrere ganztägige Abwesenheiten (Urlaub / Krank); sie werden für die Tagesgutschrift "
          "nur "
          "einmal angerechnet."},
         {}},
        {"absence and work",
         add({entry("2026-09-01", "Krank"), entry("2026-09-01", "DB", "08:00", "09:00")}),
         "september",
         {"1.9.2026: Ganztägige Abwesenheit und tatsächliche Arbeitszeit am selben Tag (Krank + DB); "
          "Einträge "
          "korrigieren. Bis dahin wird nur die ganztägige Abwesenheit gutgeschrieben."},
         {}},
        {"class trip and work",
         add({entry("2026-09-01", "Klassenfahrt"), entry("2026-09-01", "DB", "08:00", "09:00"),
              entry("2026-09-01", "Klassenfahrt", "08:00", "09:00")}),
         "september",
         {"1.9.2026: Klassenfahrt und weitere tatsächliche Arbeitszeit am selben Tag (DB); Einträge "
          "korrigieren. "
          "Für die Tagesgutschrift zählt bis dahin nur die Klassenfahrt, maximal 12 Stunden."},
         {}},
        {"overnight stay and work",
         add({entry("2026-09-01", "Übernachtung"), entry("2026-09-01", "HPG", "08:00", "09:00")}),
         "september",
         {"1.9.2026: Übernachtung und weitere tatsächliche Arbeitszeit am selben Tag (HPG); Einträge "
          "korrigieren. "
          "Für die Tagesgutschrift zählt bis dahin nur die Übernachtung mit 12 Stunden."},
         {}},
        {"overlapping entries",
         add({entry("2026-09-01", "DB", "08:00", "10:00"), entry("2026-09-01", "", "09:00", "11:00")}),
         "september",
         {"1.9.2026: Einträge überschneiden sich 09:00-10:00 (DB / Eintrag)."},
         {}},
        {"touching entries do not overlap",
         add({entry("2026-09-01", "DB", "08:00", "10:00"), entry("2026-09-01", "HPG", "10:00", "11:00")}),
         "september",
         {},
         {"1.9.2026: Einträge überschneiden sich 10:00-10:00 (DB / HPG)."}},
    });

    Json planned = quietYear();
    planned["schedulePeriods"][0] = schoolYear2026WithPlan()["schedulePeriods"][0];
    Json training = planned;
    addEntry(training, entry("2026-09-01", "Fortbildung", "09:00", "10:00"));
    // An added activity inside the planned school time produces a plan overlap, with the plan
    // named first.
    EXPECT_TRUE(contains(warningsOf(training, "september", "2026-09-01"),
                         "1.9.2026: zusätzliche Tätigkeit überschneidet sich mit der Planzeit 09:00-10:00 "
                         "(Schulassistenz / Fortbildung)."));
    // Once an actual school-work entry covers the plan, the clash is reported as an overlap
    // between entries, with Fortbildung, added first, named first. The plan overlap warning is no
    // longer given.
    addEntry(training, boundEntry("2026-09-01", "08:00", "13:40", 340.0 / 60));
    Texts withSchoolWork = warningsOf(training, "september", "2026-09-01");
    EXPECT_TRUE(contains(withSchoolWork, "1.9.2026: Einträge überschneiden sich 09:00-10:00 (Fortbildung / "
                                         "Schulassistenz)."));
    EXPECT_FALSE(contains(withSchoolWork,
                          "1.9.2026: zusätzliche Tätigkeit überschneidet sich mit der Planzeit "
                          "09:00-10:00 (Schulassistenz / Fortbildung)."));
}

TEST(MonthWarnings, LeaveChecksOfTheSchoolYear) {
    // Uses the full fixture with leave entitlement. Expected-leave warnings list the days the
    // works agreement expects at the start of each vacation, for example 12.10 to 16.10 in autumn
    // and 4.1.2027 after Christmas.
    Json expected = schoolYear2026();
    EXPECT_TRUE(contains(warningsOf(expected, "oktober"), "Herbstferien: nach Betriebsvereinbarung erwartet "
                                                          "12.10.2026, 13.10.2026, 14.10.2026, 15.10.2026, "
                                                          "16.10.2026."));
    Texts january = warningsOf(expected, "januar");
    EXPECT_TRUE(contains(january, "Weihnachtsferien: nach Betriebsvereinbarung erwartet 4.1.2027."));

    Json displaced = schoolYear2026();
    // Leave taken in the second autumn week, while the expected first-week days are missing, gets
    // the "leave later in the vacation" warning.
    for (const char* date : {"2026-10-19", "2026-10-20", "2026-10-21", "2026-10-22", "2026-10-23"}) {
        addEntry(displaced, entry(date, "Urlaub"));
    }
    EXPECT_TRUE(
        contains(warningsOf(displaced, "oktober"),
                 "Herbstferien: Urlaub liegt später in den Ferien (19.10.2026, 20.10.2026, 21.10.2026, "
                 "22.10.2026, 23.10.2026), obwohl am Ferienanfang noch Urlaubstage nach Betriebsvereinbarung "
                 "fehlen."));

    Json flexible = schoolYear2026();
    // Three flexible leave days outside vacations exceed the limit of two, and the third day,
    // 1.10, is listed. The warning is reported in October, the month of the excess day, and never
    // in September.
    for (const char* date : {"2026-09-01", "2026-09-02", "2026-10-01"}) {
        addEntry(flexible, entry(date, "Urlaub flexibel"));
    }
    const std::string flexibleText = "BV: Mehr als zwei flexible Urlaubstage außerhalb der Ferien im "
                                     "Ausgleichszeitraum; zusätzliche Tage: 1.10.2026.";
    EXPECT_TRUE(contains(warningsOf(flexible, "oktober"), flexibleText));
    for (const std::string& text : warningsOf(flexible, "september")) {
        EXPECT_EQ(text.find("Mehr als zwei flexible"), std::string::npos) << text;
    }

    Json overbooked = schoolYear2026();
    // With an entitlement of 1.5 days, the second leave day 13.10 is listed as excess. The text
    // prints the entitlement as "1.5", with a dot.
    overbooked["profile"]["vacationDays"] = 1.5;
    addEntry(overbooked, entry("2026-10-12", "Urlaub"));
    addEntry(overbooked, entry("2026-10-13", "Urlaub"));
    EXPECT_TRUE(
        contains(warningsOf(overbooked, "oktober"),
                 "Urlaubsanspruch überschritten: 2 Urlaubstage bei 1.5 Tagen Anspruch; zusätzliche Tage: "
                 "13.10.2026."));
}

// Fixes the full order of the warnings. Profile and month-setting warnings come first, then dated
// warnings by date, with entry checks before day checks within a day. The 2.9 entries are added
// before the 1.9 entries, so the output is sorted by date, not by insertion order.
TEST(MonthWarnings, CatalogueOrder) {
    Json state = quietYear();
    state["profile"]["contractHours"] = -5;
    state["monthSettings"]["september"] = Json{{"paidPlusHours", -1}};
    addEntry(state, entry("2026-09-02", "Urlaub"));
    addEntry(state, entry("2026-09-02", "Krank"));
    addEntry(state, entry("2026-09-01", "Gartenarbeit", "08:00", "09:00"));
    addEntry(state, entry("2026-09-01", "DB", "10:00", "09:00"));
    EXPECT_EQ(
        warningsOf(state, "september"),
        (Texts{
            "Negativer Wert bei Standard-Vertragsstunden; für die Berechnung werden 0 Stunden verwendet.",
            "September: Negativer Wert bei ausbezahlten Plusstunden; für die Berechnung werden 0 Stunden "
            "verwendet.",
            "1.9.2026: unbekannte Zuordnung \"Gartenarbeit\" - bitte Zuordnung korrigieren.",
            "1.9.2026: Ende liegt vor Beginn.",
            "1.9.2026: DB benötigt eine vollständige gültige Von/Bis-Zeit; bis zur Korrektur werden 0 "
            "Stunden "
            "angerechnet.",
            "2.9.2026: Urlaub liegt nicht in den hinterlegten Ferien.",
            "2.9.2026: Urlaub wird wegen Krank nicht als Urlaubstag gezählt und muss nachgeholt werden.",
            "2.9.2026: Mehrere ganztägige Abwesenheiten (Urlaub / Krank); sie werden für die Tagesgutschrift "
            "nur einmal angerechnet.",
        }));
}
