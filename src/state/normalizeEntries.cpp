#include "state/normalizeEntries.h"

#include "calculations/catalogues.h"
#include "calculations/recordAccess.h"
#include "calculations/schoolYearMonths.h"
#include "state/valueReaders.h"

#include <string_view>
#include <unordered_set>

namespace taktwerk {

namespace {

void normalizeTimePair(Json& entry) {
    // Both members exist from here on (added in this order when missing).
    entry["from"];
    entry["to"];
    const Json& storedFrom = entry["from"];
    const Json& storedTo = entry["to"];
    if (storedFrom.is_string() && storedTo.is_string() && !storedFrom.get_ref<const std::string&>().empty() &&
        isCompleteValidTimeRange(storedFrom, storedTo)) {
        // A valid pair of texts stays as it is: only the pause is repaired.
        entry["pauseMinutes"] = numberJson(normalizeFiniteNumber(entry["pauseMinutes"], 0.0, 0.0));
        return;
    }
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

// True when normalizeEntriesForSchoolYear would return the map unchanged: its
// months are months of the school year in calendar order, each a non-empty list
// whose entries all fall into that month, sorted by date, with no school assistance
// on a class-trip date. Records the application saved itself are filed like this,
// and the check spares copying every entry into a new map.
bool entriesAreFiled(const Json& state, const Json& entries) {
    if (!entries.is_object()) {
        return false;
    }
    int previousIndex = -1;
    std::unordered_set<std::string_view> classTripDates;
    for (const auto& [monthKey, list] : entries.items()) {
        const int index = monthIndex(monthKey);
        if (index <= previousIndex || !list.is_array() || list.empty()) {
            return false;
        }
        previousIndex = index;
        classTripDates.clear();
        std::string_view previousDate;
        for (const Json& entry : list) {
            const std::string_view date = textMember(entry, "date");
            if (monthKeyForEntryDate(state, date) != monthKey || date < previousDate) {
                return false;
            }
            previousDate = date;
            if (isClassTripDayMarker(textMember(entry, "assignment"))) {
                classTripDates.insert(date);
            }
        }
        if (classTripDates.empty()) {
            continue;
        }
        for (const Json& entry : list) {
            if (textMember(entry, "assignment") == "Schulassistenz" &&
                classTripDates.count(textMember(entry, "date")) > 0) {
                return false;
            }
        }
    }
    return true;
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
            Json& id = entry["id"];
            std::string uniqueId = uniqueStableId(id, seen);
            if (!id.is_string() || id.get_ref<const std::string&>() != uniqueId) {
                id = std::move(uniqueId);
            }
        }
    }
}

void normalizeStateEntries(Json& state) {
    if (const auto found = state.find("entries"); found != state.end() && entriesAreFiled(state, *found)) {
        normalizePersistedEntries(*found);
        return;
    }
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
