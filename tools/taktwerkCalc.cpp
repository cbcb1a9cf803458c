// taktwerk-calc: evaluates the accounting engine over a plain state record from the
// command line and prints the result as JSON, for checking figures and for scripts.
//
//   taktwerk-calc day --state state.json --date 2026-09-14
//   taktwerk-calc suggest --state state.json --no-vacation
//   taktwerk-calc ical ferien.ics
//   taktwerk-calc csv --state state.json --month oktober > oktober.csv
//
// Each command is one function in COMMANDS below; a new command is one function and
// one table row; `csv` prints CSV text instead of JSON. Unreadable files and invalid JSON end with a German
// message on standard error and exit status 2, as do invalid arguments.
#include "app/csv/spreadsheetCsv.h"
#include "calculations/accountingWindow.h"
#include "calculations/catalogues.h"
#include "calculations/contracts.h"
#include "calculations/dates.h"
#include "calculations/json.h"
#include "calculations/month.h"
#include "calculations/overview.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/forecast.h"
#include "calculations/rules/suggestions.h"
#include "calculations/rules/vacationRules.h"
#include "calculations/rules/warningSeverity.h"
#include "calculations/schedule.h"
#include "calculations/schoolYearMonths.h"
#include "calculations/timeOfDay.h"
#include "calculations/vacationCalendarLookup.h"
#include "platform/binaryOutput.h"
#include "schoolCalendar/icalParser.h"
#include "state/normalizeState.h"
#include "state/uuid.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {
namespace {

// The one failure status: every CalcError and every unknown or missing command ends with 2, and
// success ends with 0.
constexpr int EXIT_FAILED = 2;

// A failure of the tool: a German message and the exit status.
struct CalcError {
    std::string message;
};

// The parsed command line: options (--name value), the command's flags (--name
// without a value) and positional arguments.
class Arguments {
  public:
    // argv[1] is the command, so parsing starts at index 2. A "--name" that is one of the
    // command's declared flags is recorded as a flag. Any other "--name" takes the next argument
    // as its value, even when that argument starts with "--": "--state --date X" sets state to
    // "--date" and makes X positional. A repeated option keeps its last value. A bare "--" or "-"
    // counts as positional.
    Arguments(int argc, char** argv, const std::vector<std::string>& flags) {
        for (int i = 2; i < argc; ++i) {
            std::string argument = argv[i];
            if (argument.rfind("--", 0) == 0 && argument.size() > 2) {
                if (std::find(flags.begin(), flags.end(), argument.substr(2)) != flags.end()) {
                    m_flags.insert(argument.substr(2));
                    continue;
                }
                // "day --state" ends on an option with no value and fails here instead of reading
                // past argv.
                if (i + 1 >= argc) {
                    throw CalcError{"Der Option " + argument + " fehlt ein Wert."};
                }
                m_options[argument.substr(2)] = argv[++i];
            } else {
                m_positional.push_back(argument);
            }
        }
    }

    std::optional<std::string> option(const std::string& name) const {
        auto found = m_options.find(name);
        return found == m_options.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

    // A missing option gives a message such as "Die Option --date fehlt.", which the tests match.
    std::string requiredOption(const std::string& name) const {
        auto value = option(name);
        if (!value) {
            throw CalcError{"Die Option --" + name + " fehlt."};
        }
        return *value;
    }

    const std::vector<std::string>& positional() const { return m_positional; }

    // Only names the command declares can be flags. An undeclared "--overwrite" would be parsed as
    // an option and swallow the next argument.
    bool flag(const std::string& name) const { return m_flags.contains(name); }

    // Refuses positional arguments and every option not named, for commands whose
    // flags change the result: a misspelt flag must not pass unnoticed.
    void expectOnly(std::initializer_list<std::string_view> names) const {
        if (!m_positional.empty()) {
            throw CalcError{"Unerwartetes Argument: " + m_positional.front()};
        }
        for (const auto& [name, value] : m_options) {
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                throw CalcError{"Unbekannte Option: --" + name};
            }
        }
    }

