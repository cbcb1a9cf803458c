#include "calculations/rules/forecast.h"

#include "calculations/overview.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/suggestions.h"

#include <string>

namespace taktwerk {

namespace {

// The entries of `planned` after today joined to the entries of `recorded` up to
// today, month by month, each list in date order. The planned entries are moved,
// the recorded ones copied.
Json entriesUpToAndAfter(const Json& recorded, Json planned, std::string_view today) {
    Json entries = Json::object();
    auto listOf = [&entries](const std::string& monthKey) -> Json& {
        Json& target = entries[monthKey];
        if (!target.is_array()) {
            target = Json::array();
        }
        return target;
    };
    if (recorded.is_object()) {
        for (const auto& [monthKey, list] : recorded.items()) {
            if (!list.is_array()) {
                continue;
            }
            Json& target = listOf(monthKey);
            for (const Json& entry : list) {
                if (textMember(entry, "date") <= today) {
                    target.push_back(entry);
                }
            }
        }
    }
    if (planned.is_object()) {
        for (auto& [monthKey, list] : planned.items()) {
            if (!list.is_array()) {
                continue;
            }
            Json& target = listOf(monthKey);
            for (Json& entry : list) {
                if (textMember(entry, "date") > today) {
                    target.push_back(std::move(entry));
                }
            }
        }
    }
    return entries;
}

} // namespace

Json plannedSchoolYearState(const Json& state, std::string_view today) {
    // Ids of the planned entries are never seen: a counter keeps the run pure.
    int planned = 0;
    SuggestedEntries suggested = generateSuggestedEntries(
        state, SuggestionOptions{}, [&planned] { return "forecast-" + std::to_string(++planned); });
    Json worked = std::move(suggested.state);
    Json plannedEntries = std::move(worked["entries"]);
    worked["entries"] = entriesUpToAndAfter(memberOf(state, "entries"), std::move(plannedEntries), today);
    return worked;
}

double plannedSchoolYearBalance(const Json& state, std::string_view today) {
    // Only the balance is read: the months' warnings and day records are not built.
    const Json planned = plannedSchoolYearState(state, today);
    AccountingContext context(planned);
    return computeLastRunningBalance(context);
}

SchoolYearForecast forecastSchoolYear(const Json& state, std::string_view today) {
    SchoolYearForecast forecast;
    AccountingContext context(state);
    forecast.lastRunningBalance = computeLastRunningBalance(context);
    forecast.plannedBalance = plannedSchoolYearBalance(state, today);
    return forecast;
}

} // namespace taktwerk
