/*
 * Writes the profile object of the state record: names as text, numbers with their bounds, and the
 * working weekdays with their count. Each setter leaves a state that is not an object untouched
 * and returns an empty edit. Otherwise it reaches the profile through profileOf, which creates the
 * profile or replaces a value that is not an object.
 */
#include "app/settings/profileEditing.h"

#include "app/settings/weekdayBoxes.h"
#include "calculations/recordAccess.h"
#include "state/valueReaders.h"

#include <algorithm>

namespace taktwerk {

namespace {

// This adds "profile" when it is missing and replaces any non-object value with {}. Callers check
// state.is_object() first.
Json& profileOf(Json& state) {
    Json& profile = state["profile"];
    if (!profile.is_object()) {
        profile = Json::object();
    }
    return profile;
}

} // namespace

std::string_view profileMemberName(ProfileTextField field) {
    return field == ProfileTextField::FirstName ? "firstName" : "lastName";
}

std::string_view profileMemberName(ProfileNumberField field) {
    switch (field) {
    case ProfileNumberField::ContractHours:
        return "contractHours";
    case ProfileNumberField::VacationDays:
        return "vacationDays";
    case ProfileNumberField::OpeningBalance:
        // OpeningBalance falls through to the final return, which also covers any value outside
        // the enum.
        break;
    }
    return "openingBalance";
}

SettingsEdit setProfileText(Json& state, ProfileTextField field, const std::string& text) {
    if (!state.is_object()) {
        return {};
    }
    profileOf(state)[std::string(profileMemberName(field))] = text;
    SettingsEdit edit;
    edit.changed = true;
    return edit;
}

SettingsEdit setProfileNumber(Json& state, ProfileNumberField field, const std::string& typed) {
    if (!state.is_object()) {
        return {};
    }
    // A number field reports "" while it is empty or holds an incomplete number.
    std::optional<double> number = trimText(typed).empty() ? 0.0 : readNumber(Json(typed));
    Json& member = profileOf(state)[std::string(profileMemberName(field))];
    SettingsEdit edit;
    edit.changed = true;
    // The opening balance has no lower bound: "-12.5" stores -12.5, and unreadable text stores 0.
    if (field == ProfileNumberField::OpeningBalance) {
        member = numberJson(number.value_or(0.0)); // negative balances are allowed
    } else if (!number) {
        // Unreadable text stores "" instead of a number and leaves the field as typed.
        member = "";
    } else {
        member = numberJson(std::max(0.0, *number));
        // "-5" stores 0, and the field is told to show "0".
        if (*number < 0) {
            edit.shownValue = "0";
        }
    }
    return edit;
}

Result<SettingsEdit> setProfileWorkWeekday(Json& state, int weekday, bool ticked) {
    // The weekday is checked before the state. A valid weekday with a non-object state succeeds
    // with an empty edit.
    if (!isWeekdayBoxNumber(weekday)) {
        return Failure{std::string(UNKNOWN_WEEKDAY_MESSAGE)};
    }
    if (!state.is_object()) {
        return SettingsEdit{};
    }
    Json& profile = profileOf(state);
    const Json& stored = memberOf(profile, "workWeekdays");
    std::vector<int> days = toggledWeekdays(stored, weekday, ticked);
    SettingsEdit edit;
    if (days.empty()) {
        // Unticking the last day: the box shows the stored state again (ticked).
        edit.status = LAST_WORK_WEEKDAY_MESSAGE;
        edit.shownChecked = hasWeekday(stored, weekday);
        return edit;
    }
    profile["workWeekdays"] = days;
    // workDays tracks the list's length: [1, 2, 3] gives 3.
    profile["workDays"] = static_cast<int>(days.size());
    edit.changed = true;
    // Unlike a contract period's weekday, this edit renders the view again.
    edit.rerender = true;
    return edit;
}

} // namespace taktwerk
