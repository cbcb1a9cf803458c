// End-to-end tests of the accounting commands of taktwerk-calc (month, overview,
// vacation-status, warnings, suggest, forecast) on a small school year.
#include "calculations/json.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace taktwerk {
namespace {

// status is -1 when the process did not exit normally, which keeps it apart from the exit codes 0
// and 2 the tests expect.
struct AccountingRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the whole file in text mode, for the output files runCalc captures.
std::string readWhole(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The arguments are pasted into a shell command unquoted, so callers quote paths themselves, as
// STATE does. Standard input comes from /dev/null so the tool can never wait for input. Output
// goes to temporary files named after the process id; they are removed after reading, so calls
// within one test process must run one after another.
AccountingRun runCalc(const std::string& arguments) {
    std::string base = ::testing::TempDir() + "taktwerk-accounting-" + std::to_string(::getpid());
    std::string command = std::string("'") + TAKTWERK_CALC + "' " + arguments + " </dev/null >'" + base +
                          ".out' 2>'" + base + ".err'";
    int raw = std::system(command.c_str());
    AccountingRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readWhole(base + ".out");
    run.err = readWhole(base + ".err");
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    return run;
}

// The fixture path is wrapped in single quotes so the shell passes it as one argument.
const std::string STATE = std::string("--state '") + TAKTWERK_CALC_FIXTURES + "/accountingYear.json'";

// The expected values fit monthSaldo = actualHours - contractTargetHours - paidPlusHours: 14.67 -
// 118.8 - 2 = -106.13. 430 minutes give 7.17 hours when rounded to two places, and 7.5 + 7.17 =
// 14.67.
TEST(AccountingCommands, MonthResult) {
    AccountingRun run = runCalc("month " + STATE + " --month september --today 2026-09-02");
    ASSERT_EQ(run.status, 0) << run.err;
    Json month = Json::parse(run.out);
    EXPECT_EQ(month["label"], "September 2026");
    EXPECT_EQ(month["contractTargetHours"], 118.8);
    // 1 September: the plan 08:00-13:40 and "DB" 14:00-16:00 credit 7.5 hours; 2 September the plan
    // and "DB" 05:30-07:00 before it 430 minutes, the hour between them covering the break.
    EXPECT_EQ(month["dailyCredits"][0]["creditedHours"], 7.5);
    EXPECT_EQ(month["dailyCredits"][1]["creditedHours"], 7.17);
    EXPECT_EQ(month["actualHours"], 14.67);
    EXPECT_EQ(month["monthSaldo"], -106.13);
    EXPECT_EQ(month["paidPlusHours"], 2);

    // An unknown month name ends with exit status 2 and a German message on standard error.
    AccountingRun unknown = runCalc("month " + STATE + " --month smarch");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("Unbekannter Monat"), std::string::npos);
}

// Thirteen rows run from August to the next August, keyed "august2". Row 1 adds September's
// -106.13 to August's -60.2, giving -166.33.
TEST(AccountingCommands, OverviewRunsTheBalanceThroughThirteenMonths) {
    AccountingRun run = runCalc("overview " + STATE + " --today 2026-09-02");
    ASSERT_EQ(run.status, 0) << run.err;
    Json rows = Json::parse(run.out);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0]["key"], "august");
    EXPECT_EQ(rows[0]["cumulativeSaldo"], 10 - 70.2);
    EXPECT_EQ(rows[1]["cumulativeSaldo"], -166.33);
    EXPECT_EQ(rows[12]["key"], "august2");
}

// The rule expects five leave days from 12 to 16 October, but only 13 October is planned, so both
// the rule and the overall status read "abweichend".
TEST(AccountingCommands, VacationStatus) {
    AccountingRun run = runCalc("vacation-status " + STATE);
    ASSERT_EQ(run.status, 0) << run.err;
    Json status = Json::parse(run.out);
    EXPECT_EQ(status["rules"][0]["expectedDates"],
              Json::array({"2026-10-12", "2026-10-13", "2026-10-14", "2026-10-15", "2026-10-16"}));
    EXPECT_EQ(status["actualPlannedDates"], Json::array({"2026-10-13"}));
    EXPECT_EQ(status["rules"][0]["status"], "abweichend");
    EXPECT_EQ(status["status"], "abweichend");
}

