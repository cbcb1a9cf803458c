/*
 * Exercises generateSuggestedEntries and its helpers on the 2026 school-year fixture, whose plan
 * runs Monday to Friday. Each test builds a state and runs it through suggest, which also checks
 * that the input stays unchanged and that the returned dates strictly ascend. It then inspects
 * result.state through byDate and entriesOn, which regroup every month list by each entry's own
 * date. The tests cover a first run, a repeated run that must change nothing, and how a day's
 * existing entries allow or block the automatic entry. They also cover replacement after a
 * timetable change, overwrite limited to open months, and the lower-level checks
 * shouldReplaceAutomaticScheduleEntry and createdDatesFromEntries.
 */
#include "calculations/rules/suggestions.h"

#include "../fixtures/schoolYearFixture.h"
#include "calculations/catalogues.h"
#include "calculations/dates.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

using namespace taktwerk;
using namespace taktwerk::fixture;

namespace {

using Dates = std::vector<std::string>;
using EntriesByDate = std::map<std::string, std::vector<Json>>;

// School year 2026 with the plan 08:00-13:40 on Monday to Friday: 196 school days
// from 2026-08-13 to 2027-07-07, and 30 planned leave days.
constexpr int SCHOOL_DAYS = 196;
// Leave days the works agreement plans for the year. An empty year therefore gets 196 + 30 = 226
// entries.
constexpr int PLANNED_LEAVE_DAYS = 30;
// The plan's daily length: 08:00 to 13:40 is 340 minutes, so 340/60 ≈ 5.667 hours, the value
// expected in scheduleHours.
constexpr double PLAN_HOURS = 340.0 / 60;

// Suggests school assistance but plans no leave. The other option members keep their defaults.
const SuggestionOptions SCHOOL_ASSISTANCE_ONLY{.includeVacation = false};

// The counter sits in a shared_ptr captured by value, so the returned callable outlives this call.
// Every copy of it also advances one shared sequence: prefix1, prefix2, ...
IdGenerator sequentialIds(const std::string& prefix) {
    auto counter = std::make_shared<int>(0);
    return [=] { return prefix + std::to_string(++*counter); };
}

// Runs the suggestions with ids "<prefix>1", "<prefix>2", ... and checks what every
// run must keep: the given state unchanged, the dates ascending and distinct.
SuggestedEntries suggest(const Json& state, const SuggestionOptions& options = {},
                         const std::string& idPrefix = "new-") {
    // The copy taken before the call lets the check below detect any change made to the input.
    const Json before = state;
    SuggestedEntries result = generateSuggestedEntries(state, options, sequentialIds(idPrefix));
    EXPECT_EQ(state, before) << "the given state was changed";
    // adjacent_find with greater_equal finds the first pair whose earlier date is not strictly
    // smaller. Finding none proves the ISO dates ascend with no duplicates, e.g. "2026-08-13" <
    // "2026-08-14".
    EXPECT_TRUE(std::adjacent_find(result.dates.begin(), result.dates.end(), std::greater_equal<>()) ==
                result.dates.end())
        << Json(result.dates).dump();
    return result;
}

// Every stored entry under its date, in list order.
EntriesByDate byDate(const Json& state) {
    EntriesByDate days;
    // Walks every month list whatever its key, so an entry filed under another month is still
    // grouped by its own date. The std::map keeps the dates sorted.
    for (const auto& [key, list] : state["entries"].items()) {
        for (const Json& entry : list) {
            days[entry["date"].get<std::string>()].push_back(entry);
        }
    }
    return days;
}

std::vector<Json> entriesOn(const Json& state, const std::string& date) {
    EntriesByDate days = byDate(state);
    // Returns a copy of the day's list, or an empty vector for a date without entries, so callers
    // can test empty() directly.
    return days.contains(date) ? days[date] : std::vector<Json>{};
}

bool isNewId(const Json& entry, const std::string& prefix = "new-") {
    // Entries created by a run take their ids from the generator built in suggest, so the prefix
    // marks them as new.
    return entry["id"].get<std::string>().starts_with(prefix);
}

// The entry as text without its id, after checking that the id leads the members.
std::string withoutId(Json entry) {
    // Comparing dump() text also pins the order and types of the remaining members, so the id must
    // come first before it is dropped.
    EXPECT_EQ(entry.begin().key(), "id");
    entry.erase("id");
    return entry.dump();
}

// The predicate also receives the month key, so a test can limit the count to open months.
int countEntries(const Json& state, const std::function<bool(const std::string& key, const Json&)>& test) {
    int count = 0;
    for (const auto& [key, list] : state["entries"].items()) {
        for (const Json& entry : list) {
            count += test(key, entry) ? 1 : 0;
        }
    }
    return count;
}

void closeMonthFlag(Json& state, const char* key) {
    // Marks a month closed. The tests expect a closed month to be neither filled nor rewritten by
    // a run.
    state["monthSettings"][key] = Json{{"closed", true}, {"paidPlusHours", 0}};
}

void setTuesdayEnd(Json& state, const char* to) {
    for (const char* week : {"evenWeek", "oddWeek"}) {
        // Sets the new end for both the even and the odd week of the first child in the first
        // schedule period, so every Tuesday in that period changes.
        state["schedulePeriods"][0]["children"][0][week]["Di"]["to"] = to;
    }
}

} // namespace

