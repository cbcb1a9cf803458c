/*
 * Edits the state record's schedulePeriods in place and reports each edit as a ScheduleEdit or a
 * PeriodRemoval. Each function finds its period by id through schedulePeriodIndex, then checks or
 * normalizes the input before touching the record. The field, lead/lag and slot edits run inside
 * editTimetable: it copies the periods, applies the change, runs the repair and compares, so
 * `changed` is true only when the repaired timetable differs. Adding and removing a period call
 * the repair directly. The certificate end time and certificate days sit outside the timetable and
 * are written straight into the state.
 */
#include "app/schedule/scheduleEditing.h"

#include "app/periods/periodDateNotice.h"
#include "app/schedule/scheduleFigures.h"
#include "calculations/accountingWindow.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/certificateDays.h"
#include "calculations/timeOfDay.h"
#include "state/normalizeSchedule.h"
#include "state/stateDefaults.h"
#include "state/valueReaders.h"

namespace taktwerk {

namespace {

// operator[] creates the member when it is absent, and any non-array value is replaced by an empty
// array, so callers can always index the result.
Json& periodsOf(Json& state) {
    Json& periods = state["schedulePeriods"];
    if (!periods.is_array()) {
        periods = Json::array();
    }
    return periods;
}

// The position of the child with this id, else the period's first child; nothing
// when the period has no children.
std::optional<std::size_t> childPosition(const Json& period, std::string_view childId) {
    const Json& children = listMember(period, "children");
    if (children.empty()) {
        return std::nullopt;
    }
    for (std::size_t index = 0; index < children.size(); ++index) {
        if (textMember(children[index], "id") == childId) {
            return index;
        }
    }
    // An unknown child id falls back to the first child, so the edit lands on position 0 instead
    // of being dropped.
    return 0;
}

// Returns a pointer into the record. It is used at once inside the edit lambdas, before anything
// else changes the children array.
Json* childOf(Json& period, std::string_view childId) {
    auto position = childPosition(period, childId);
    return position ? &period["children"][*position] : nullptr;
}

// The repairs that follow every edit: each period repaired, one child per pupil
// bound to its student, the period's weeks copied from its first child. Empty
// periods stay: a period just added has no times yet.
void repairAfterEdit(Json& state) {
    syncScheduleChildrenWithStudents(state);
}

// Runs `edit` on the record and repairs the timetable; `changed` says whether the
// timetable differs afterwards.
template <typename Edit> bool editTimetable(Json& state, Edit edit) {
    // A copy, not a reference, so the comparison below sees the old timetable. Storing a label
    // equal to the current one therefore gives changed == false.
    Json before = memberOf(state, "schedulePeriods");
    edit();
    repairAfterEdit(state);
    return state["schedulePeriods"] != before;
}

// An empty value passes, because an empty from/to pair is how a weekday is removed.
bool isEmptyOrTime(const std::string& value) {
    return value.empty() || timeToMinutes(value).has_value();
}

} // namespace

std::optional<std::size_t> schedulePeriodIndex(const Json& state, std::string_view periodId) {
    const Json& periods = listMember(state, "schedulePeriods");
    for (std::size_t index = 0; index < periods.size(); ++index) {
        if (textMember(periods[index], "id") == periodId) {
            return index;
        }
    }
    return std::nullopt;
}

ScheduleEdit changeSchedulePeriodField(Json& state, std::string_view periodId, SchedulePeriodField field,
                                       const std::string& value) {
    auto index = schedulePeriodIndex(state, periodId);
    if (!index) {
        return {};
    }
    // The label is kept verbatim. A date is stored in its normalized form, and an empty result for
    // validFrom triggers the warning further down.
    std::string stored = field == SchedulePeriodField::Label ? value : normalizeIsoDate(Json(value));
    ScheduleEdit edit;
    edit.changed = editTimetable(state, [&] {
        Json& period = periodsOf(state)[*index];
        switch (field) {
        case SchedulePeriodField::Label:
            period["label"] = stored;
            break;
        case SchedulePeriodField::ValidFrom:
            period["validFrom"] = stored;
            break;
        case SchedulePeriodField::ValidTo:
            period["validTo"] = stored;
            break;
        }
    });
    // An emptied validFrom takes priority over the date notice. A label edit never sets a message.
    if (field == SchedulePeriodField::ValidFrom && stored.empty()) {
        edit.message = VALID_FROM_EMPTIED_MESSAGE;
    } else if (field != SchedulePeriodField::Label) {
        // The notice is computed on the list after the edit and the repair, so it reflects the
        // stored dates.
        edit.message = periodDateNotice(periodsOf(state), *index);
    }
    return edit;
}

ScheduleEdit changeScheduleLeadLag(Json& state, std::string_view periodId, std::string_view childId,
                                   ScheduleLeadLag which, const std::string& value) {
    auto index = schedulePeriodIndex(state, periodId);
    if (!index) {
        return {};
    }
    int minutes = normalizeScheduleLeadLagMinutes(Json(value)); // [0, 15]
    ScheduleEdit edit;
    edit.changed = editTimetable(state, [&] {
        Json* child = childOf(periodsOf(state)[*index], childId);
        if (child != nullptr) {
            (*child)[which == ScheduleLeadLag::Lead ? "preLeadMinutes" : "postLeadMinutes"] = minutes;
        }
    });
    // refreshPeriod is set even when nothing changed, so the view redraws the period's live
    // figures.
    edit.refreshPeriod = index;
    edit.child = childPosition(periodsOf(state)[*index], childId);
    // Example: typing "20" stores 15, and because "15" differs from "20", the field is rewritten
    // to "15".
    if (std::to_string(minutes) != value) {
        edit.correctedValue = std::to_string(minutes);
    }
    return edit;
}

Result<ScheduleEdit> changeScheduleSlot(Json& state, std::string_view periodId, std::string_view childId,
                                        std::string_view week, std::string_view day, const std::string& from,
                                        const std::string& to) {
    // Malformed week, day or time text is refused before the period lookup. An unknown period, by
    // contrast, gets an empty edit rather than a failure.
    if (!isScheduleWeek(week)) {
        return Failure{"Unbekannte Woche im Stundenplan."};
    }
    if (!isScheduleWeekday(day)) {
        return Failure{"Unbekannter Wochentag im Stundenplan."};
    }
    if (!isEmptyOrTime(from) || !isEmptyOrTime(to)) {
        return Failure{"Stundenplanzeit nicht gespeichert: Uhrzeiten werden als HH:MM erwartet."};
    }
    auto index = schedulePeriodIndex(state, periodId);
    if (!index) {
        return ScheduleEdit{};
    }
    ScheduleEdit edit;
    edit.refreshPeriod = index;
    // Exactly one time filled, e.g. from "08:00" with to "", stores nothing. It only reports the
    // message and asks for the period to be redrawn.
    if (from.empty() != to.empty()) {
        edit.message = SLOT_INCOMPLETE_MESSAGE;
        return edit;
    }
    // Both times passed isEmptyOrTime and are non-empty here, so both parse. Example: from
    // "12:00", to "08:00" gives 480 <= 720, so the pair is refused; equal times are refused too.
    if (!from.empty() && *timeToMinutes(to) <= *timeToMinutes(from)) {
        edit.message = SLOT_REVERSED_MESSAGE;
        return edit;
    }
    edit.changed = editTimetable(state, [&] {
        Json* child = childOf(periodsOf(state)[*index], childId);
        if (child == nullptr) {
            return;
        }
        // operator[] creates the week object on the child when it is missing.
        Json& weekTemplate = (*child)[std::string(week)];
        if (!weekTemplate.is_object()) {
            weekTemplate = Json::object();
        }
        if (from.empty()) {
            // With the day removed, effectiveScheduleSlot falls back to the other week's slot for
            // this weekday.
            weekTemplate.erase(std::string(day));
            return;
        }
        Json slot = Json::object();
        slot["from"] = from;
        slot["to"] = to;
        // The pause already stored for this day is read before the slot is replaced, so a new pair
        // keeps the day's pauseMinutes.
        slot["pauseMinutes"] = numberJson(
            normalizeFiniteNumber(memberOf(memberOf(weekTemplate, day), "pauseMinutes"), 0.0, 0.0));
        weekTemplate[std::string(day)] = std::move(slot);
    });
    if (from.empty()) {
        edit.message = SLOT_REMOVED_MESSAGE;
    }
    return edit;
}

ScheduleEdit addSchedulePeriod(Json& state, const IdGenerator& newId) {
    std::string accountingEnd = schoolYearAccountingEnd(state);
    // Example: a school year starting in 2026 gives the fallback "2026-08-01".
    std::string fallbackStart = std::to_string(schoolYearStartOf(state)) + "-08-01";
    std::string start =
        nextDateAfterPeriods(listMember(state, "schedulePeriods"), fallbackStart, accountingEnd);

    Json period = Json::object();
    period["id"] = newId();
    // Counts the periods before the insertion: with two existing periods the new one is
    // "Stundenplan 3".
    period["label"] = "Stundenplan " + std::to_string(listMember(state, "schedulePeriods").size() + 1);
    period["validFrom"] = start;
    // An empty start leaves validTo empty as well, so the user sets both dates.
    period["validTo"] = start.empty() ? "" : accountingEnd;
    period["evenWeek"] = Json::object();
    period["oddWeek"] = Json::object();
    Json children = Json::array();
    std::size_t position = 0;
    // Positions count from 1. A pupil without a name gets positionLabel(position), and the child
    // is bound to the pupil's id as text.
    for (const Json& student : listMember(memberOf(state, "profile"), "students")) {
        ++position;
        std::string_view name = textMember(student, "name");
        Json child = blankScheduleChild(name.empty() ? positionLabel(position) : std::string(name));
        child["studentId"] = valueAsText(memberOf(student, "id"));
        children.push_back(std::move(child));
    }
    period["children"] = std::move(children);

    Json& periods = periodsOf(state);
    // Inserted at the front, so the new period has index 0 and every older period shifts by one.
    periods.insert(periods.begin(), std::move(period));
    repairAfterEdit(state);

    ScheduleEdit edit;
    edit.changed = true;
    // Warns only when the start stayed empty and other periods exist. The first period of an empty
    // timetable gets no message.
    if (start.empty() && periodsOf(state).size() > 1) {
        edit.message = UNSETTLED_PERIOD_MESSAGE;
    }
    return edit;
}

Result<PeriodRemoval> removeSchedulePeriod(Json& state, std::string_view periodId, bool confirmed) {
    auto index = schedulePeriodIndex(state, periodId);
    if (!index) {
        return Failure{"Dieser Stundenplanzeitraum ist nicht mehr vorhanden."};
    }
    Json& periods = periodsOf(state);
    if (periods.size() <= 1) {
        return Failure{"Der einzige Stundenplanzeitraum kann nicht entfernt werden."};
    }
    // An unconfirmed call changes nothing. An empty label yields "diesen Stundenplan wirklich
    // entfernen?".
    if (!confirmed) {
        std::string_view label = textMember(periods[*index], "label");
        return PeriodRemoval{
            (label.empty() ? "diesen Stundenplan" : std::string(label)) + " wirklich entfernen?", false};
    }
    periods.erase(periods.begin() + static_cast<std::ptrdiff_t>(*index));
    repairAfterEdit(state);
    return PeriodRemoval{"", true};
}

std::string changeCertificateEndTime(Json& state, std::string_view value) {
    std::string stored = normalizeTimeOrDefault(Json(std::string(value)), DEFAULT_CERTIFICATE_TIME);
    state["certificateEndTime"] = stored;
    // The certificate days depend on the end time, so they are recomputed right after storing it.
    refreshCertificateDays(state);
    return stored;
}

void refreshCertificateDays(Json& state) {
    // The whole certificateDays member is replaced, not merged.
    state["certificateDays"] = computeCertificateDays(state);
}

} // namespace taktwerk
