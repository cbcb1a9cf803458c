// The actions of the timetable view: the certificate end time, adding and removing
// schedule periods, and every field of the editor (updateSchedule). Typing in the
// editor sends back only the live figures of the period, never the fields, so the
// focused field keeps its value and caret; adding or removing a period and a new
// certificate end time render the view whole.
#include "app/actions.h"
#include "app/controller.h"
#include "app/schedule/scheduleEditing.h"
#include "app/views/scheduleChild.h"
#include "calculations/recordAccess.h"
#include "state/uuid.h"

#include <algorithm>

namespace taktwerk {

namespace {

// The typed text is stored through changeCertificateEndTime, which returns what it actually kept;
// the whole view is rendered, and only when the kept text differs from the typed one is the field
// overwritten.
Status certificateEndTimeAction(Controller& controller, const ActionRequest& request) {
    auto value = request.textValue();
    if (!value) {
        return missingArgument("value");
    }
    std::string stored = changeCertificateEndTime(controller.state(), *value);
    controller.requestSave();
    controller.render();
    if (stored != *value) {
        // An emptied or unreadable time is back at the default at once, also while typing.
        controller.addEffect(setValueEffect("certificateEndTime", stored, true));
    }
    return {};
}

Status addSchedulePeriodAction(Controller& controller, const ActionRequest&) {
    // Each new period gets its id from the generator passed here, a fresh random UUID per call; a
    // non-empty message from the edit goes to the status line.
    ScheduleEdit edit = addSchedulePeriod(controller.state(), [] { return randomUuid(); });
    controller.requestSave();
    controller.render();
    if (!edit.message.empty()) {
        controller.setStatus(edit.message);
    }
    return {};
}

Status deleteSchedulePeriodAction(Controller& controller, const ActionRequest& request) {
    auto periodId = request.argument("periodId");
    if (!periodId) {
        return missingArgument("periodId");
    }
    // request.confirmed decides whether removeSchedulePeriod deletes at once or only reports the
    // question to ask.
    auto removal = removeSchedulePeriod(controller.state(), *periodId, request.confirmed);
    if (!removal) {
        return removal.failure();
    }
    // Not removed yet: the page is asked to confirm with a request that names this action and
    // period again, and nothing is saved or rendered this round.
    if (!removal->removed) {
        controller.addEffect(confirmEffect(removal->question, Json{{"action", "deleteSchedulePeriod"},
                                                                   {"args", {{"periodId", *periodId}}}}));
        return {};
    }
    controller.requestSave();
    controller.render();
    return {};
}

// Saves and shows what an edit of the editor did.
void finishScheduleEdit(Controller& controller, const ScheduleEdit& edit, std::string_view field) {
    // Only a real change is saved; a refresh sends the period's live figures instead of rendering
    // the view, so the focused field is not rebuilt.
    if (edit.changed) {
        controller.requestSave();
    }
    if (edit.refreshPeriod) {
        refreshScheduleDerivedUi(controller.state(), *edit.refreshPeriod, controller.answer());
        // A corrected value is written back only when both the period and the child are known,
        // into the element built from period, child and field.
        if (edit.correctedValue && edit.child) {
            controller.addEffect(setValueEffect(
                scheduleChildElementId(*edit.refreshPeriod, *edit.child, field), *edit.correctedValue, true));
        }
    }
    if (!edit.message.empty()) {
        controller.setStatus(edit.message);
    }
}

Result<ScheduleEdit> applyScheduleField(Controller& controller, const ActionRequest& request,
                                        const std::string& periodId, const std::string& field,
                                        const std::string& value) {
    Json& state = controller.state();
    // An absent childId becomes empty; the label and validity fields of the period do not use it.
    std::string childId = request.argument("childId").value_or("");
    if (field == "label" || field == "validFrom" || field == "validTo") {
        SchedulePeriodField which = field == "label"       ? SchedulePeriodField::Label
                                    : field == "validFrom" ? SchedulePeriodField::ValidFrom
                                                           : SchedulePeriodField::ValidTo;
        return changeSchedulePeriodField(state, periodId, which, value);
    }
    if (field == "preLeadMinutes" || field == "postLeadMinutes") {
        return changeScheduleLeadLag(state, periodId, childId,
                                     field == "preLeadMinutes" ? ScheduleLeadLag::Lead : ScheduleLeadLag::Lag,
                                     value);
    }
    // A slot always changes with both ends: the edited one from value, the other from
    // request.partner (empty when absent). For example, field "to", value "13:00", partner "08:00"
    // calls changeScheduleSlot with "08:00" and "13:00".
    if (field == "from" || field == "to") {
        auto week = request.argument("week");
        auto day = request.argument("day");
        if (!week || !day) {
            return missingArgument(!week ? "week" : "day");
        }
        std::string partner = request.partner.value_or("");
        bool from = field == "from";
        return changeScheduleSlot(state, periodId, childId, *week, *day, from ? value : partner,
                                  from ? partner : value);
    }
    // Any field name not matched above is refused.
    return Failure{"Unbekanntes Feld im Stundenplan."};
}

Status updateScheduleAction(Controller& controller, const ActionRequest& request) {
    auto periodId = request.argument("periodId");
    auto field = request.argument("field");
    auto value = request.textValue();
    // The failure names the first missing argument, checked in the order periodId, field, value.
    if (!periodId || !field || !value) {
        return missingArgument(!periodId ? "periodId" : !field ? "field" : "value");
    }
    auto edit = applyScheduleField(controller, request, *periodId, *field, *value);
    if (!edit) {
        return edit.failure();
    }
    // The field name is passed on so a corrected value lands in the element of that same field.
    finishScheduleEdit(controller, edit.value(), *field);
    return {};
}

// A pupil's block or week template opened or closed: remembered for later renders.
Status scheduleFoldAction(Controller& controller, const ActionRequest& request) {
    auto periodId = request.argument("periodId");
    auto childId = request.argument("childId");
    std::string week = request.argument("week").value_or("");
    // week is optional: empty stands for the pupil's whole block, and otherwise it must name one
    // of the two week templates.
    if (!periodId || !childId || !request.checked) {
        return missingArgument(!periodId ? "periodId" : !childId ? "childId" : "checked");
    }
    if (!week.empty() && week != "evenWeek" && week != "oddWeek") {
        return Failure{"Unbekannte Woche im Stundenplan."};
    }
    // Only blocks that exist are remembered; one removed meanwhile is passed over.
    auto index = schedulePeriodIndex(controller.state(), *periodId);
    if (!index) {
        return {};
    }
    // Only the children of the period at the found index are searched for the childId.
    const Json& children = listMember(listMember(controller.state(), "schedulePeriods")[*index], "children");
    bool known = std::any_of(children.begin(), children.end(),
                             [&](const Json& child) { return textMember(child, "id") == *childId; });
    if (known) {
        // The open or closed state is kept in the view state under the key of period, child and
        // week, overwriting any earlier one.
        controller.viewState().scheduleFolds[scheduleFoldKey(*periodId, *childId, week)] = *request.checked;
    }
    return {};
}

} // namespace

// The names registered here are the action names the page sends in its requests.
void registerScheduleActions(ActionRegistry& registry) {
    registry.add("certificateEndTime", certificateEndTimeAction);
    registry.add("addSchedulePeriod", addSchedulePeriodAction);
    registry.add("deleteSchedulePeriod", deleteSchedulePeriodAction);
    registry.add("updateSchedule", updateScheduleAction);
    registry.add("scheduleFold", scheduleFoldAction);
}

} // namespace taktwerk