// A year without entries gets one school-assistance entry per school day and one leave entry per
// planned date: 196 + 30 = 226.
TEST(Suggestions, EmptyYearGetsThePlanAndThePlannedLeave) {
    const Json state = schoolYear2026WithPlan();
    SuggestedEntries result = suggest(state);

    EXPECT_EQ(result.created, SCHOOL_DAYS + PLANNED_LEAVE_DAYS);
    ASSERT_EQ(result.dates.size(), static_cast<std::size_t>(SCHOOL_DAYS + PLANNED_LEAVE_DAYS));
    EXPECT_EQ(result.dates.front(), "2026-08-13"); // the first school day
    EXPECT_EQ(result.dates.back(), "2027-07-28");  // the last leave day of the summer

    std::vector<Json> tuesday = entriesOn(result.state, "2026-11-03");
    ASSERT_EQ(tuesday.size(), 1u);
    EXPECT_TRUE(isNewId(tuesday[0]));
    // The whole record is compared as text. pauseMinutes is the number 0 for the 340-minute plan,
    // while the leave entry below stores empty strings for its times and pause.
    EXPECT_EQ(withoutId(tuesday[0]),
              R"({"date":"2026-11-03","from":"08:00","to":"13:40","pauseMinutes":0,"activity":"",)"
              R"("assignment":"Schulassistenz","note":"Automatisch aus Stundenplan","scheduleDerived":true,)"
              R"("scheduleHours":)" +
                  Json(PLAN_HOURS).dump() + "}");
    std::vector<Json> leave = entriesOn(result.state, "2026-10-12");
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_TRUE(isNewId(leave[0]));
    EXPECT_EQ(withoutId(leave[0]),
              R"({"date":"2026-10-12","from":"","to":"","pauseMinutes":"","activity":"",)"
              R"("assignment":"Urlaub","note":"Urlaub laut Betriebsvereinbarung, Ferienbeginn"})");

    // Vacation days beyond the planned leave, a holiday and a weekend stay empty.
    for (const char* date : {"2026-08-12", "2026-10-19", "2027-05-06", "2026-11-07", "2027-07-29"}) {
        EXPECT_TRUE(entriesOn(result.state, date).empty()) << date;
    }
    // The months are filed in the order of the school year.
    std::vector<std::string> keys;
    // Iterating entries yields the month keys in stored order. The check below requires that order
    // to follow the school year from August to July, not the alphabet.
    for (const auto& [key, list] : result.state["entries"].items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"august", "september", "oktober", "november", "dezember",
                                              "januar", "februar", "maerz", "april", "mai", "juni", "juli"}));
}

