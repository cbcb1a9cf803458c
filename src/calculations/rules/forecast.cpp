#include "calculations/rules/forecast.h"

#include "calculations/numbers.h"
#include "calculations/overview.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/suggestions.h"

#include <string>

namespace taktwerk {

namespace {

double lastRunningBalance(const Json& overview) {
    return overview.is_array() && !overview.empty()
               ? finiteNumber(memberOf(overview.back(), "cumulativeSaldo"))
               : 0.0;
}

// The entries of `planned` after today joined to the entries of `recorded` up to
// today, month by month, each list in date order.
Json entriesUpToAndAfter(const Json& recorded, const Json& planned, std::string_view today) {
    Json entries = Json::object();
    auto take = [&](const Json& source, bool future) {
        if (!source.is_object()) {
            return;
        }
        for (const auto& [monthKey, list] : source.items()) {
            if (!list.is_array()) {
                continue;
            }
            Json& target = entries[monthKey];
            if (!target.is_array()) {
                target = Json::array();
            }
            for (const Json& entry : list) {
                if ((textMember(entry, "date") > today) == future) {
                    target.push_back(entry);
                }
            }
        }
    };
    take(recorded, false);
    take(planned, true);
    return entries;
}

} // namespace

Json plannedSchoolYearState(const Json& state, std::string_view today) {
    // Ids of the planned entries are never seen: a counter keeps the run pure.
    int planned = 0;
    SuggestedEntries suggested = generateSuggestedEntries(
        state, SuggestionOptions{}, [&planned] { return "forecast-" + std::to_string(++planned); });
    Json worked = std::move(suggested.state);
    worked["entries"] = entriesUpToAndAfter(memberOf(state, "entries"), memberOf(worked, "entries"), today);
    return worked;
}

double plannedSchoolYearBalance(const Json& state, std::string_view today) {
    return lastRunningBalance(computeOverview(plannedSchoolYearState(state, today), today));
}

SchoolYearForecast forecastSchoolYear(const Json& state, std::string_view today) {
    SchoolYearForecast forecast;
    forecast.lastRunningBalance = lastRunningBalance(computeOverview(state, today));
    forecast.plannedBalance = plannedSchoolYearBalance(state, today);
    return forecast;
}

} // namespace taktwerk
