// The actions of the master data view: the profile fields and weekday boxes of the
// page frame, and the pupil and contract-period rows the view renders. Each checks
// its arguments before anything changes; the editing rules live in app/settings/.
//
// Requests (data-* attributes arrive as args):
//   firstName, lastName, contractHours, vacationDays, openingBalance   value
//   workWeekday      args.weekday "1".."5", checked
//   addStudent
//   studentName      args.studentId, value
//   deleteStudent    args.studentId (asks first; the answer repeats it with confirmed)
//   addContractPeriod
//   contractPeriodField   args.periodId, args.field (label|validFrom|validTo|hoursPerWeek), value
//   contractWeekday  args.periodId, args.weekday "1".."5", checked
//   deleteContractPeriod  args.periodId (asks first, as deleteStudent)
#include "app/actions.h"
#include "app/controller.h"
#include "app/settings/contractPeriodEditing.h"
#include "app/settings/profileEditing.h"
#include "app/settings/studentEditing.h"
#include "app/settings/weekdayBoxes.h"
#include "app/views/contractPeriodList.h"
#include "app/views/settingsView.h"
#include "state/uuid.h"

namespace taktwerk {

namespace {

// Carries out what an edit did: save, render, status line, and the control that sent
// the change (element id `sourceId`) put back where the rule says so.
void finishEdit(Controller& controller, const SettingsEdit& edit, const std::string& sourceId = {}) {
    if (edit.changed) {
        controller.requestSave();
    }
    if (edit.rerender) {
        controller.render();
    }
    if (!edit.status.empty()) {
        controller.setStatus(edit.status);
    }
    if (edit.shownValue) {
        controller.addEffect(setValueEffect(sourceId, *edit.shownValue, true));
    }
    if (edit.shownChecked) {
        controller.addEffect(setCheckedEffect(sourceId, *edit.shownChecked));
    }
}

// Asks the question of a removal; the page repeats `request` with confirmed set.
void askFirst(Controller& controller, const SettingsEdit& edit, const ActionRequest& request) {
    controller.addEffect(
        confirmEffect(*edit.confirmQuestion, Json{{"action", request.action}, {"args", request.args}}));
}

// The argument "weekday": 1..5 for "1".."5", 0 (no box) for any other text.
Result<int> weekdayArgument(const ActionRequest& request) {
    auto text = request.argument("weekday");
    if (!text) {
        return missingArgument("weekday");
    }
    if (text->size() != 1 || !isWeekdayBoxNumber((*text)[0] - '0')) {
        return Failure{std::string(UNKNOWN_WEEKDAY_MESSAGE)};
    }
    return (*text)[0] - '0';
}

Result<std::string> valueArgument(const ActionRequest& request) {
    auto value = request.textValue();
    if (!value) {
        return missingArgument("value");
    }
    return *value;
}

ActionHandler profileTextAction(ProfileTextField field) {
    return [field](Controller& controller, const ActionRequest& request) -> Status {
        auto value = valueArgument(request);
        if (!value) {
            return value.failure();
        }
        SettingsEdit edit = setProfileText(controller.state(), field, value.value());
        finishEdit(controller, edit, std::string(profileMemberName(field)));
        return {};
    };
}

ActionHandler profileNumberAction(ProfileNumberField field) {
    return [field](Controller& controller, const ActionRequest& request) -> Status {
        auto value = valueArgument(request);
        if (!value) {
            return value.failure();
        }
        SettingsEdit edit = setProfileNumber(controller.state(), field, value.value());
        finishEdit(controller, edit, std::string(profileMemberName(field)));
        return {};
    };
}

Status workWeekdayAction(Controller& controller, const ActionRequest& request) {
    auto weekday = weekdayArgument(request);
    if (!weekday) {
        return weekday.failure();
    }
    if (!request.checked) {
        return missingArgument("checked");
    }
    auto edit = setProfileWorkWeekday(controller.state(), weekday.value(), *request.checked);
    if (!edit) {
        return edit.failure();
    }
    finishEdit(controller, edit.value(), workWeekdayBoxId(weekday.value()));
    return {};
}

Status addStudentAction(Controller& controller, const ActionRequest&) {
    finishEdit(controller, addStudent(controller.state(), [] { return randomUuid(); }));
    return {};
}

Status studentNameAction(Controller& controller, const ActionRequest& request) {
    auto id = request.argument("studentId");
    if (!id) {
        return missingArgument("studentId");
    }
    auto value = valueArgument(request);
    if (!value) {
        return value.failure();
    }
    auto edit = renameStudent(controller.state(), *id, value.value());
    if (!edit) {
        return edit.failure();
    }
    finishEdit(controller, edit.value());
    return {};
}

// A removal by the id in the argument `idName` that asks first and acts once confirmed.
ActionHandler removalAction(std::string_view idName,
                            Result<SettingsEdit> (*remove)(Json&, std::string_view, bool)) {
    return [idName, remove](Controller& controller, const ActionRequest& request) -> Status {
        auto id = request.argument(idName);
        if (!id) {
            return missingArgument(idName);
        }
        auto edit = remove(controller.state(), *id, request.confirmed);
        if (!edit) {
            return edit.failure();
        }
        if (edit->confirmQuestion) {
            askFirst(controller, edit.value(), request);
        } else {
            finishEdit(controller, edit.value());
        }
        return {};
    };
}

Status addContractPeriodAction(Controller& controller, const ActionRequest&) {
    finishEdit(controller, addContractPeriod(controller.state(), [] { return randomUuid(); }));
    return {};
}

Status contractPeriodFieldAction(Controller& controller, const ActionRequest& request) {
    auto id = request.argument("periodId");
    auto name = request.argument("field");
    if (!id || !name) {
        return missingArgument(!id ? "periodId" : "field");
    }
    auto field = contractPeriodFieldNamed(*name);
    if (!field) {
        return Failure{"Unbekanntes Feld."};
    }
    auto value = valueArgument(request);
    if (!value) {
        return value.failure();
    }
    SettingsEdit edit = updateContractPeriod(controller.state(), *id, *field, value.value());
    finishEdit(controller, edit, contractFieldId(*id, *field));
    return {};
}

Status contractWeekdayAction(Controller& controller, const ActionRequest& request) {
    auto id = request.argument("periodId");
    if (!id) {
        return missingArgument("periodId");
    }
    auto weekday = weekdayArgument(request);
    if (!weekday) {
        return weekday.failure();
    }
    if (!request.checked) {
        return missingArgument("checked");
    }
    auto edit = updateContractWorkdays(controller.state(), *id, weekday.value(), *request.checked);
    if (!edit) {
        return edit.failure();
    }
    finishEdit(controller, edit.value(), contractWeekdayBoxId(*id, weekday.value()));
    return {};
}

} // namespace

void registerSettingsActions(ActionRegistry& registry) {
    registry.add("firstName", profileTextAction(ProfileTextField::FirstName));
    registry.add("lastName", profileTextAction(ProfileTextField::LastName));
    registry.add("contractHours", profileNumberAction(ProfileNumberField::ContractHours));
    registry.add("vacationDays", profileNumberAction(ProfileNumberField::VacationDays));
    registry.add("openingBalance", profileNumberAction(ProfileNumberField::OpeningBalance));
    registry.add("workWeekday", workWeekdayAction);
    registry.add("addStudent", addStudentAction);
    registry.add("studentName", studentNameAction);
    registry.add("deleteStudent", removalAction("studentId", deleteStudent));
    registry.add("addContractPeriod", addContractPeriodAction);
    registry.add("contractPeriodField", contractPeriodFieldAction);
    registry.add("contractWeekday", contractWeekdayAction);
    registry.add("deleteContractPeriod", removalAction("periodId", deleteContractPeriod));
}

} // namespace taktwerk