// Running a second time on the first result must change nothing, with or without leave: no entries
// created, no dates returned, and the same state.
TEST(Suggestions, SecondRunCreatesNothing) {
    for (const SuggestionOptions& options : {SuggestionOptions{}, SCHOOL_ASSISTANCE_ONLY}) {
        SuggestedEntries first = suggest(schoolYear2026WithPlan(), options);
        ASSERT_GT(first.created, 0);
        // A different id prefix would expose any entry the second run recreated.
        SuggestedEntries second = suggest(first.state, options, "again-");
        EXPECT_EQ(second.created, 0);
        EXPECT_TRUE(second.dates.empty());
        EXPECT_EQ(second.state, first.state);
    }
}

// The entries of a school day decide whether it gets an automatic entry beside them;
// they are kept unchanged and stay before the created entry.
TEST(Suggestions, DayEntriesDecideAboutTheAutomaticEntry) {
    // Each case lists the assignments put on one day and whether a run still adds the automatic
    // school-assistance entry there.
    struct DayCase {
        std::vector<std::string> assignments;
        bool getsAutomaticEntry;
    };
    const std::vector<DayCase> cases{
        {{"Fortbildung"}, true},
        {{"Vertretung"}, true},
        {{"Verfügungsstd./Transferz."}, true},
        {{"Schulveranstaltung"}, true},
        {{"HPG"}, true},
        {{"DB"}, true},
        {{"Fahrzeiten"}, true},
        {{"Sonstiges"}, true},
        {{"Abw. Schul-Schülerbedingt"}, true},
        {{""}, true}, // an entry without assignment
        {{"Fortbildung", "DB"}, true},
        {{"Schulassistenz"}, false}, // the user's own school assistance
        {{"Urlaub"}, false},
        {{"Urlaub flexibel"}, false},
        {{"Regenerationstag"}, false},
        {{"Sonderurlaub"}, false},
        {{"Krank"}, false},
        {{"eigenes Kind krank"}, false},
        {{"Kind krank"}, false},
        {{"Schüler krank"}, false},
        {{"SbA"}, false},
        {{"Abweichung IA-bedingt"}, false},
        {{"Klassenfahrt"}, false},
        {{"Klassenfahrt Abreise"}, false},
        {{"Übernachtung"}, false},
        {{"Fortbildung", "Krank"}, false},
    };
    // One school day per case, from 2 November 2026 on.
    Dates days;
    // Collects one weekday per case, skipping Saturdays and Sundays from 2 November on. The loop
    // stops once each of the 26 cases has its day.
    for (std::string date = "2026-11-02"; days.size() < cases.size(); date = addDays(date, 1)) {
        if (!isWeekend(date)) {
            days.push_back(date);
        }
    }
    Json state = schoolYear2026WithPlan();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (const std::string& assignment : cases[i].assignments) {
            // Every manual entry runs 14:00 to 15:00, outside the plan's 08:00 to 13:40, so only
            // the assignment decides the case.
            Json record = entry(days[i], assignment, "14:00", "15:00");
            record["note"] = "von Hand";
            addEntry(state, record);
        }
    }
    SuggestedEntries result = suggest(state);
    const EntriesByDate before = byDate(state);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const DayCase& testCase = cases[i];
        const std::string label = days[i] + " " + Json(testCase.assignments).dump();
        std::vector<Json> after = entriesOn(result.state, days[i]);
        const std::vector<Json>& given = before.at(days[i]);
        // A blocked day keeps exactly its given entries, while an allowed day gains exactly one.
        ASSERT_EQ(after.size(), given.size() + (testCase.getsAutomaticEntry ? 1 : 0)) << label;
        // std::equal over the given entries proves they are unchanged and come first. Any
        // automatic entry must therefore be the last one.
        EXPECT_TRUE(std::equal(given.begin(), given.end(), after.begin())) << label;
        if (testCase.getsAutomaticEntry) {
            EXPECT_TRUE(isAutomaticScheduleEntry(after.back())) << label;
            EXPECT_TRUE(isNewId(after.back())) << label;
        }
    }
}

