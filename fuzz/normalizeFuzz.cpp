// Fuzzes the state repair: any JSON value must be repaired without crash or
// undefined behaviour into a record that holds the record's invariants, and
// repairing that record again must change nothing. The two import checks must
// answer for any value too.
//
// Inputs nested deeper than MAX_DEPTH are skipped: the JSON library copies and
// compares trees recursively, so the boundary that reads stored or imported text
// is where such nesting has to be refused. Records with more than MAX_ARCHIVED_YEARS
// archived school years are skipped too: each year is repaired by the same code,
// and with closed months each one computes a whole school year, which would only
// make single runs slow.
#include "calculations/dates.h"
#include "calculations/schoolYearMonths.h"
#include "calculations/timeOfDay.h"
#include "state/importChecks.h"
#include "state/normalizeState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

using taktwerk::Json;

constexpr int MAX_DEPTH = 64;
constexpr std::size_t MAX_ARCHIVED_YEARS = 3;
constexpr std::string_view TODAY = "2027-03-15";

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool isEmptyNumberOrNonNegative(const Json& value) {
    return (value.is_string() && value.get_ref<const std::string&>().empty()) ||
           (value.is_number() && value.get<double>() >= 0);
}

void requireWeek(const Json& week) {
    require(week.is_object());
    for (const auto& [day, slot] : week.items()) {
        require(day == "Mo" || day == "Di" || day == "Mi" || day == "Do" || day == "Fr");
        require(slot.size() == 3);
        const auto from = taktwerk::timeToMinutes(slot["from"]);
        const auto to = taktwerk::timeToMinutes(slot["to"]);
        require(from && to && *to > *from);
        require(slot["pauseMinutes"].is_number() && slot["pauseMinutes"].get<double>() >= 0);
    }
}

// The invariants of a repaired record that hold whatever went in.
void requireInvariants(const Json& state) {
    require(state.is_object());

    const Json& enabled = state["enabledSchoolYears"];
    require(enabled.is_array() && !enabled.empty());
    for (std::size_t index = 0; index < enabled.size(); ++index) {
        require(enabled[index].is_number_integer());
        require(enabled[index] >= 2026 && enabled[index] <= 2040);
        require(index == 0 || enabled[index - 1] < enabled[index]);
    }
    require(std::find(enabled.begin(), enabled.end(), state["schoolYearStart"]) != enabled.end());

    const Json& profile = state["profile"];
    require(isEmptyNumberOrNonNegative(profile["contractHours"]));
    require(isEmptyNumberOrNonNegative(profile["vacationDays"]));
    require(profile["openingBalance"].is_number());
    const Json& students = profile["students"];
    require(students.is_array() && !students.empty());
    std::unordered_set<std::string> studentIds;
    for (const Json& student : students) {
        require(student.size() == 2 && student["name"].is_string());
        require(studentIds.insert(student["id"].get<std::string>()).second);
    }

    const Json& periods = state["schedulePeriods"];
    require(periods.is_array() && !periods.empty());
    std::unordered_set<std::string> periodIds;
    for (const Json& period : periods) {
        require(periodIds.insert(period["id"].get<std::string>()).second);
        const Json& children = period["children"];
        require(children.size() == students.size());
        for (std::size_t index = 0; index < children.size(); ++index) {
            require(children[index]["studentId"] == students[index]["id"]);
            require(children[index]["preLeadMinutes"] >= 0 && children[index]["preLeadMinutes"] <= 15);
            requireWeek(children[index]["evenWeek"]);
            requireWeek(children[index]["oddWeek"]);
        }
        require(period["evenWeek"] == children[0]["evenWeek"]);
    }

    std::unordered_set<std::string> contractIds;
    for (const Json& contract : state["contractPeriods"]) {
        require(contractIds.insert(contract["id"].get<std::string>()).second);
        require(contract["hoursPerWeek"].is_number() && contract["hoursPerWeek"].get<double>() >= 0);
    }

    std::unordered_set<std::string> entryIds;
    for (const auto& [monthKey, list] : state["entries"].items()) {
        require(list.is_array() && !list.empty());
        std::string previousDate;
        for (const Json& entry : list) {
            const std::string date = entry["date"].get<std::string>();
            require(taktwerk::monthKeyForEntryDate(state, date) == monthKey);
            require(previousDate <= date);
            previousDate = date;
            require(entryIds.insert(entry["id"].get<std::string>()).second);
            const bool empty = entry["from"] == "" && entry["to"] == "";
            require(empty ? entry["pauseMinutes"] == "" : entry["pauseMinutes"].is_number());
        }
    }

    for (const char* member : {"monthSettings", "warningAcknowledgements", "schoolYearData",
                               "scheduleHistory", "vacationCalendarImports"}) {
        require(state[member].is_object());
    }
    for (const auto& [year, payload] : state["schoolYearData"].items()) {
        require(payload.size() == 9);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bool tooDeep = false;
    Json parsed = Json::parse(
        data, data + size,
        [&tooDeep](int depth, Json::parse_event_t, Json&) {
            tooDeep = tooDeep || depth > MAX_DEPTH;
            return true;
        },
        /*allow_exceptions=*/false);
    if (parsed.is_discarded() || tooDeep) {
        return 0;
    }
    if (parsed.is_object() && parsed.contains("schoolYearData") && parsed["schoolYearData"].is_object() &&
        parsed["schoolYearData"].size() > MAX_ARCHIVED_YEARS) {
        return 0;
    }

    (void)taktwerk::assertSupportedBackupSchoolYear(parsed);
    (void)taktwerk::assertNoUnsafeReferencedDuplicateIds(parsed);

    // As loaded: laid over a default record, then repaired.
    Json once = taktwerk::normalizeLoadedState(parsed, TODAY);
    requireInvariants(once);
    Json twice = once;
    taktwerk::normalizeState(twice, TODAY);
    require(twice == once);

    // Repaired as it is, without the default record underneath.
    taktwerk::normalizeState(parsed, TODAY);
    requireInvariants(parsed);
    (void)parsed.dump(-1, ' ', false, Json::error_handler_t::replace);
    return 0;
}
