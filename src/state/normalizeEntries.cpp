#include "state/normalizeEntries.h"

#include "calculations/schoolYearMonths.h"
#include "state/valueReaders.h"

#include <unordered_set>

namespace taktwerk {

namespace {

void normalizeTimePair(Json& entry) {
    const std::string from = valueAsText(entry["from"]);
    const std::string to = valueAsText(entry["to"]);
    if (from.empty() && to.empty()) {
        entry["from"] = "";
        entry["to"] = "";
        entry["pauseMinutes"] = "";
        return;
    }
    if (!isCompleteValidTimeRange(Json(from), Json(to))) {
        entry["from"] = "";
        entry["to"] = "";
        entry["pauseMinutes"] = "";
        entry.erase("scheduleHours");
        entry.erase("scheduleDerived");
        return;
    }
    entry["from"] = from;
    entry["to"] = to;
    entry["pauseMinutes"] = numberJson(normalizeFiniteNumber(entry["pauseMinutes"], 0.0, 0.0));
}

} // namespace

void normalizePersistedEntries(Json& entries) {
    if (!entries.is_object()) {
        entries = Json::object();
        return;
    }
    std::unordered_set<std::string> seen;
    for (auto& [monthKey, list] : entries.items()) {
        if (!list.is_array()) {
            continue;
        }
        for (Json& entry : list) {
            if (!entry.is_object()) {
                continue;
            }
            normalizeTimePair(entry);
            entry["id"] = uniqueStableId(entry["id"], seen);
        }
    }
}

void normalizeStateEntries(Json& state) {
    Json regrouped = normalizeEntriesForSchoolYear(state);
    normalizePersistedEntries(regrouped);
    state["entries"] = std::move(regrouped);
}

void normalizeMonthSettings(Json& state) {
    Json& settings = state["monthSettings"];
    if (!settings.is_object()) {
        settings = Json::object();
    }
    for (auto& [monthKey, month] : settings.items()) {
        if (!month.is_object()) {
            month = Json::object();
        }
        month["paidPlusHours"] = numberJson(normalizeFiniteNumber(month["paidPlusHours"], 0.0, 0.0));
    }
}

} // namespace taktwerk