// A class trip or an overnight stay replaces the day's school assistance, automatic
// or not.
TEST(Suggestions, ClassTripDayLosesItsSchoolAssistance) {
    Json state = schoolYear2026WithPlan();
    addEntry(state, entry("2026-11-05", "Klassenfahrt", "07:00", "20:00"));
    // A bound entry with the plan's exact times and a manual school-assistance entry both sit
    // beside the trip, and both must vanish.
    addEntry(state, boundEntry("2026-11-05", "08:00", "13:40", PLAN_HOURS));
    addEntry(state, entry("2026-11-05", "Schulassistenz", "08:00", "12:00"));
    addEntry(state, entry("2026-11-06", "Übernachtung"));
    addEntry(state, boundEntry("2026-11-06", "08:00", "13:40", PLAN_HOURS));
    SuggestedEntries result = suggest(state);
    for (const auto& [date, assignment] : std::initializer_list<std::pair<const char*, const char*>>{
             {"2026-11-05", "Klassenfahrt"}, {"2026-11-06", "Übernachtung"}}) {
        std::vector<Json> day = entriesOn(result.state, date);
        // Only the trip or overnight entry remains on its day.
        ASSERT_EQ(day.size(), 1u) << date;
        EXPECT_EQ(day[0]["assignment"], assignment);
    }
}

// "Schulassistenz vorschlagen" after Tuesday's end moved from 13:40 to 16:00: creates
// no leave, but replaces every automatic Tuesday entry of the open months.
TEST(Suggestions, AutomaticEntriesFollowATimetableChange) {
    // Starts from a state already filled without leave, so every Tuesday holds an automatic entry
    // with a "new-" id.
    Json state = suggest(schoolYear2026WithPlan(), SCHOOL_ASSISTANCE_ONLY).state;
    closeMonthFlag(state, "september");
    // The user edited the times of one Tuesday: the binding is gone.
    Json& edited = state["entries"]["november"][1];
    ASSERT_EQ(edited["date"], "2026-11-03");
    edited["to"] = "12:30";
    // Removing both markers unbinds the entry, so the run must leave its edited end in place.
    edited.erase("scheduleDerived");
    edited.erase("scheduleHours");
    // A note typed into a still bound entry does not keep it.
    Json& noted = state["entries"]["november"][6];
    // November's list runs 2 to 6 November at indexes 0 to 4 and 9 November at 5, which puts 10
    // November at index 6.
    ASSERT_EQ(noted["date"], "2026-11-10");
    // Only the note changes. The markers and times stay, so the entry is still replaced.
    noted["note"] = "Ausflug";
    setTuesdayEnd(state, "16:00");

    SuggestedEntries result = suggest(state, SCHOOL_ASSISTANCE_ONLY, "again-");

    // 39 Tuesdays with plan, less the five of the closed September and the edited one.
    EXPECT_EQ(result.created, 33);
    ASSERT_EQ(result.dates.size(), 33u);
    for (const std::string& date : result.dates) {
        EXPECT_EQ(weekdayLabel(date), "Di") << date;
        EXPECT_FALSE(date.starts_with("2026-09") || date == "2026-11-03") << date;
    }
    EXPECT_EQ(countEntries(result.state, [](const std::string&,
                                            const Json& entry) { return entry["assignment"] == "Urlaub"; }),
              0);

    const EntriesByDate before = byDate(state);
    const EntriesByDate after = byDate(result.state);
    // The number of dates with entries is unchanged: a replacement takes the old entry's date, and
    // no other day gains anything.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [date, entries] : after) {
        ASSERT_EQ(entries.size(), 1u) << date;
        const Json& entry = entries[0];
        // Replaced entries are the Tuesdays outside the closed September, except the unbound 3
        // November. Every other date must keep its exact old entry.
        const bool replaced =
            weekdayLabel(date) == "Di" && !date.starts_with("2026-09") && date != "2026-11-03";
        if (!replaced) {
            EXPECT_EQ(entry, before.at(date)[0]) << date;
            continue;
        }
        EXPECT_TRUE(isNewId(entry, "again-")) << date;
        EXPECT_EQ(entry["to"], "16:00") << date;
        // The new Tuesday runs 08:00 to 16:00, 480 minutes. Over six hours of work the pause is 30
        // minutes, leaving 450 minutes, which is the 7.5 hours checked next.
        EXPECT_EQ(entry["pauseMinutes"], 30) << date;
        EXPECT_EQ(entry["scheduleHours"], 7.5) << date;
        EXPECT_EQ(entry["note"], "Automatisch aus Stundenplan") << date;
    }
}