// std::find compares whole JSON objects, so each expected item must match in all four members,
// down to the empty acknowledgementKey. In these examples the notice carries a year|month|text key
// and the warning an empty one. With --month only September items may appear; without it the whole
// year is listed.
TEST(AccountingCommands, WarningsWithSeverityAndAcknowledgementKey) {
    AccountingRun run = runCalc("warnings " + STATE + " --month september --today 2026-09-03");
    ASSERT_EQ(run.status, 0) << run.err;
    Json items = Json::parse(run.out);
    Json expectedNotice = {
        {"month", "september"},
        {"warning", "BV: 2.9.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00."},
        {"severity", "notice"},
        {"acknowledgementKey",
         "2026|september|BV: 2.9.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00."}};
    Json expectedPlanDay = {{"month", "september"},
                            {"warning", "3.9.2026: Planzeit vorhanden, aber kein Eintrag."},
                            {"severity", "warning"},
                            {"acknowledgementKey", ""}};
    EXPECT_NE(std::find(items.begin(), items.end(), expectedNotice), items.end()) << items.dump(2);
    EXPECT_NE(std::find(items.begin(), items.end(), expectedPlanDay), items.end()) << items.dump(2);
    for (const Json& item : items) {
        EXPECT_EQ(item["month"], "september");
    }

    AccountingRun year = runCalc("warnings " + STATE + " --today 2026-09-03");
    ASSERT_EQ(year.status, 0) << year.err;
    Json all = Json::parse(year.out);
    // The expected dates are the five rule dates less 13 October, which already holds leave.
    Json october = {{"month", "oktober"},
                    {"warning",
                     "Herbstferien: nach Betriebsvereinbarung erwartet 12.10.2026, 14.10.2026, 15.10.2026, "
                     "16.10.2026."},
                    {"severity", "warning"},
                    {"acknowledgementKey", ""}};
    EXPECT_NE(std::find(all.begin(), all.end(), october), all.end()) << all.dump(2);
}

// The entries of a state record under their dates, in list order.
std::map<std::string, std::vector<Json>> entriesByDate(const Json& state) {
    // std::map keeps the dates sorted; ISO dates sort as strings in calendar order. Entries of one
    // date keep the order of their month list.
    std::map<std::string, std::vector<Json>> days;
    for (const auto& [key, list] : state["entries"].items()) {
        for (const Json& entry : list) {
            days[entry["date"].get<std::string>()].push_back(entry);
        }
    }
    return days;
}

// The fixture's entries e1 to e4: "Schulassistenz" and "DB" on 1 September, "DB" on
// 2 September, "Urlaub" on 13 October.
const std::set<std::string> GIVEN_IDS{"e1", "e2", "e3", "e4"};

// Compares the output's member order, so the tool must print state, created and dates in this
// order. Given entries stay first on their dates, and the new entry on 2 September comes after e3.
// Every id must be one of e1 to e4 or a lower-case version-4 UUID.
TEST(AccountingCommands, SuggestFillsTheSchoolYear) {
    AccountingRun run = runCalc("suggest " + STATE + " --today 2026-09-02");
    ASSERT_EQ(run.status, 0) << run.err;
    Json result = Json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : result.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"state", "created", "dates"}));
    EXPECT_EQ(result["state"]["profile"]["firstName"], "Erika");

    auto days = entriesByDate(result["state"]);
    // 196 school days less 1 September with the user's own school assistance, and
    // the 30 planned leave days less 13 October, which already has its "Urlaub".
    EXPECT_EQ(result["created"], 195 + 29);
    EXPECT_EQ(result["dates"].size(), 195u + 29u); // one new entry per day
    EXPECT_EQ(result["dates"][0], "2026-08-13");
    ASSERT_EQ(days["2026-09-01"].size(), 2u);
    EXPECT_EQ(days["2026-09-01"][0]["id"], "e1");
    ASSERT_EQ(days["2026-09-02"].size(), 2u);
    EXPECT_EQ(days["2026-09-02"][0]["id"], "e3");
    EXPECT_EQ(days["2026-09-02"][1]["note"], "Automatisch aus Stundenplan");
    EXPECT_EQ(days["2026-09-02"][1]["to"], "13:40");
    ASSERT_EQ(days["2026-10-12"].size(), 1u);
    EXPECT_EQ(days["2026-10-12"][0]["note"], "Urlaub laut Betriebsvereinbarung, Ferienbeginn");
    ASSERT_EQ(days["2026-10-13"].size(), 1u);
    EXPECT_EQ(days["2026-10-13"][0]["id"], "e4");
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> ids;
    for (const auto& [date, entries] : days) {
        for (const Json& entry : entries) {
            const std::string id = entry["id"].get<std::string>();
            EXPECT_TRUE(GIVEN_IDS.contains(id) || std::regex_match(id, uuid)) << id;
            ids.insert(id);
        }
    }
    // The set has one member per entry only if no id was handed out twice.
    EXPECT_EQ(ids.size(), 195u + 29u + GIVEN_IDS.size()); // no id drawn twice
}

