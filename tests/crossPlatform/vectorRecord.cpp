/*
 * Builds the fixed state record both platforms use, plus the two repaired forms compared by the
 * vector checks. enteredRecord() assembles the record by hand from fixed identifiers, umlauts, an
 * emoji, negative and fractional numbers and one unrounded double. savedRecord() passes it through
 * the application's normalizeLoaded() for TODAY. expectedRecord() serializes that result, parses
 * it back and normalizes it again, so it holds what unlock would give after a round trip through
 * stored text.
 */
#include "vectorRecord.h"

#include "security/stateHooks.h"
#include "security/statePersistence.h"
#include "state/stateText.h"

namespace taktwerk::vectors {

namespace {

// A timetable slot with no pause, used for the even and odd week plans.
Json slot(const char* from, const char* to) {
    return Json{{"from", from}, {"to", to}, {"pauseMinutes", 0}};
}

// pauseMinutes is a Json rather than an int, so a sick-day entry can pass "" where timed entries
// pass a number.
Json entry(const char* id, const char* date, const char* assignment, const char* from, const char* to,
           Json pauseMinutes, const char* activity, const char* note) {
    // Every entry starts as typed by hand; the single timetable entry sets scheduleDerived itself
    // afterwards.
    return Json{{"id", id},
                {"date", date},
                {"assignment", assignment},
                {"from", from},
                {"to", to},
                {"pauseMinutes", std::move(pauseMinutes)},
                {"activity", activity},
                {"note", note},
                {"scheduleDerived", false}};
}

} // namespace

Json enteredRecord() {
    // Fixed UUIDs and values only, so every run and both platforms build the same record.
    Json record = Json::object();
    record["version"] = 1;
    record["schoolYearStart"] = 2026;
    record["enabledSchoolYears"] = Json::array({2026});
    // A negative fractional balance (-3.75) and a fractional week (19.5 h) test number round
    // trips; the names test non-ASCII text.
    record["profile"] = Json{
        {"firstName", "Jürgen"},
        {"lastName", "Größe-Ölmann"},
        {"personnelNumber", "A-4711"},
        {"students", Json::array({Json{{"id", "0b7e4f2a-6c1d-4e8b-9a53-2f1c7d8e9a01"}, {"name", "Kü"}},
                                  Json{{"id", "5d2c8e91-3f4a-4b7c-8d6e-1a2b3c4d5e02"}, {"name", "Ä. M."}}})},
        {"contractHours", 19.5},
        {"workWeekdays", Json::array({1, 2, 4})},
        {"vacationDays", 30},
        {"openingBalance", -3.75}};
    // An empty validTo leaves the contract open-ended, giving the repair an empty field to handle.
    record["contractPeriods"] = Json::array({Json{{"id", "9f8e7d6c-5b4a-4392-8170-6f5e4d3c2b03"},
                                                  {"label", "Vertrag 1 (Teilzeit)"},
                                                  {"validFrom", "2026-08-01"},
                                                  {"validTo", ""},
                                                  {"hoursPerWeek", 19.5},
                                                  {"workWeekdays", Json::array({1, 2, 4})}}});
    // The same week objects are reused in the first child and at the period level, so both copies
    // must come back identical.
    Json evenWeek = Json{{"Mo", slot("07:45", "12:15")}, {"Di", slot("08:00", "11:30")}};
    Json oddWeek = Json{{"Do", slot("07:45", "13:05")}};
    record["schedulePeriods"] = Json::array(
        {Json{{"id", "c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e04"},
              {"label", "Stundenplan 1"},
              {"validFrom", "2026-08-01"},
              {"validTo", "2027-08-31"},
              {"children", Json::array({Json{{"id", "d4e5f6a7-b8c9-4d0e-9f1a-2b3c4d5e6f05"},
                                             {"studentId", "0b7e4f2a-6c1d-4e8b-9a53-2f1c7d8e9a01"},
                                             {"name", "Kü"},
                                             {"preLeadMinutes", 5},
                                             {"postLeadMinutes", 10},
                                             {"evenWeek", evenWeek},
                                             {"oddWeek", oddWeek}},
                                        Json{{"id", "e5f6a7b8-c9d0-4e1f-8a2b-3c4d5e6f7a06"},
                                             {"studentId", "5d2c8e91-3f4a-4b7c-8d6e-1a2b3c4d5e02"},
                                             {"name", "Ä. M."},
                                             {"preLeadMinutes", 0},
                                             {"postLeadMinutes", 0},
                                             {"evenWeek", Json::object()},
                                             {"oddWeek", Json::object()}}})},
              {"evenWeek", evenWeek},
              {"oddWeek", oddWeek}}});
    record["certificateEndTime"] = "10:40";
    // 1.1 has no exact binary form, which tests that the stored text reproduces the same double.
    record["monthSettings"] = Json{{"september", Json{{"paidPlusHours", 1.1}}}};

    // A timetable entry keeps its planned hours as an unrounded double: 10/3 h
    // must come back bit for bit.
    Json planned = entry("f6a7b8c9-d0e1-4f2a-9b3c-4d5e6f7a8b07", "2026-09-14", "Schulassistenz", "07:40",
                         "12:25", 0, "", "Automatisch aus Stundenplan");
    planned["scheduleDerived"] = true;
    // 10/3 is about 3.3333333333333335 as a double; it must be read back with exactly the same
    // bits.
    planned["scheduleHours"] = 10.0 / 3.0;
    // Entries are grouped by month name. November's activity and note contain typographic quotes,
    // an en dash and an emoji to test UTF-8 storage.
    record["entries"] =
        Json{{"august", Json::array({entry("a7b8c9d0-e1f2-4a3b-8c4d-5e6f7a8b9c08", "2026-08-20",
                                           "Schulassistenz", "08:00", "13:00", 15, "Begleitung im Unterricht",
                                           "Gespräch mit Frau Weiß über Lösungsansätze für die Übergänge")})},
             {"september",
              Json::array({planned, entry("b8c9d0e1-f2a3-4b4c-9d5e-6f7a8b9c0d09", "2026-09-15", "Krank", "",
                                          "", "", "", "Arztbesuch: Überweisung zum Röntgen, Attest folgt")})},
             {"november",
              Json::array({entry("c9d0e1f2-a3b4-4c5d-8e6f-7a8b9c0d1e10", "2026-11-05", "Fortbildung", "08:00",
                                 "15:30", 30, "Fortbildung „Inklusion im Schulalltag“ in Hannover",
                                 "Fahrtkosten später abrechnen – Quittung liegt bei 🚌")})}};
    return record;
}

Json savedRecord() {
    // A fresh StateHooks for TODAY is built on each call; repeating a call must give an equal
    // record, and the writer checks this.
    return applicationStateHooks(TODAY).normalizeLoaded(enteredRecord());
}

Json expectedRecord() {
    // Mirrors the unlock path: text as stored, parsed back so numbers take the parser's types,
    // then repaired again.
    return applicationStateHooks(TODAY).normalizeLoaded(parseStateText(serializeState(savedRecord())));
}

} // namespace taktwerk::vectors