// Listing 18 November under either holidays or vacations makes it a free day. Its old automatic
// entry is removed, and a removal does not count as created.
TEST(Suggestions, AutomaticEntryOfADayThatBecameFreeIsRemoved) {
    for (const char* list : {"holidays", "vacations"}) {
        Json state = suggest(schoolYear2026WithPlan()).state;
        ASSERT_EQ(entriesOn(state, "2026-11-18").size(), 1u);
        state[list].push_back("2026-11-18");
        SuggestedEntries result = suggest(state, {}, "again-");
        EXPECT_TRUE(entriesOn(result.state, "2026-11-18").empty()) << list;
        EXPECT_EQ(result.created, 0) << list;
        EXPECT_TRUE(result.dates.empty()) << list;
    }
}

// Leave on the planned dates: nowhere a day already has an entry, and a sick day
// moves the leave on as the works-agreement check expects it.
TEST(Suggestions, LeaveOnPlannedDates) {
    Json state = schoolYear2026WithPlan();
    // 13 October gets a manual entry and 14 October a sick day, and both days must keep exactly
    // their entries afterwards.
    addEntry(state, entry("2026-10-13", "DB", "09:00", "10:00"));
    addEntry(state, entry("2026-10-14", "Krank"));
    const EntriesByDate before = byDate(state);

    SuggestedEntries result = suggest(state);
    EXPECT_EQ(entriesOn(result.state, "2026-10-13"), before.at("2026-10-13"));
    EXPECT_EQ(entriesOn(result.state, "2026-10-14"), before.at("2026-10-14"));
    Dates october;
    for (const Json& entry : result.state["entries"]["oktober"]) {
        if (entry["assignment"] == "Urlaub") {
            october.push_back(entry["date"].get<std::string>());
        }
    }
    // 13 October is occupied and gets no leave. The sick 14 October passes its leave day on, so
    // the block ends on 19 October instead.
    EXPECT_EQ(october, (Dates{"2026-10-12", "2026-10-15", "2026-10-16", "2026-10-19"}));
    // One leave day fewer than planned: the day lost to the occupied 13 October.
    EXPECT_EQ(result.created, SCHOOL_DAYS + PLANNED_LEAVE_DAYS - 1);

    SuggestedEntries withoutLeave = suggest(state, SCHOOL_ASSISTANCE_ONLY);
    // Without leave the run creates exactly one entry per school day.
    EXPECT_EQ(withoutLeave.created, SCHOOL_DAYS);
    EXPECT_EQ(
        countEntries(withoutLeave.state,
                     [](const std::string&, const Json& entry) { return entry["assignment"] == "Urlaub"; }),
        0);
}

