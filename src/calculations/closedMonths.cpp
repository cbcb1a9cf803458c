/*
 * Closes and reopens accounting months by writing into state.monthSettings[key]. A close stores a
 * snapshot made of the live month result, the closed flag, the cumulative saldo, and header and
 * calendar copies. ensureClosedMonthSnapshots rebuilds closed months whose snapshot is incomplete
 * and adds missing parts. It then fills missing cumulative saldos from an overview computed after
 * those rebuilds. Each AccountingContext lives in its own block and is gone before the state is
 * written. The two key lists tell which earlier months are still open and which later months are
 * closed.
 */
#include "calculations/closedMonths.h"

#include "calculations/accountingContext.h"
#include "calculations/accountingWindow.h"
#include "calculations/catalogues.h"
#include "calculations/month.h"
#include "calculations/numbers.h"
#include "calculations/overview.h"
#include "calculations/recordAccess.h"
#include "calculations/textTrim.h"

namespace taktwerk {

namespace {

// Only a JSON boolean true counts as closed; a string "true" or the number 1 leaves the month
// open.
bool isClosed(const Json& settings) {
    const Json& closed = memberOf(settings, "closed");
    return closed.is_boolean() && closed.get<bool>();
}

// Returns the first overview row with a matching key, or null when none matches.
const Json* overviewRow(const Json& overview, std::string_view monthKey) {
    for (const Json& row : overview) {
        if (textMember(row, "key") == monthKey) {
            return &row;
        }
    }
    return nullptr;
}

// A non-object monthSettings, or a non-object month entry, is replaced by an empty object, losing
// its old value, so callers can always write members.
Json& monthSettingsOf(Json& state, std::string_view monthKey) {
    Json& all = state["monthSettings"];
    if (!all.is_object()) {
        all = Json::object();
    }
    Json& settings = all[std::string(monthKey)];
    if (!settings.is_object()) {
        settings = Json::object();
    }
    return settings;
}

} // namespace

Json closedMonthHeaderSnapshot(const Json& state) {
    const Json& profile = memberOf(state, "profile");
    std::string studentNames;
    // Names are trimmed, blanks are skipped and the rest are joined with ", ". Example: " Ana ",
    // "", "Ben" gives "Ana, Ben". If no name remains, profile.studentName is used instead.
    for (const Json& student : listMember(profile, "students")) {
        std::string_view name = trimWhiteSpace(textMember(student, "name"));
        if (name.empty()) {
            continue;
        }
        if (!studentNames.empty()) {
            studentNames += ", ";
        }
        studentNames += name;
    }
    if (studentNames.empty()) {
        studentNames = textMember(profile, "studentName");
    }
    Json header = Json::object();
    header["firstName"] = textMember(profile, "firstName");
    header["lastName"] = textMember(profile, "lastName");
    header["personnelNumber"] = textMember(profile, "personnelNumber");
    header["studentNames"] = studentNames;
    return header;
}

Json closedMonthCalendarSnapshot(const Json& state) {
    Json calendar = Json::object();
    calendar["vacations"] = listMember(state, "vacations");
    calendar["holidays"] = listMember(state, "holidays");
    return calendar;
}

void ensureClosedMonthSnapshots(Json& state, std::string_view today) {
    if (!state.is_object()) {
        return;
    }
    if (!memberOf(state, "monthSettings").is_object()) {
        state["monthSettings"] = Json::object();
    }
    Json& allSettings = state["monthSettings"];
    for (const MonthRow& row : MONTH_SEQUENCE) {
        // Only months whose settings are an object and marked closed are processed here.
        auto found = allSettings.find(row.key);
        if (found == allSettings.end() || !found->is_object() || !isClosed(*found)) {
            continue;
        }
        // An incomplete snapshot is replaced by the month as computed from the current data and
        // today's date.
        if (!closedSnapshotIsComplete(memberOf(*found, "closedSnapshot"))) {
            // Not relied on: rebuilt from the current data.
            Json snapshot;
            {
                AccountingContext context(state);
                snapshot = computeLiveMonth(context, row.key, today);
            }
            snapshot["closed"] = true;
            (*found)["closedSnapshot"] = std::move(snapshot);
        }
        Json& snapshot = (*found)["closedSnapshot"];
        // Header and calendar copies are added only when missing, so values stored at closing are
        // kept.
        if (!snapshot.contains("headerSnapshot")) {
            snapshot["headerSnapshot"] = closedMonthHeaderSnapshot(state);
        }
        if (!snapshot.contains("calendarSnapshot")) {
            snapshot["calendarSnapshot"] = closedMonthCalendarSnapshot(state);
        }
    }

    // The overview is computed only after the first loop has written every rebuilt snapshot.
    const Json overview = computeOverview(state, today);
    for (const MonthRow& row : MONTH_SEQUENCE) {
        auto found = allSettings.find(row.key);
        if (found == allSettings.end() || !found->is_object()) {
            continue;
        }
        auto snapshot = found->find("closedSnapshot");
        // Any month holding an object snapshot without cumulativeSaldo is filled, whether or not
        // it is marked closed.
        if (snapshot == found->end() || !snapshot->is_object() || snapshot->contains("cumulativeSaldo")) {
            continue;
        }
        // A month absent from the overview keeps its snapshot without cumulativeSaldo.
        if (const Json* overviewEntry = overviewRow(overview, row.key)) {
            (*snapshot)["cumulativeSaldo"] = memberOf(*overviewEntry, "cumulativeSaldo");
        }
    }
}

void closeMonth(Json& state, std::string_view monthKey, std::string_view today,
                std::string_view nowTimestamp) {
    // Nothing changes for a non-object state or an unknown month key.
    if (!state.is_object() || monthIndex(monthKey) < 0) {
        return;
    }
    Json snapshot;
    {
        AccountingContext context(state);
        snapshot = computeLiveMonth(context, monthKey, today);
        const Json overview = computeOverview(context, today);
        const Json* row = overviewRow(overview, monthKey);
        snapshot["closed"] = true;
        // Falls back to the month's own saldo when the overview has no row for the key.
        snapshot["cumulativeSaldo"] =
            row ? memberOf(*row, "cumulativeSaldo") : memberOf(snapshot, "monthSaldo");
        snapshot["headerSnapshot"] = closedMonthHeaderSnapshot(state);
        snapshot["calendarSnapshot"] = closedMonthCalendarSnapshot(state);
    }
    // Settings are written only after the context block has ended.
    Json& settings = monthSettingsOf(state, monthKey);
    settings["closedSnapshot"] = std::move(snapshot);
    settings["closed"] = true;
    settings["closedAt"] = std::string(nowTimestamp);
}

// Clears the flag, the timestamp and the snapshot; the month's other settings stay.
void reopenMonth(Json& state, std::string_view monthKey) {
    if (!state.is_object() || monthIndex(monthKey) < 0) {
        return;
    }
    Json& settings = monthSettingsOf(state, monthKey);
    settings["closed"] = false;
    settings["closedAt"] = "";
    settings.erase("closedSnapshot");
}

std::vector<std::string> earlierOpenMonthKeys(const Json& state, std::string_view monthKey) {
    std::vector<std::string> keys;
    const int index = monthIndex(monthKey);
    // "august" (index 0) and unknown keys have no earlier months.
    if (index <= 0) {
        return keys;
    }
    const std::optional<std::string> firstStart = firstContractStartDate(state);
    const Json& allSettings = memberOf(state, "monthSettings");
    for (int i = 0; i < index; ++i) {
        const std::string key(MONTH_SEQUENCE[static_cast<std::size_t>(i)].key);
        // Months that end before the employment begins never need closing.
        if (firstStart && monthEndDate(state, key) < *firstStart) {
            continue;
        }
        // A month without settings counts as open.
        if (!isClosed(memberOf(allSettings, key))) {
            keys.push_back(key);
        }
    }
    return keys;
}

std::vector<std::string> laterClosedMonthKeys(const Json& state, std::string_view monthKey) {
    std::vector<std::string> keys;
    const int index = monthIndex(monthKey);
    if (index < 0) {
        return keys;
    }
    const Json& allSettings = memberOf(state, "monthSettings");
    // Only months strictly after the given one are listed, so "august2" yields none.
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < MONTH_SEQUENCE.size(); ++i) {
        const std::string key(MONTH_SEQUENCE[i].key);
        if (isClosed(memberOf(allSettings, key))) {
            keys.push_back(key);
        }
    }
    return keys;
}

} // namespace taktwerk
