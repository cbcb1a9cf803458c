// The actions of the month view: adding, changing and deleting entries, closing and
// reopening the month, its paid-out plus hours, acknowledging a notice, and the
// jumps to a day. Every action works on the active month; a request that names a
// date outside it, a kind outside the catalogue or a field that does not exist is
// refused before anything changes.
#include "app/actions.h"
#include "app/clock.h"
#include "app/controller.h"
#include "app/month/entryEditing.h"
#include "app/month/monthSettings.h"
#include "app/views/monthTable.h"
#include "app/views/monthView.h"
#include "calculations/accountingContext.h"
#include "calculations/catalogues.h"
#include "calculations/dates.h"
#include "calculations/month.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/warningSeverity.h"
#include "calculations/schoolYearMonths.h"
#include "state/uuid.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace taktwerk {

namespace {

// True only when `kind` equals one of the names in ASSIGNMENTS as whole text; the add and field
// actions use it to refuse an unknown kind before anything is edited.
bool isCatalogueKind(std::string_view kind) {
    return std::find(ASSIGNMENTS.begin(), ASSIGNMENTS.end(), kind) != ASSIGNMENTS.end();
}

// The date argument when it is a date of the active month.
Result<std::string> dateOfActiveMonth(Controller& controller, const ActionRequest& request) {
    // A missing date fails with missingArgument before the active month is looked up at all.
    auto date = request.argument("date");
    if (!date) {
        return missingArgument("date");
    }
    // The allowed dates are rebuilt on each call from the active month's year and month, so a date
    // is accepted only by an exact text match with one of the dates getMonthDates returns.
    MonthMeta meta = getMonthMeta(controller.state(), controller.viewState().activeMonth);
    std::vector<std::string> dates = getMonthDates(meta.year, meta.month);
    // A date that matches none of them fails with the message below, and the state is not touched.
    if (std::find(dates.begin(), dates.end(), *date) == dates.end()) {
        return Failure{"Das Datum gehört nicht zum gewählten Monat."};
    }
    return *date;
}

// The date of the entry `id` in the active month's list, or nothing.
std::optional<std::string> entryDate(Controller& controller, std::string_view id) {
    // Reads the list stored under the active month's key of the state's "entries" member; the
    // first entry whose id matches gives the date.
    const Json& list =
        listMember(memberOf(controller.state(), "entries"), controller.viewState().activeMonth);
    for (const Json& entry : list) {
        if (textMember(entry, "id") == id) {
            return std::string(textMember(entry, "date"));
        }
    }
    // Nothing when no entry has this id; the callers take that as an entry that no longer exists
    // and return success without any change.
    return std::nullopt;
}

// Saves and shows what an edit of entries on `date` did.
void finishEntryEdit(Controller& controller, const EntryEdit& edit, std::string_view date) {
    // The three steps are independent: a save only for a real change, a redraw around `date` only
    // when the edit asks for one, and a non-empty message to the status line even when nothing
    // changed.
    if (edit.changed) {
        controller.requestSave();
    }
    if (edit.rerender) {
        renderMonthAfterEdit(controller, controller.answer(), date);
    }
    if (!edit.message.empty()) {
        controller.setStatus(edit.message);
    }
}

Status addEntryAction(Controller& controller, const ActionRequest& request) {
    // The date is checked before the kind, so a request with both wrong reports the date.
    auto date = dateOfActiveMonth(controller, request);
    if (!date) {
        return date.failure();
    }
    auto kind = request.argument("assignment");
    if (!kind) {
        return missingArgument("assignment");
    }
    if (!isCatalogueKind(*kind)) {
        return Failure{"Unbekannte Zuordnung."};
    }
    // addEntry receives a callable that yields a fresh random UUID, not an id made here.
    EntryEdit edit = addEntry(controller.state(), controller.viewState().activeMonth, date.value(), *kind,
                              [] { return randomUuid(); });
    finishEntryEdit(controller, edit, date.value());
    return {};
}

// What a field of an entry row sends: the entry, the field and its value.
struct EntryFieldRequest {
    std::string id;
    std::string field;
    std::string value;
};

// All three parts are required; when several are missing, only the first in the order entryId,
// field, value is named.
Result<EntryFieldRequest> entryFieldRequest(const ActionRequest& request) {
    auto id = request.argument("entryId");
    auto field = request.argument("field");
    auto value = request.textValue();
    if (!id || !field || !value) {
        // For example, with entryId present but field and value both absent, the failure names
        // "field".
        return missingArgument(!id ? "entryId" : !field ? "field" : "value");
    }
    return EntryFieldRequest{*id, *field, *value};
}

Status entryFieldAction(Controller& controller, const ActionRequest& request) {
    auto read = entryFieldRequest(request);
    if (!read) {
        return read.failure();
    }
    // The pointers alias the members of `read`, which lives until the action returns.
    auto* id = &read->id;
    auto* field = &read->field;
    auto* value = &read->value;
    // Note stays the default only when the field is exactly "note"; any name other than
    // assignment, activity or note is refused below.
    EntryTextField which = EntryTextField::Note;
    if (*field == "assignment") {
        which = EntryTextField::Assignment;
        // An empty value passes, so the assignment can be cleared; a non-empty one must be a
        // catalogue kind.
        if (!value->empty() && !isCatalogueKind(*value)) {
            return Failure{"Unbekannte Zuordnung."};
        }
    } else if (*field == "activity") {
        which = EntryTextField::Activity;
    } else if (*field != "note") {
        return Failure{"Unbekanntes Feld."};
    }
    // The field name is validated before the entry is looked up, so an unknown field fails even
    // for an entry that no longer exists.
    auto date = entryDate(controller, *id);
    if (!date) {
        return {}; // deleted meanwhile
    }
    EntryEdit edit =
        changeEntryText(controller.state(), controller.viewState().activeMonth, *id, which, *value);
    // When the edit reports a restored assignment, the row's select element is set back to that
    // value so the screen shows what the record holds.
    if (edit.restoredAssignment) {
        controller.addEffect(setValueEffect(assignmentSelectId(*id), *edit.restoredAssignment, true));
    }
    finishEntryEdit(controller, edit, *date);
    return {};
}

Status entryTimeAction(Controller& controller, const ActionRequest& request) {
    auto read = entryFieldRequest(request);
    if (!read) {
        return read.failure();
    }
    auto* id = &read->id;
    auto* field = &read->field;
    auto* value = &read->value;
    // Only "from" and "to" are time fields; any other name is refused before the entry is looked
    // up.
    if (*field != "from" && *field != "to") {
        return Failure{"Unbekanntes Feld."};
    }
    // The partner is the other end of the time range; without one, an empty text takes its place.
    std::string partner = request.partner.value_or("");
    auto date = entryDate(controller, *id);
    if (!date) {
        return {};
    }
    // For field "from" with value "08:00" and partner "12:00", changeEntryTimes gets "08:00" as
    // its first time and "12:00" as its second; for "to" the roles swap, so the typed value always
    // lands in the slot of its own field.
    bool from = *field == "from";
    EntryEdit edit =
        changeEntryTimes(controller.state(), controller.viewState().activeMonth, *id, from ? *value : partner,
                         from ? partner : *value, controller.viewState().entryTimeDrafts);
    finishEntryEdit(controller, edit, *date);
    return {};
}

Status deleteEntryAction(Controller& controller, const ActionRequest& request) {
    auto id = request.argument("entryId");
    if (!id) {
        return missingArgument("entryId");
    }
    // The date is read before deleteEntry runs, since the redraw needs the date of the entry that
    // is about to disappear; an unknown id returns success with no change.
    auto date = entryDate(controller, *id);
    if (!date) {
        return {};
    }
    EntryEdit edit = deleteEntry(controller.state(), controller.viewState().activeMonth, *id,
                                 controller.viewState().entryTimeDrafts);
    finishEntryEdit(controller, edit, *date);
    return {};
}

Status monthClosedAction(Controller& controller, const ActionRequest& request) {
    // A single clock reading yields both the local date and the timestamp, so the two always
    // agree.
    auto now = controller.clock().now();
    MonthSettingChange change = toggleMonthClosed(controller.state(), controller.viewState().activeMonth,
                                                  localIsoDate(now), isoTimestamp(now), request.confirmed);
    // When toggleMonthClosed asks for confirmation, nothing is saved, rendered or shown; the
    // confirm effect's payload names this action.
    if (change.askToConfirm) {
        controller.addEffect(confirmEffect(std::string(REOPEN_QUESTION), Json{{"action", "monthClosed"}}));
        return {};
    }
    // Save and a full render happen only for a real change, while status and alert are shown
    // whenever they are non-empty.
    if (change.changed) {
        controller.requestSave();
        controller.render();
    }
    if (!change.status.empty()) {
        controller.setStatus(change.status);
    }
    if (!change.alert.empty()) {
        controller.addEffect(alertEffect(change.alert));
    }
    return {};
}

Status paidPlusHoursAction(Controller& controller, const ActionRequest& request) {
    // The value is required; a missing one fails before setPaidPlusHours is called.
    auto value = request.textValue();
    if (!value) {
        return missingArgument("value");
    }
    PaidPlusHoursChange change =
        setPaidPlusHours(controller.state(), controller.viewState().activeMonth, *value);
    if (change.changed) {
        controller.requestSave();
    }
    // When the change asks for it, the input is set back to "0"; this is independent of whether
    // anything was saved.
    if (change.resetField) {
        controller.addEffect(setValueEffect("paidPlusHours", "0", true));
    }
    return {};
}

// The month a key "{start year}|{month key}|{warning}" names, when it is one of
// the school year's months.
std::optional<std::string> monthOfAcknowledgementKey(const Json& state, std::string_view key) {
    // For a key "2026|M|W", first is 4, second is 6, and the month part is the text between the
    // bars, "M".
    std::size_t first = key.find('|');
    // Without a first bar, second stays npos, so the single check below rejects both a missing
    // first and a missing second bar.
    std::size_t second = first == std::string_view::npos ? first : key.find('|', first + 1);
    // The start year must equal the state's school-year start written as decimal text.
    if (second == std::string_view::npos ||
        key.substr(0, first) != std::to_string(schoolYearStartOf(state))) {
        return std::nullopt;
    }
    std::string_view monthKey = key.substr(first + 1, second - first - 1);
    // The month part must be known to monthIndex; the warning part after the second bar is not
    // checked here.
    if (monthIndex(monthKey) < 0) {
        return std::nullopt;
    }
    return std::string(monthKey);
}

// "gesehen" of the month view and of the warnings page: the key must belong to a
// notice the month shows now, so that no arbitrary key lands in the record.
Status acknowledgeWarningAction(Controller& controller, const ActionRequest& request) {
    auto key = request.argument("key");
    if (!key) {
        return missingArgument("key");
    }
    const Json& state = controller.state();
    auto now = controller.clock().now();
    std::optional<std::string> monthKey = monthOfAcknowledgementKey(state, *key);
    // The key counts only if it equals the acknowledgement key of an acknowledgeable warning that
    // the month computes today, so a key for a notice that has vanished is refused.
    bool current = false;
    if (monthKey) {
        AccountingContext context(state);
        for (const std::string& warning : computeMonthWarnings(context, *monthKey, localIsoDate(now))) {
            current =
                current || (isAcknowledgableWarning(warning) &&
                            warningAcknowledgementKey(schoolYearStartOf(state), *monthKey, warning) == *key);
        }
    }
    if (!current) {
        return Failure{"Dieser Hinweis liegt nicht mehr vor."};
    }
    // operator[] creates the member when absent; a value that is not an object is replaced by an
    // empty object, and its old content is lost.
    Json& acknowledgements = controller.state()["warningAcknowledgements"];
    if (!acknowledgements.is_object()) {
        acknowledgements = Json::object();
    }
    // Acknowledging the same key again overwrites the timestamp with the newer one.
    acknowledgements[*key] = isoTimestamp(now);
    controller.requestSave();
    controller.render();
    return {};
}

// "wieder anzeigen": a notice marked as seen by mistake becomes an open point again.
Status unacknowledgeWarningAction(Controller& controller, const ActionRequest& request) {
    auto key = request.argument("key");
    if (!key) {
        return missingArgument("key");
    }
    Json& acknowledgements = controller.state()["warningAcknowledgements"];
    // Unlike acknowledging, this does not check whether the notice is still current; the key only
    // has to be recorded.
    if (!acknowledgements.is_object() || !acknowledgements.contains(*key)) {
        return Failure{"Dieser Hinweis ist nicht als gesehen markiert."};
    }
    acknowledgements.erase(std::string(*key));
    controller.requestSave();
    controller.render();
    return {};
}

Status jumpToDateAction(Controller& controller, const ActionRequest& request) {
    auto date = request.argument("date");
    if (!date) {
        return missingArgument("date");
    }
    // A date that is not on screen (another month, filtered out) finds no row: nothing happens.
    controller.addEffect(highlightEffect(dateTargetId(*date)));
    return {};
}

Status editDayDetailsAction(Controller& controller, const ActionRequest& request) {
    auto date = dateOfActiveMonth(controller, request);
    if (!date) {
        return date.failure();
    }
    // Compact mode is switched off and the month rendered first, so the day rows exist before the
    // highlight effect points at the date's row.
    controller.viewState().monthCompactMode = false;
    controller.render();
    controller.addEffect(highlightEffect(dateTargetId(date.value())));
    return {};
}

} // namespace

void registerMonthActions(ActionRegistry& registry) {
    registry.add("addEntry", addEntryAction);
    registry.add("entryField", entryFieldAction);
    registry.add("entryTime", entryTimeAction);
    registry.add("deleteEntry", deleteEntryAction);
    registry.add("monthClosed", monthClosedAction);
    registry.add("paidPlusHours", paidPlusHoursAction);
    registry.add("acknowledgeWarning", acknowledgeWarningAction);
    registry.add("unacknowledgeWarning", unacknowledgeWarningAction);
    registry.add("jumpToDate", jumpToDateAction);
    registry.add("editDayDetails", editDayDetailsAction);
    // The flag only records whether the group is open in the view state; nothing is saved or
    // rendered.
    registry.add("monthBvGroup", [](Controller& controller, const ActionRequest& request) -> Status {
        if (!request.checked) {
            return missingArgument("checked");
        }
        controller.viewState().monthBvGroupOpen = *request.checked;
        return {};
    });
}

} // namespace taktwerk
