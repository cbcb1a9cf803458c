/*
 * Edits the contractPeriods array of the state record in place and reports what the view must do
 * through a SettingsEdit (changed, rerender, status, shownValue, shownChecked, confirmQuestion).
 * It finds a period by its id and then writes one field, toggles its weekdays, or removes it, or
 * it appends a new period. Lookups yield nullptr or nullopt when the state is not an object, the
 * array is missing or no id matches. Callers turn that into an empty edit or a Failure. One table
 * maps field enums to names both ways, and for the date fields that name is also the stored
 * member.
 */
#include "app/settings/contractPeriodEditing.h"

#include "app/periods/periodDateNotice.h"
#include "app/settings/weekdayBoxes.h"
#include "calculations/accountingWindow.h"
#include "calculations/contracts.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "state/valueReaders.h"

#include <algorithm>
#include <array>

namespace taktwerk {

namespace {

struct FieldName {
    ContractPeriodField field;
    std::string_view name;
};

// Both lookups scan this table, so a new field needs an entry here and a case in
// updateContractPeriod's switch.
constexpr std::array<FieldName, 4> FIELD_NAMES{{
    {ContractPeriodField::Label, "label"},
    {ContractPeriodField::ValidFrom, "validFrom"},
    {ContractPeriodField::ValidTo, "validTo"},
    {ContractPeriodField::HoursPerWeek, "hoursPerWeek"},
}};

// The list of contract periods; nullptr when the record has none.
Json* contractPeriods(Json& state) {
    // Only reads: a missing or non-array member is not created here.
    if (!state.is_object()) {
        return nullptr;
    }
    auto periods = state.find("contractPeriods");
    return periods != state.end() && periods->is_array() ? &*periods : nullptr;
}

std::optional<std::size_t> periodPosition(const Json& periods, std::string_view periodId) {
    for (std::size_t index = 0; index < periods.size(); ++index) {
        // An empty id matches nothing, not even a period stored with an empty id. Non-object
        // entries are skipped, and with duplicate ids the first one wins.
        if (!periodId.empty() && periods[index].is_object() &&
            valueAsText(memberOf(periods[index], "id")) == periodId) {
            return index;
        }
    }
    return std::nullopt;
}

Json* findPeriod(Json& state, std::string_view periodId) {
    Json* periods = contractPeriods(state);
    auto position = periods != nullptr ? periodPosition(*periods, periodId) : std::nullopt;
    // The pointer points into the array, and a later push_back or erase on it can invalidate it.
    return position ? &(*periods)[*position] : nullptr;
}

} // namespace

std::optional<ContractPeriodField> contractPeriodFieldNamed(std::string_view name) {
    for (const FieldName& entry : FIELD_NAMES) {
        if (entry.name == name) {
            return entry.field;
        }
    }
    // An unknown name yields nullopt, which leaves the caller to reject the field.
    return std::nullopt;
}

std::string_view contractPeriodFieldName(ContractPeriodField field) {
    for (const FieldName& entry : FIELD_NAMES) {
        if (entry.field == field) {
            return entry.name;
        }
    }
    // A value outside the table yields an empty name.
    return {};
}

SettingsEdit updateContractPeriod(Json& state, std::string_view periodId, ContractPeriodField field,
                                  const std::string& typed) {
    Json* period = findPeriod(state, periodId);
    if (period == nullptr) {
        // An unknown period gives a default edit with changed false, so nothing is saved.
        return {};
    }
    SettingsEdit edit;
    edit.changed = true;
    switch (field) {
    case ContractPeriodField::Label:
        (*period)["label"] = typed;
        break;
    case ContractPeriodField::ValidFrom:
    case ContractPeriodField::ValidTo: {
        std::string member(contractPeriodFieldName(field));
        // This is read before the overwrite, so the warning fires only when a set start is
        // cleared: "2026-08-01" to "" warns, but "" to "" does not.
        bool hadDate = !textMember(*period, member).empty();
        // Text that is not a valid date is stored as "".
        std::string date = normalizeIsoDate(Json(typed));
        (*period)[member] = date;
        if (field == ContractPeriodField::ValidFrom && hadDate && date.empty()) {
            edit.status = MISSING_CONTRACT_START_MESSAGE;
        } else {
            // The period was found above, so its position exists. It is looked up again because
            // findPeriod returns only a pointer.
            edit.status =
                periodDateNotice(*contractPeriods(state), *periodPosition(*contractPeriods(state), periodId));
        }
        break;
    }
    case ContractPeriodField::HoursPerWeek: {
        // A number field reports "" while it is empty or holds an incomplete number.
        std::optional<double> hours = trimText(typed).empty() ? 0.0 : readNumber(Json(typed));
        (*period)["hoursPerWeek"] = numberJson(hours && *hours >= 0 ? *hours : 0.0);
        if (hours && *hours < 0) {
            edit.shownValue = "0";
        }
        break;
    }
    }
    return edit;
}

Result<SettingsEdit> updateContractWorkdays(Json& state, std::string_view periodId, int weekday,
                                            bool ticked) {
    // The weekday is checked before the period, so a bad weekday reports the weekday error even
    // for an unknown period.
    if (!isWeekdayBoxNumber(weekday)) {
        return Failure{std::string(UNKNOWN_WEEKDAY_MESSAGE)};
    }
    Json* period = findPeriod(state, periodId);
    if (period == nullptr) {
        return Failure{std::string(UNKNOWN_CONTRACT_PERIOD_MESSAGE)};
    }
    const Json& stored = memberOf(*period, "workWeekdays");
    std::vector<int> days = toggledWeekdays(stored, weekday, ticked);
    SettingsEdit edit;
    // An empty result means the last ticked day was unticked. The state stays as it was, changed
    // stays false, and the box gets back its stored state.
    if (days.empty()) {
        edit.status = LAST_CONTRACT_WEEKDAY_MESSAGE;
        edit.shownChecked = hasWeekday(stored, weekday);
        return edit;
    }
    (*period)["workWeekdays"] = days;
    edit.changed = true;
    return edit;
}

Result<SettingsEdit> deleteContractPeriod(Json& state, std::string_view periodId, bool confirmed) {
    Json* periods = contractPeriods(state);
    // This repeats findPeriod's lookup but keeps the index that erase needs.
    auto position = periods != nullptr ? periodPosition(*periods, periodId) : std::nullopt;
    if (!position) {
        return Failure{std::string(UNKNOWN_CONTRACT_PERIOD_MESSAGE)};
    }
    SettingsEdit edit;
    // Without confirmation only the question is returned and nothing is removed.
    if (!confirmed) {
        std::string label = valueAsText(memberOf((*periods)[*position], "label"));
        edit.confirmQuestion =
            (label.empty() ? std::string("Vertragszeitraum") : label) + " wirklich entfernen?";
        return edit;
    }
    // This removes by index. The list changes shape, so the view is rendered again.
    periods->erase(periods->begin() + static_cast<std::ptrdiff_t>(*position));
    edit.changed = true;
    edit.rerender = true;
    return edit;
}

std::string proposedContractStart(const Json& state) {
    // The latest end a new period may continue from: 31 August of the following year.
    std::string latestAllowed = std::to_string(schoolYearStartOf(state) + 1) + "-08-31";
    // The first school day serves as the start when there are no periods, and the result is ""
    // when no start can be proposed.
    return nextDateAfterPeriods(listMember(state, "contractPeriods"), firstSchoolDayForSchoolYear(state),
                                latestAllowed);
}

SettingsEdit addContractPeriod(Json& state, const IdGenerator& newId) {
    // A non-object state appends nothing and returns an empty edit.
    if (!state.is_object()) {
        return {};
    }
    std::string start = proposedContractStart(state);
    // Read before appending: the weekdays in force on the start (without one, those
    // in force without a date) and the standard hours.
    std::vector<int> weekdays = regularWorkweekDays(state, start);
    double hours = nonNegativeNumber(memberOf(memberOf(state, "profile"), "contractHours"));
    // A missing member is created here, and a non-array value is replaced by an empty array.
    Json& periods = state["contractPeriods"];
    if (!periods.is_array()) {
        periods = Json::array();
    }
    Json period = Json::object();
    period["id"] = newId();
    // The number counts the periods already present plus one: with two periods the new one is
    // "Vertrag 3".
    period["label"] = "Vertrag " + std::to_string(periods.size() + 1);
    period["validFrom"] = start;
    period["validTo"] = "";
    period["hoursPerWeek"] = numberJson(hours);
    period["workWeekdays"] = weekdays;
    periods.push_back(std::move(period));

    SettingsEdit edit;
    edit.changed = true;
    edit.rerender = true;
    // The message appears only when other periods exist. A sole first period without a start gets
    // no status.
    if (start.empty() && periods.size() > 1) {
        edit.status = CONTRACT_START_NEEDED_MESSAGE;
    }
    return edit;
}

} // namespace taktwerk