    // --today YYYY-MM-DD, for commands where today matters; the local date otherwise.
    std::string today() const {
        auto value = option("today");
        if (!value) {
            return toLocalIsoDate(std::chrono::system_clock::now());
        }
        if (!isValidIsoDate(*value)) {
            throw CalcError{"Ungültiges Datum für --today: " + *value + " (erwartet JJJJ-MM-TT)."};
        }
        return *value;
    }

  private:
    std::map<std::string, std::string> m_options;
    std::set<std::string> m_flags;
    std::vector<std::string> m_positional;
};

// The whole text of a file, or of standard input for "-".
std::string readText(const std::string& path) {
    if (path == "-") {
        return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw CalcError{"Die Datei kann nicht gelesen werden: " + path};
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        throw CalcError{"Die Datei kann nicht gelesen werden: " + path};
    }
    return text.str();
}

Json readStateRecord(const std::string& path) {
    // The null callback and false for exceptions make invalid text come back as a discarded value
    // instead of throwing. It is then turned into the CalcError the tests expect.
    Json record = Json::parse(readText(path), nullptr, false);
    if (record.is_discarded()) {
        throw CalcError{"Die Datei enthält kein gültiges JSON: " + path};
    }
    // Valid JSON that is not an object, such as an array, is refused because the state record is
    // an object.
    if (!record.is_object()) {
        throw CalcError{"Der Zustand muss ein JSON-Objekt sein: " + path};
    }
    return record;
}

// The record as the application holds it after loading: its members laid over a
// default record, then repaired (calendar lists, timetable, entries, snapshots).
Json prepareState(const Json& record, const Arguments& arguments) {
    return normalizeLoadedState(record, arguments.today());
}

Json loadState(const Arguments& arguments) {
    // The file is read and checked before --today is validated, so an unreadable file is reported
    // first.
    return prepareState(readStateRecord(arguments.requiredOption("state")), arguments);
}

// A missing date fails in requiredOption. A malformed or impossible one, such as 2026-02-30, fails
// the isValidIsoDate check.
std::string requiredDate(const Arguments& arguments, const std::string& name) {
    std::string date = arguments.requiredOption(name);
    if (!isValidIsoDate(date)) {
        throw CalcError{"Ungültiges Datum für --" + name + ": " + date + " (erwartet JJJJ-MM-TT)."};
    }
    return date;
}

// Each interval appears both as minute counts (start, end) and as their minutesToTime text (from,
// to).
Json intervalsJson(const Intervals& intervals) {
    Json list = Json::array();
    for (const Interval& interval : intervals) {
        list.push_back({{"start", interval.start},
                        {"end", interval.end},
                        {"from", minutesToTime(interval.start)},
                        {"to", minutesToTime(interval.end)}});
    }
    return list;
}

// calendar --year Y [--state FILE]
Json runCalendar(const Arguments& arguments) {
    // Without --state the record starts empty, and prepareState supplies the defaults.
    Json record = arguments.option("state") ? readStateRecord(*arguments.option("state")) : Json::object();
    if (auto year = arguments.option("year")) {
        int value = 0;
        try {
            std::size_t used = 0;
            // The used count catches trailing text: "2026x" parses as 2026 but uses 4 of 5
            // characters and is refused. "zwanzig" and out-of-range numbers throw from stoi, and
            // the catch turns all three cases into one message.
            value = std::stoi(*year, &used);
            if (used != year->size()) {
                throw std::invalid_argument(*year);
            }
        } catch (const std::exception&) {
            throw CalcError{"Ungültiges Schuljahr für --year: " + *year};
        }
        // An explicit --year overrides schoolYearStart from the state file.
        record["schoolYearStart"] = value;
    } else if (!arguments.option("state")) {
        throw CalcError{"Die Option --year fehlt."};
    }
    Json state = prepareState(record, arguments);
    // The year is read back from the prepared state, so without --year it is the file's own year.
    int year = schoolYearStartOf(state);
    Json result = Json::object();
    result["year"] = year;
    result["hasVacationCalendar"] = hasVacationCalendarForSchoolYear(year, state);
    result["vacations"] = state["vacations"];
    result["holidays"] = state["holidays"];
    result["certificateDays"] = state["certificateDays"];
    result["firstSchoolDay"] = firstSchoolDayForSchoolYear(state);
    result["accountingEnd"] = schoolYearAccountingEnd(state);
    return result;
}

// ical FILE
Json runIcal(const Arguments& arguments) {
    // Exactly one positional file name. Options given alongside it are not looked at.
    if (arguments.positional().size() != 1) {
        throw CalcError{"Bitte genau eine iCal-Datei angeben."};
    }
    return toJson(parseVacationICal(readText(arguments.positional().front())));
}

// day --state FILE --date D
Json runDay(const Arguments& arguments) {
    Json state = loadState(arguments);
    std::string date = requiredDate(arguments, "date");
    // The slot may be absent, for example before the contract starts; it is then written as JSON
    // null.
    auto slot = scheduleSlotForDate(state, date);
    Json conflicts = Json::array();
    for (const ScheduleConflict& conflict : scheduleConflictsForDate(state, date)) {
        conflicts.push_back(toJson(conflict));
    }
    Json result = Json::object();
    result["date"] = date;
    result["weekday"] = weekdayLabel(date);
    result["slot"] = slot ? toJson(*slot) : Json();
    result["plannedHours"] = scheduleHoursForDate(state, date);
    result["conflicts"] = std::move(conflicts);
    result["workIntervals"] = intervalsJson(scheduleWorkIntervalsForDate(state, date));
    result["weeklyContractHours"] = contractHoursForDate(state, date);
    result["dailyContractHours"] = dailyContractHours(state, date);
    result["workWeekdays"] = regularWorkweekDays(state, date);
    result["isRegularWorkday"] = isRegularWorkday(state, date);
    result["exclusionReason"] = entryAccountingExclusionReason(state, date);
    return result;
}

// month-dates --state FILE --month KEY
Json runMonthDates(const Arguments& arguments) {
    Json state = loadState(arguments);
    std::string key = arguments.requiredOption("month");
    // The month is checked only after the state is loaded, so an unreadable state is reported
    // before a wrong month.
    if (!monthRowByKey(key)) {
        throw CalcError{"Unbekannter Monat für --month: " + key + " (august bis august2)."};
    }
    MonthMeta meta = getMonthMeta(state, key);
    Json result = Json::object();
    result["month"] = meta.key;
    result["label"] = meta.label;
    result["year"] = meta.year;
    result["calendarMonth"] = meta.month;
    result["dates"] = getMonthDates(meta.year, meta.month);
    result["accountingDates"] = getAccountingDates(state, meta);
    return result;
}

// Returns the key unchanged so a check and a use fit into one expression. Valid keys run from
// "august" to "august2", matching the message.
std::string requiredMonthKey(const std::string& key) {
    if (!monthRowByKey(key)) {
        throw CalcError{"Unbekannter Monat für --month: " + key + " (august bis august2)."};
    }
    return key;
}

// month --state FILE --month KEY [--today D]
Json runMonth(const Arguments& arguments) {
    Json state = loadState(arguments);
    return computeMonth(state, requiredMonthKey(arguments.requiredOption("month")), arguments.today());
}

// overview --state FILE [--today D]
Json runOverview(const Arguments& arguments) {
    Json state = loadState(arguments);
    return computeOverview(state, arguments.today());
}

// vacation-status --state FILE [--today D]
Json runVacationStatus(const Arguments& arguments) {
    Json state = loadState(arguments);
    return toJson(computeVacationRuleStatus(state));
}

// warnings --state FILE [--month KEY] [--today D]
Json runWarnings(const Arguments& arguments) {
    Json state = loadState(arguments);
    std::string today = arguments.today();
    std::optional<std::string> onlyMonth = arguments.option("month");
    // Here the key is only validated, and the returned copy is dropped.
    if (onlyMonth) {
        requiredMonthKey(*onlyMonth);
    }
    // The school year is part of each acknowledgement key.
    int year = schoolYearStartOf(state);
    // One context is built and shared by all months of the loop.
    AccountingContext context(state);
    Json items = Json::array();
    // Warnings come out in MONTH_SEQUENCE order; --month keeps just the matching row.
    for (const MonthRow& month : MONTH_SEQUENCE) {
        if (onlyMonth && *onlyMonth != month.key) {
            continue;
        }
        for (const std::string& warning : computeMonthWarnings(context, month.key, today)) {
            Json item = Json::object();
            item["month"] = month.key;
            item["warning"] = warning;
            item["severity"] = warningSeverity(warning);
            // Warnings that cannot be acknowledged get an empty key, so every item has the same
            // members.
            item["acknowledgementKey"] =
                isAcknowledgableWarning(warning) ? warningAcknowledgementKey(year, month.key, warning) : "";
            items.push_back(std::move(item));
        }
    }
    return items;
}

// suggest --state FILE [--today D] [--overwrite] [--no-vacation] [--no-school-assistance]
Json runSuggest(const Arguments& arguments) {
    // The three suggest flags pass this check because Arguments stores them apart from the
    // options.
    arguments.expectOnly({"state", "today"});
    Json state = loadState(arguments);
    SuggestionOptions options;
    options.overwrite = arguments.flag("overwrite");
    options.includeVacation = !arguments.flag("no-vacation");
    options.includeSchoolAssistance = !arguments.flag("no-school-assistance");
    // randomUuid supplies the ids of new entries, so two runs on the same state differ in their
    // ids.
    SuggestedEntries suggested = generateSuggestedEntries(state, options, randomUuid);
    Json result = Json::object();
    result["state"] = std::move(suggested.state);
    result["created"] = suggested.created;
    result["dates"] = suggested.dates;
    return result;
}

// forecast --state FILE [--today D]
Json runForecast(const Arguments& arguments) {
    arguments.expectOnly({"state", "today"});
    Json state = loadState(arguments);
    SchoolYearForecast forecast = forecastSchoolYear(state, arguments.today());
    Json result = Json::object();
    // The forecast gives two figures: the last running balance and the planned balance at the end
    // of the school year.
    result["lastRunningBalance"] = forecast.lastRunningBalance;
    result["plannedBalance"] = forecast.plannedBalance;
    return result;
}

// normalize --state FILE
Json runNormalize(const Arguments& arguments) {
    return loadState(arguments);
}

// csv --state FILE (--month KEY | --year) [--today D]: the text the export page
// saves as "CSV für Tabellenkalkulation", byte for byte.
std::string runCsv(const Arguments& arguments) {
    // --year is a declared flag, not an option, so it is not listed here.
    arguments.expectOnly({"state", "month", "today"});
    const std::optional<std::string> month = arguments.option("month");
    // Both given, or neither, is refused. --month with no --year gives a month file, and --year
    // with no --month gives the whole year.
    if (month.has_value() == arguments.flag("year")) {
        throw CalcError{"Bitte genau eine der Optionen --month oder --year angeben."};
    }
    if (month) {
        requiredMonthKey(*month);
    }
    // The state is loaded only after all argument checks, so argument errors are reported even
    // when the state file is unreadable.
    Json state = loadState(arguments);
    return month ? monthCsv(state, *month, arguments.today()) : yearCsv(state, arguments.today());
}

// One table row per command. A JSON command sets run; a text command leaves run null and sets
// runText, which run() checks first.
struct Command {
    const char* name;
    const char* usage;
    Json (*run)(const Arguments&);
    // Names given here are parsed as value-less flags for this command only.
    std::vector<std::string> flags = {}; // options without a value
    // For a command whose output is text, not JSON (run is then null).
    std::string (*runText)(const Arguments&) = nullptr;
};

// The order of rows is the order of the help text. Lookup compares names row by row and uses the
// first match.
const std::vector<Command> COMMANDS{
    {"calendar",
     "calendar --year Y [--state DATEI]   Ferien, Feiertage, Zeugnistage, erster Schultag, Abrechnungsende",
     runCalendar},
    {"ical", "ical DATEI                          Ergebnis des Ferien-iCal-Parsers", runIcal},
    {"day", "day --state DATEI --date D          Stundenplan, Vertrag und Abrechnung eines Tages", runDay},
    {"month-dates", "month-dates --state DATEI --month M  Tage und Abrechnungstage eines Monats",
     runMonthDates},
    {"normalize", "normalize --state DATEI             der reparierte Zustand, wie ihn die App lädt",
     runNormalize},
    {"month", "month --state DATEI --month M [--today D]  Monatsergebnis", runMonth},
    {"overview", "overview --state DATEI [--today D]  die dreizehn Monate mit Saldo gesamt", runOverview},
    {"vacation-status", "vacation-status --state DATEI       Urlaubsprüfung nach Betriebsvereinbarung",
     runVacationStatus},
    {"warnings",
     "warnings --state DATEI [--month M] [--today D]  Warnungen mit Schwere und Quittungsschlüssel",
     runWarnings},
    {"suggest",
     "suggest --state DATEI [--today D] [--overwrite] [--no-vacation] [--no-school-assistance]  "
     "Einträge nach Stundenplan und Betriebsvereinbarung vorschlagen",
     runSuggest,
     {"overwrite", "no-vacation", "no-school-assistance"}},
    {"forecast",
     "forecast --state DATEI [--today D]  Saldo am Schuljahresende, wenn ab morgen nach Stundenplan "
     "gearbeitet wird",
     runForecast},
    {"csv",
     "csv --state DATEI (--month M | --year) [--today D]  Monat oder Schuljahr als CSV für "
     "Tabellenkalkulation",
     nullptr,
     {"year"},
     runCsv},
};

// The first line of each usage string is its command's help line; the option list below is fixed
// text.
void printHelp(std::ostream& out) {
    out << "taktwerk-calc: rechnet mit einem Taktwerk-Zustand (JSON) und gibt JSON aus (csv: CSV-Text).\n\n"
           "Aufruf: taktwerk-calc BEFEHL [OPTIONEN]\n\n"
           "Befehle:\n";
    for (const Command& command : COMMANDS) {
        out << "  " << command.usage << "\n";
    }
    out << "\nOptionen:\n"
           "  --state DATEI   Zustand als JSON; - liest von der Standardeingabe\n"
           "  --today D       heutiges Datum (JJJJ-MM-TT), wo es darauf ankommt\n"
           "  --overwrite     suggest: alle Einträge offener Monate vorher verwerfen\n"
           "  --no-vacation   suggest: keinen Urlaub nach Betriebsvereinbarung eintragen\n"
           "  --no-school-assistance  suggest: keine Schulassistenz vorschlagen oder ersetzen\n"
           "  --year          csv: das ganze Schuljahr statt eines Monats\n"
           "  --help          diese Hilfe\n\n"
           "Exit-Status: 0 bei Erfolg, 2 bei unlesbaren Dateien, ungültigem JSON oder falschen Argumenten.\n";
}

int run(int argc, char** argv) {
    // With no command at all, the help goes to standard error and the run counts as a failure.
    if (argc < 2) {
        printHelp(std::cerr);
        return EXIT_FAILED;
    }
    // --help or -h anywhere wins before any parsing. That is why "day --help" exits 0, and why an
    // unknown command followed by --help does too. "help" counts only as the command itself.
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h" || (i == 1 && argument == "help")) {
            printHelp(std::cout);
            return 0;
        }
    }
    std::string name = argv[1];
    for (const Command& command : COMMANDS) {
        if (name == command.name) {
            try {
                // Parsing sits inside the try so a missing option value becomes status 2 like any
                // other CalcError.
                Arguments arguments(argc, argv, command.flags);
                if (command.runText != nullptr) {
                    // CSV lines end in CR LF themselves: no newline conversion on the way out.
                    platform::useBinaryStandardOutput();
                    // The flush pushes the CSV text out before the status is returned.
                    std::cout << command.runText(arguments) << std::flush;
                    return 0;
                }
                // The output is indented by 2 and keeps non-ASCII text such as umlauts as UTF-8
                // rather than escapes. Invalid UTF-8 is replaced instead of making dump throw.
                std::cout << command.run(arguments).dump(2, ' ', false, Json::error_handler_t::replace)
                          << "\n";
                return 0;
            } catch (const CalcError& error) {
                std::cerr << "taktwerk-calc: " << error.message << "\n";
                return EXIT_FAILED;
            }
        }
    }
    // Reached only when no row matches argv[1], such as "rechnen".
    std::cerr << "taktwerk-calc: Unbekannter Befehl: " << name << " (siehe --help)\n";
    return EXIT_FAILED;
}

} // namespace
} // namespace taktwerk

// All logic lives in run() so main only passes on its status.
int main(int argc, char** argv) {
    return taktwerk::run(argc, argv);
}