TEST(Suggestions, OverwriteDiscardsTheEntriesOfOpenMonthsOnly) {
    Json state = schoolYear2026WithPlan();
    addEntry(state, entry("2026-09-01", "Schulassistenz", "08:30", "12:00"));
    addEntry(state, entry("2026-09-02", "DB", "14:00", "15:00"));
    addEntry(state, entry("2026-11-02", "DB", "14:00", "15:00"));
    addEntry(state, entry("2026-11-03", "Schulassistenz", "08:30", "12:00"));
    addEntry(state, entry("2026-11-04", "Krank"));
    addEntry(state, entry("2026-10-13", "Urlaub flexibel"));
    closeMonthFlag(state, "september");

    // Overwrite discards the entries of open months, manual or not, before suggesting anew. The
    // closed month's entries stay.
    SuggestedEntries result = suggest(state, {.overwrite = true});

    // The closed September keeps its two entries and gets nothing.
    EXPECT_EQ(result.state["entries"]["september"], state["entries"]["september"]);
    // Counts every entry outside the closed September, whether kept or new.
    auto isOpenMonthEntry = [](const std::string& key, const Json&) { return key != "september"; };
    // No entry of an open month may keep a stored id, which proves every stored entry there was
    // discarded.
    EXPECT_EQ(
        countEntries(result.state, [](const std::string& key,
                                      const Json& entry) { return key != "september" && !isNewId(entry); }),
        0);
    for (const char* date : {"2026-11-02", "2026-11-03", "2026-11-04"}) {
        std::vector<Json> day = entriesOn(result.state, date);
        ASSERT_EQ(day.size(), 1u) << date;
        EXPECT_TRUE(isAutomaticScheduleEntry(day[0])) << date;
    }
    // All school days but September's 22, and the planned leave: one day less, since
    // the leave was planned before the flexible day was discarded; 13 October itself
    // is then free and gets leave.
    std::vector<Json> flexibleDay = entriesOn(result.state, "2026-10-13");
    ASSERT_EQ(flexibleDay.size(), 1u);
    EXPECT_EQ(flexibleDay[0]["assignment"], "Urlaub");
    const int inOpenMonths = countEntries(result.state, isOpenMonthEntry);
    EXPECT_EQ(inOpenMonths, SCHOOL_DAYS - 22 + PLANNED_LEAVE_DAYS - 1);
    EXPECT_EQ(result.created, inOpenMonths);
    EXPECT_EQ(result.dates.size(), static_cast<std::size_t>(inOpenMonths));
}

// Without a vacation calendar no day can be told a school day: nothing is created,
// and outdated automatic entries stay.
TEST(Suggestions, NothingWithoutVacationCalendar) {
    Json state = schoolYear2026WithPlan();
    // Moves the year to 2030 with an empty vacation list, so no vacation calendar exists even
    // though the plan covers the period.
    state["schoolYearStart"] = 2030;
    state["enabledSchoolYears"] = Json::array({2030});
    state["vacations"] = Json::array();
    state["holidays"] = Json::array({"2030-10-03"});
    state["contractPeriods"][0]["validFrom"] = "2030-08-01";
    state["schedulePeriods"][0]["validFrom"] = "2030-08-01";
    state["schedulePeriods"][0]["validTo"] = "2031-08-31";
    // Only two bound entries remain: one that disagrees with the plan and one on a holiday. The
    // run must leave both alone.
    state["entries"] = Json::object();
    addEntry(state, boundEntry("2030-09-03", "07:00", "12:00", 5));
    addEntry(state, boundEntry("2030-10-03", "08:00", "13:40", PLAN_HOURS)); // on a holiday
    ASSERT_TRUE(scheduleSlotForDate(state, "2030-09-04"));                   // the plan itself is there

    SuggestedEntries result = suggest(state);
    EXPECT_EQ(result.created, 0);
    EXPECT_TRUE(result.dates.empty());
    EXPECT_EQ(result.state["entries"], state["entries"]);
}

