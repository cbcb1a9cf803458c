// End-to-end test of `taktwerk-calc normalize`: the tool prints the record as the
// application holds it after loading (laid over a default record and repaired).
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

// Runs `taktwerk-calc normalize --state -` with the record on standard input and
// returns the exit status and standard output.
std::pair<int, std::string> normalizeThroughTool(const Json& record) {
    const std::string base = ::testing::TempDir() + "taktwerk-normalize-" + std::to_string(::getpid());
    std::ofstream(base + ".in") << record.dump();
    const std::string command = std::string("'") + TAKTWERK_CALC +
                                "' normalize --state - --today 2026-09-15 <'" + base + ".in' >'" + base +
                                ".out' 2>/dev/null";
    const int raw = std::system(command.c_str());
    std::stringstream out;
    out << std::ifstream(base + ".out").rdbuf();
    std::remove((base + ".in").c_str());
    std::remove((base + ".out").c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out.str()};
}

TEST(TaktwerkCalcNormalize, PrintsTheRepairedRecord) {
    Json record = Json::object();
    record["schoolYearStart"] = 2025;
    record["enabledSchoolYears"] = Json::array({2027, 2026});
    record["entries"] =
        Json{{"september", Json::array({Json{{"id", "e"}, {"date", "2026-10-05"}, {"from", "08:00"}}})}};
    record["futureMember"] = "bleibt";

    const auto [status, out] = normalizeThroughTool(record);
    ASSERT_EQ(status, 0);
    const Json state = Json::parse(out);
    EXPECT_EQ(state["schoolYearStart"], 2026);
    EXPECT_EQ(state["enabledSchoolYears"], Json::array({2026, 2027}));
    EXPECT_EQ(state["vacations"].size(), 102u);
    EXPECT_EQ(state["futureMember"], "bleibt");
    ASSERT_EQ(state["entries"]["oktober"].size(), 1u);
    EXPECT_EQ(state["entries"]["oktober"][0]["from"], "");
    EXPECT_EQ(state["schedulePeriods"][0]["children"][0]["studentId"], state["profile"]["students"][0]["id"]);
}

} // namespace
} // namespace taktwerk
