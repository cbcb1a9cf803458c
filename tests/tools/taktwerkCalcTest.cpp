// End-to-end tests of the taktwerk-calc tool: runs the built binary on fixture
// files and checks its JSON output, error messages and exit status.
#include "calculations/json.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace taktwerk {
namespace {

// Result of one tool run. status is the exit code, or -1 when the process did not exit normally
// (for example, it was killed by a signal). out and err hold the captured standard output and
// standard error, and json() parses the captured output.
struct CalcRun {
    int status = -1;
    std::string out;
    std::string err;
    Json json() const { return Json::parse(out); }
};

// An unreadable or missing file gives an empty string, so a run that wrote nothing shows up as
// empty out or err rather than as an exception.
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// TAKTWERK_CALC_FIXTURES names the fixture directory; the name is joined to it with a slash.
std::string fixture(const std::string& name) {
    return std::string(TAKTWERK_CALC_FIXTURES) + "/" + name;
}

// Runs the tool with the arguments (already quoted for the shell where needed).
CalcRun calc(const std::string& arguments, const std::string& stdinFile = "/dev/null") {
    // The process id in the temporary base name keeps test processes running side by side from
    // sharing capture files. Calls within one process run one after another, and each run deletes
    // its files before the next.
    std::string base = ::testing::TempDir() + "taktwerk-calc-" + std::to_string(::getpid());
    // The binary path and every redirect target sit in single quotes so spaces survive the shell.
    // The arguments go in as given, which is why callers quote fixture paths. Standard input
    // defaults to /dev/null so the tool never waits on a terminal.
    std::string command = std::string("'") + TAKTWERK_CALC + "' " + arguments + " <'" + stdinFile + "' >'" +
                          base + ".out' 2>'" + base + ".err'";
    int raw = std::system(command.c_str());
    CalcRun run;
    // std::system returns a wait status. For example, a tool exiting with 2 gives WIFEXITED true
    // and WEXITSTATUS 2, while a crash gives -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(base + ".out");
    run.err = readFile(base + ".err");
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    return run;
}

TEST(TaktwerkCalc, Help) {
    CalcRun run = calc("--help");
    EXPECT_EQ(run.status, 0);
    // The help text must name each listed command and the --today option.
    for (const char* command : {"calendar", "ical", "day", "month-dates", "--today"}) {
        EXPECT_NE(run.out.find(command), std::string::npos) << command;
    }
    // Help after a command name also exits 0, because the tool looks for --help in every argument
    // before it dispatches.
    EXPECT_EQ(calc("day --help").status, 0);
}

TEST(TaktwerkCalc, CalendarOfABuiltInYear) {
    CalcRun run = calc("calendar --year 2026");
    ASSERT_EQ(run.status, 0) << run.err;
    Json result = run.json();
    EXPECT_EQ(result["year"], 2026);
    EXPECT_EQ(result["hasVacationCalendar"], true);
    // These counts come from the built-in calendar of school year 2026.
    EXPECT_EQ(result["vacations"].size(), 102u);
    EXPECT_EQ(result["holidays"].size(), 12u);
    EXPECT_EQ(result["firstSchoolDay"], "2026-08-13");
    // The accounting end falls in the next calendar year because a school year started in 2026
    // runs into 2027.
    EXPECT_EQ(result["accountingEnd"], "2027-08-18");
    ASSERT_EQ(result["certificateDays"].size(), 2u);
    EXPECT_EQ(result["certificateDays"][0]["date"], "2027-01-29");
    EXPECT_EQ(result["certificateDays"][1]["date"], "2027-07-07");
}

TEST(TaktwerkCalc, CalendarWithoutAndWithImport) {
    // There is no built-in calendar for 2030. The lists stay empty, and the dates fall back to
    // 2030-09-02 and 2031-08-31.
    Json without = calc("calendar --year 2030").json();
    EXPECT_EQ(without["hasVacationCalendar"], false);
    EXPECT_TRUE(without["vacations"].empty());
    EXPECT_TRUE(without["certificateDays"].empty());
    EXPECT_EQ(without["firstSchoolDay"], "2030-09-02");
    EXPECT_EQ(without["accountingEnd"], "2031-08-31");

    // Without --year, the year comes from the imported state file, here 2031.
    CalcRun run = calc("calendar --state '" + fixture("importedYear2031.json") + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    Json imported = run.json();
    EXPECT_EQ(imported["year"], 2031);
    EXPECT_EQ(imported["hasVacationCalendar"], true);
    EXPECT_EQ(imported["firstSchoolDay"], "2031-08-14");
    EXPECT_EQ(imported["accountingEnd"], "2032-08-18");
    ASSERT_EQ(imported["certificateDays"].size(), 2u);
    EXPECT_EQ(imported["certificateDays"][0]["endTime"], "11:15");
}

TEST(TaktwerkCalc, IcalFile) {
    CalcRun run = calc("ical '" + fixture("ferien2031.ics") + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    Json result = run.json();
    EXPECT_EQ(result["eventCount"], 7);
    EXPECT_EQ(result["vacationEventCount"], 7);
    // Every event in the fixture counts as a vacation event, and all of them belong to school year
    // 2031.
    EXPECT_EQ(result["schoolYears"], Json({2031}));
}

TEST(TaktwerkCalc, DayWithTwoPupils) {
    // The stored vacation list of the fixture claims 2026-09-14; the calendar lists
    // are recomputed, so the day has its plan.
    CalcRun run = calc("day --state '" + fixture("twoPupils.json") + "' --date 2026-09-14");
    ASSERT_EQ(run.status, 0) << run.err;
    Json result = run.json();
    EXPECT_EQ(result["weekday"], "Mo");
    EXPECT_EQ(result["slot"]["from"], "07:50");
    EXPECT_EQ(result["slot"]["to"], "15:30");
    EXPECT_EQ(result["slot"]["pauseMinutes"], 30);
    // The slot runs from 07:50 to 15:30, which is 460 minutes. Less the 30-minute pause that
    // leaves 430 minutes, about 7.17 hours.
    EXPECT_DOUBLE_EQ(result["plannedHours"].get<double>(), 430.0 / 60);
    EXPECT_EQ(result["conflicts"],
              Json::parse(R"([{"from": "12:00", "to": "13:00", "children": ["Anna", "Ben"]}])"));
    EXPECT_EQ(result["workIntervals"].size(), 1u);
    EXPECT_EQ(result["weeklyContractHours"], 27);
    // 27 weekly hours spread over the five workweek days give 5.4 hours a day.
    EXPECT_DOUBLE_EQ(result["dailyContractHours"].get<double>(), 5.4);
    EXPECT_EQ(result["workWeekdays"], Json({1, 2, 3, 4, 5}));
    EXPECT_EQ(result["isRegularWorkday"], true);
    // An empty reason means the day counts for accounting.
    EXPECT_EQ(result["exclusionReason"], "");
}

TEST(TaktwerkCalc, DayVariants) {
    std::string state = "--state '" + fixture("twoPupils.json") + "'";
    Json certificate = calc("day " + state + " --date 2027-01-29").json();
    // The certificate day replaces the regular slot with a shorter special one that ends at 10:45
    // and covers one child.
    EXPECT_EQ(certificate["slot"]["special"], "Zeugnisausgabe");
    EXPECT_EQ(certificate["slot"]["from"], "07:50");
    EXPECT_EQ(certificate["slot"]["to"], "10:45");
    EXPECT_EQ(certificate["slot"]["children"].size(), 1u);

    // 2026-08-12 is one day before the first school day of the fixture's year (2026-08-13). It has
    // no slot, no planned hours and no contract hours.
    Json beforeContract = calc("day " + state + " --date 2026-08-12").json();
    EXPECT_TRUE(beforeContract["slot"].is_null());
    EXPECT_EQ(beforeContract["plannedHours"], 0.0);
    EXPECT_EQ(beforeContract["exclusionReason"], "before-contract");
    EXPECT_EQ(beforeContract["weeklyContractHours"], 0);

    // 2027-08-20 lies after that year's accounting end of 2027-08-18.
    Json outside = calc("day " + state + " --date 2027-08-20").json();
    EXPECT_EQ(outside["exclusionReason"], "outside-school-year");

    // The state can come from standard input.
    CalcRun piped = calc("day --state - --date 2026-09-21", fixture("twoPupils.json"));
    // This checks that "--state -" reads the fixture through the redirect given as the second
    // argument of calc.
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.json()["slot"]["to"], "15:30"); // odd week falls back to the even template
}

TEST(TaktwerkCalc, MonthDates) {
    CalcRun run = calc("month-dates --state '" + fixture("twoPupils.json") + "' --month august");
    ASSERT_EQ(run.status, 0) << run.err;
    Json result = run.json();
    EXPECT_EQ(result["year"], 2026);
    EXPECT_EQ(result["dates"].size(), 31u);
    EXPECT_EQ(result["accountingDates"].front(), "2026-08-13");
    // August 2026 has 31 dates; only the 13 from 2026-08-13 onward are accounting dates.
    EXPECT_EQ(result["accountingDates"].size(), 13u);
}

TEST(TaktwerkCalc, ErrorsEndWithStatusTwo) {
    struct Case {
        std::string arguments;
        const char* message;
    };
    // Each case must end with status 2, put its German message on standard error and write nothing
    // to standard output. The last case ends on an option that has no value.
    const Case cases[] = {
        {"day --state /nonexistent/state.json --date 2026-09-14", "Die Datei kann nicht gelesen werden"},
        {"day --state '" + fixture("broken.json") + "' --date 2026-09-14", "kein gültiges JSON"},
        {"ical /nonexistent/ferien.ics", "Die Datei kann nicht gelesen werden"},
        {"day --state '" + fixture("twoPupils.json") + "' --date 2026-02-30", "Ungültiges Datum"},
        {"day --state '" + fixture("twoPupils.json") + "'", "Die Option --date fehlt"},
        {"month-dates --state '" + fixture("twoPupils.json") + "' --month juno", "Unbekannter Monat"},
        {"calendar --year zwanzig", "Ungültiges Schuljahr"},
        {"rechnen", "Unbekannter Befehl"},
        {"day --state", "fehlt ein Wert"},
    };
    for (const Case& c : cases) {
        CalcRun run = calc(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.arguments;
    }
}

} // namespace
} // namespace taktwerk