// Each option case sets how many entries are created, how many of them are leave, and whether e1
// to e4 survive. --overwrite drops the given entries, so all 196 school days and 30 leave days are
// created anew.
TEST(AccountingCommands, SuggestOptions) {
    struct OptionCase {
        std::string options;
        int created;
        int leave; // new "Urlaub" entries
        bool keepsGivenEntries;
    };
    const std::vector<OptionCase> cases{
        {"--no-vacation", 195, 0, true},
        {"--no-school-assistance", 29, 29, true},
        {"--no-vacation --no-school-assistance", 0, 0, true},
        // Every entry of the open months is discarded: 13 October gets its leave,
        // 1 September its automatic entry.
        {"--overwrite", 196 + 30, 30, false},
        {"--overwrite --no-vacation", 196, 0, false},
    };
    for (const OptionCase& testCase : cases) {
        AccountingRun run = runCalc("suggest " + STATE + " " + testCase.options + " --today 2026-09-02");
        ASSERT_EQ(run.status, 0) << testCase.options << ": " << run.err;
        Json result = Json::parse(run.out);
        EXPECT_EQ(result["created"], testCase.created) << testCase.options;
        int given = 0;
        int newEntries = 0;
        int leave = 0;
        // Entries with a given id are counted apart; every other entry is new, and new entries
        // assigned "Urlaub" are counted as leave.
        for (const auto& [date, entries] : entriesByDate(result["state"])) {
            for (const Json& entry : entries) {
                if (GIVEN_IDS.contains(entry["id"].get<std::string>())) {
                    ++given;
                    continue;
                }
                ++newEntries;
                leave += entry["assignment"] == "Urlaub" ? 1 : 0;
            }
        }
        EXPECT_EQ(newEntries, testCase.created) << testCase.options;
        EXPECT_EQ(leave, testCase.leave) << testCase.options;
        EXPECT_EQ(given, testCase.keepsGivenEntries ? 4 : 0) << testCase.options;
        EXPECT_EQ(result["dates"].size(), static_cast<std::size_t>(testCase.created)) << testCase.options;
    }
}

// Each bad command line must exit with 2, print nothing on standard output, and name the problem
// on standard error.
TEST(AccountingCommands, SuggestRefusesWhatItDoesNotKnow) {
    struct BadCase {
        std::string arguments;
        std::string message;
    };
    const std::vector<BadCase> cases{
        {"suggest " + STATE + " --overwrite ja", "Unerwartetes Argument: ja"},
        {"suggest " + STATE + " --month september", "Unbekannte Option: --month"},
        {"suggest --today 2026-09-02", "Die Option --state fehlt."},
        {"suggest " + STATE + " --today 2.9.2026", "Ungültiges Datum für --today"},
    };
    for (const BadCase& testCase : cases) {
        AccountingRun run = runCalc(testCase.arguments);
        EXPECT_EQ(run.status, 2) << testCase.arguments;
        EXPECT_TRUE(run.out.empty()) << testCase.arguments;
        EXPECT_NE(run.err.find(testCase.message), std::string::npos) << testCase.arguments << ": " << run.err;
    }
    // The usage text goes to standard output.
    AccountingRun help = runCalc("--help");
    EXPECT_NE(help.out.find("suggest --state DATEI"), std::string::npos);
}

// With the same today, the forecast's last running balance must equal the overview's final
// cumulative balance. When today lies past the year's end, there is no date left to plan, so both
// balances are the same. An option the command does not take exits with 2.
TEST(AccountingCommands, ForecastCountsTheRestOfTheYearAsWorked) {
    AccountingRun overview = runCalc("overview " + STATE + " --today 2026-09-02");
    AccountingRun run = runCalc("forecast " + STATE + " --today 2026-09-02");
    ASSERT_EQ(run.status, 0) << run.err;
    Json forecast = Json::parse(run.out);
    EXPECT_EQ(forecast["lastRunningBalance"], Json::parse(overview.out).back()["cumulativeSaldo"]);
    // From 3 September on every school day is worked as planned and the leave taken:
    // the year ends far above the balance that counts those days as not worked.
    EXPECT_GT(forecast["plannedBalance"].get<double>(), forecast["lastRunningBalance"].get<double>() + 500);

    AccountingRun yearOver = runCalc("forecast " + STATE + " --today 2027-12-31");
    ASSERT_EQ(yearOver.status, 0) << yearOver.err;
    Json after = Json::parse(yearOver.out);
    EXPECT_EQ(after["plannedBalance"], after["lastRunningBalance"]) << "no date left to plan";

    AccountingRun wrong = runCalc("forecast " + STATE + " --month september");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("Unbekannte Option: --month"), std::string::npos) << wrong.err;
}

} // namespace
} // namespace taktwerk