TEST(Suggestions, WhenAnAutomaticEntryIsReplaced) {
    struct ReplaceCase {
        const char* name;
        Json entry;
        bool replaced;
        // The default scope includes school assistance and has a vacation calendar. The last two
        // cases show that without either of them nothing is replaced.
        AutomaticEntryScope scope{.includeSchoolAssistance = true, .hasVacationCalendar = true};
    };
    // scheduleHours may be any Json, so cases can store an exact number, a shifted number or text.
    auto bound = [](const char* date, const char* from, const char* to, Json hours) {
        Json record = boundEntry(date, from, to, 0);
        record["scheduleHours"] = std::move(hours);
        return record;
    };
    auto without = [](Json record, std::initializer_list<const char*> members) {
        for (const char* member : members) {
            record.erase(member);
        }
        return record;
    };
    auto with = [](Json record, const char* member, Json value) {
        record[member] = std::move(value);
        return record;
    };
    const Json matching = bound("2026-11-04", "08:00", "13:40", PLAN_HOURS);
    // The cases show a tolerance on stored hours: 0.01 off replaces, 0.004 off does not. A derived
    // entry without scheduleHours is judged by hours, even as text. Stored hours without
    // scheduleDerived still bind unless they are text. Other assignments are never replaced. A
    // bound entry on a vacation day, holiday or weekend is replaced.
    const std::vector<ReplaceCase> cases{
        {"matching the plan", matching, false},
        {"other start", bound("2026-11-04", "08:05", "13:40", PLAN_HOURS), true},
        {"other end", bound("2026-11-04", "08:00", "13:45", PLAN_HOURS), true},
        {"hours 0.01 off", bound("2026-11-04", "08:00", "13:40", PLAN_HOURS + 0.01), true},
        {"hours 0.004 off", bound("2026-11-04", "08:00", "13:40", PLAN_HOURS - 0.004), false},
        {"derived, hours matching", with(without(matching, {"scheduleHours"}), "hours", PLAN_HOURS), false},
        {"derived, hours as text", with(without(matching, {"scheduleHours"}), "hours", "5.6666667"), false},
        {"derived without hours", without(matching, {"scheduleHours"}), true},
        {"stored hours only", without(matching, {"scheduleDerived"}), false},
        {"stored hours only, other end",
         without(bound("2026-11-04", "08:00", "14:00", PLAN_HOURS), {"scheduleDerived"}), true},
        {"hours as text bind nothing",
         without(bound("2026-11-04", "08:00", "14:00", "5.67"), {"scheduleDerived"}), false},
        {"manual school assistance", entry("2026-11-04", "Schulassistenz", "09:00", "10:00"), false},
        {"other kind marked as derived",
         with(bound("2026-11-04", "08:00", "14:00", PLAN_HOURS), "assignment", "DB"), false},
        {"vacation day", bound("2026-10-13", "08:00", "13:40", PLAN_HOURS), true},
        {"holiday", bound("2027-05-06", "08:00", "13:40", PLAN_HOURS), true},
        {"weekend", bound("2026-11-07", "08:00", "13:40", PLAN_HOURS), true},
        {"school assistance not included",
         bound("2026-11-07", "08:00", "13:40", PLAN_HOURS),
         false,
         {.includeSchoolAssistance = false, .hasVacationCalendar = true}},
        {"no vacation calendar",
         bound("2026-11-07", "08:00", "13:40", PLAN_HOURS),
         false,
         {.includeSchoolAssistance = true, .hasVacationCalendar = false}},
    };
    const Json state = schoolYear2026WithPlan();
    // One DayPlanCache over the fixture serves every case.
    DayPlanCache plan(state);
    for (const ReplaceCase& testCase : cases) {
        EXPECT_EQ(shouldReplaceAutomaticScheduleEntry(plan, testCase.entry, testCase.scope),
                  testCase.replaced)
            << testCase.name;
    }
}

TEST(Suggestions, CreatedDatesAreThoseOfNewIds) {
    auto stored = [](const char* id, const char* date) { return Json{{"id", id}, {"date", date}}; };
    // previous holds ids a and b. next adds c and e on the same date, d in November, and a member
    // that is not a list.
    Json previous = {{"entries", {{"oktober", {stored("a", "2026-10-05"), stored("b", "2026-10-06")}}}}};
    Json next = {
        {"entries",
         {{"november", {stored("d", "2026-11-02"), stored("a", "2026-10-05")}},
          {"oktober", {stored("c", "2026-10-07"), stored("e", "2026-10-07"), stored("b", "2026-10-06")}},
          {"broken", "keine Liste"}}}};
    // Only ids missing from previous count, with their dates deduplicated and sorted: c and e give
    // one 2026-10-07, d gives 2026-11-02. The non-list member is skipped.
    EXPECT_EQ(createdDatesFromEntries(next, previous), (Dates{"2026-10-07", "2026-11-02"}));
    EXPECT_TRUE(createdDatesFromEntries(previous, previous).empty());
    // Against an empty previous state every id counts as new.
    EXPECT_EQ(createdDatesFromEntries(previous, Json::object()), (Dates{"2026-10-05", "2026-10-06"}));
}
