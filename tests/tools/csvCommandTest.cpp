// End-to-end tests of `taktwerk-calc csv`: the built binary prints byte for byte the
// text the export page saves, for a month and for the school year, and refuses
// unclear arguments.
#include "app/csv/spreadsheetCsv.h"
#include "calculations/json.h"
#include "state/normalizeState.h"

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

// status is -1 when the process did not exit normally; out and err hold the raw bytes.
struct CsvRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps every byte as written, with no line-ending translation, so the BOM and CR LF
// compare exactly.
std::string readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Works like the accounting tests' runner but under its own file prefix; arguments go into the
// shell unquoted, so paths must be quoted by the caller.
CsvRun runCalc(const std::string& arguments) {
    std::string base = ::testing::TempDir() + "taktwerk-csv-" + std::to_string(::getpid());
    std::string command = std::string("'") + TAKTWERK_CALC + "' " + arguments + " </dev/null >'" + base +
                          ".out' 2>'" + base + ".err'";
    int raw = std::system(command.c_str());
    CsvRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readBytes(base + ".out");
    run.err = readBytes(base + ".err");
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    return run;
}

// The fixed today keeps the output independent of the day the tests run.
const std::string FIXTURE = std::string(TAKTWERK_CALC_FIXTURES) + "/accountingYear.json";
constexpr const char* TODAY = "2026-09-02";

// The fixture with a note a spreadsheet would take for a formula, written to a
// temporary file; the record as the application holds it after loading.
struct StateFile {
    // The file name holds the process id; each test builds and removes its own StateFile in turn.
    std::string path = ::testing::TempDir() + "taktwerk-csv-state-" + std::to_string(::getpid()) + ".json";
    Json loaded;

    // Changes the second September entry so that its note starts with "=" and holds a semicolon
    // and quotes, and its activity holds non-ASCII text. It writes the changed record for the tool
    // and normalizes the same record in process, so both sides start from identical input.
    StateFile() {
        Json record = Json::parse(readBytes(FIXTURE));
        record["entries"]["september"][1]["note"] = "=1+1; \"zwei\"";
        record["entries"]["september"][1]["activity"] = "Übergabe";
        std::ofstream(path, std::ios::binary) << record.dump();
        loaded = normalizeLoadedState(record, TODAY);
    }
    ~StateFile() { std::remove(path.c_str()); }
    std::string option() const { return "--state '" + path + "'"; }
};

TEST(CsvCommand, PrintsTheExportPagesMonthText) {
    StateFile state;
    CsvRun run = runCalc("csv " + state.option() + " --month september --today " + TODAY);
    ASSERT_EQ(run.status, 0) << run.err;
    // The tool's output must equal, byte for byte, what monthCsv makes of the normalized record.
    EXPECT_EQ(run.out, monthCsv(state.loaded, "september", TODAY));

    // What a spreadsheet program gets: BOM, semicolons, CR LF, decimal comma, the guard.
    EXPECT_EQ(
        run.out.rfind("\xEF\xBB\xBF"
                      "Datum;Tag;Zeile;Zuordnung;von;bis;Pause abgezogen (min);Stunden;Tätigkeit;"
                      "Notiz;Plan (h);Ist (h);Abw. Plan (h)\r\n"
                      "01.09.2026;Di;Tag;;08:00;13:40;0;;;;5,67;7,50;1,83\r\n"
                      "01.09.2026;Di;Eintrag;Schulassistenz;08:00;13:40;0;5,67;;;;;\r\n"
                      "01.09.2026;Di;Eintrag;DB;14:00;16:00;10;1,83;Übergabe;\"'=1+1; \"\"zwei\"\"\";;;\r\n",
                      0),
        0u)
        << run.out.substr(0, 400);
    // The text ends with a complete CR LF line.
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "\r\n");
}

TEST(CsvCommand, PrintsTheExportPagesYearText) {
    StateFile state;
    CsvRun run = runCalc("csv " + state.option() + " --year --today " + TODAY);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, yearCsv(state.loaded, TODAY));
    // Opening balance 10; August: a contract target of 70.2 and nothing worked.
    EXPECT_NE(run.out.find("\r\nAugust 2026;70,20;"), std::string::npos);
    EXPECT_NE(run.out.find(";-70,20;-60,20;"), std::string::npos);
    EXPECT_NE(run.out.find("\r\nAugust 2027;"), std::string::npos);
}

TEST(CsvCommand, RefusesUnclearArguments) {
    const std::string state = "--state '" + FIXTURE + "'";
    struct Case {
        std::string arguments;
        const char* message;
    };
    // Either both or neither of --month and --year, an unknown month, a stray argument, an unknown
    // option, a missing --state and a malformed --today are all refused.
    const Case cases[] = {
        {"csv " + state, "genau eine der Optionen --month oder --year"},
        {"csv " + state + " --month oktober --year", "genau eine der Optionen --month oder --year"},
        {"csv " + state + " --month smarch", "Unbekannter Monat"},
        {"csv " + state + " --year 2026", "Unerwartetes Argument: 2026"},
        {"csv " + state + " --year --monat oktober", "Unbekannte Option: --monat"},
        {"csv --year", "Die Option --state fehlt"},
        {"csv " + state + " --year --today 1.9.2026", "Ungültiges Datum für --today"},
    };
    // Each case must exit with 2, name its problem on standard error and print nothing on standard
    // output.
    for (const Case& c : cases) {
        CsvRun run = runCalc(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.arguments;
    }
}

} // namespace
} // namespace taktwerk
