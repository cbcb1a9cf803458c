// End-to-end tests of the accounting commands of taktwerk-calc (month, overview,
// vacation-status, warnings) on a small school year.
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

struct AccountingRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readWhole(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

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

const std::string STATE = std::string("--state '") + TAKTWERK_CALC_FIXTURES + "/accountingYear.json'";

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

    AccountingRun unknown = runCalc("month " + STATE + " --month smarch");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("Unbekannter Monat"), std::string::npos);
}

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
    Json october = {{"month", "oktober"},
                    {"warning",
                     "Herbstferien: nach Betriebsvereinbarung erwartet 12.10.2026, 14.10.2026, 15.10.2026, "
                     "16.10.2026."},
                    {"severity", "warning"},
                    {"acknowledgementKey", ""}};
    EXPECT_NE(std::find(all.begin(), all.end(), october), all.end()) << all.dump(2);
}

} // namespace
} // namespace taktwerk
