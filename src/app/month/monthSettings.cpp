/*
 * Closes a month, reopens it, or stores its paid-out plus hours in the state record.
 * toggleMonthClosed chooses closing or reopening by whether the month is closed now. Closing runs
 * its checks in a fixed order and reports only the first one that fails; the record changes only
 * after every check passes. Reopening is refused while later months are closed, and it needs a
 * second call with the user's confirmation. Each result tells the caller whether to save and
 * render, and what to show in the status line or a message box.
 */
#include "app/month/monthSettings.h"

#include "app/month/monthAccess.h"
#include "app/selectors.h"
#include "calculations/catalogues.h"
#include "calculations/closedMonths.h"
#include "calculations/dates.h"
#include "calculations/formatting.h"
#include "calculations/month.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/warningSeverity.h"
#include "calculations/schoolYearMonths.h"
#include "calculations/vacationCalendarLookup.h"
#include "state/valueReaders.h"

#include <algorithm>

namespace taktwerk {

namespace {

// At most this many blocking errors are listed in the alert; any further ones show as a single "…"
// line.
constexpr std::size_t ERRORS_LISTED = 5;

// A refusal leaves `changed` false and puts the same message in both the status line and the
// message box.
MonthSettingChange refused(std::string message) {
    MonthSettingChange change;
    change.status = message;
    change.alert = std::move(message);
    return change;
}

// "Oktober 2026, November 2026"
std::string monthLabels(const std::vector<std::string>& keys, int schoolYearStart) {
    // A key without a month row adds nothing, so ", " appears only between labels that exist.
    std::string labels;
    for (const std::string& key : keys) {
        if (auto row = monthRowByKey(key)) {
            labels += (labels.empty() ? "" : ", ") + monthDisplayLabel(*row, schoolYearStart);
        }
    }
    return labels;
}

MonthSettingChange closeOpenMonth(Json& state, std::string_view monthKey, std::string_view today,
                                  std::string_view nowTimestamp) {
    int startYear = schoolYearStartOf(state);
    if (!hasVacationCalendarForSchoolYear(startYear, state)) {
        return refused("Monat kann nicht gesperrt werden: Für " + std::to_string(startYear) + "/" +
                       std::to_string(startYear + 1) +
                       " ist kein vollständiger Ferienkalender hinterlegt. Bitte in den Stammdaten einen "
                       "vollständigen Ferien-iCal importieren oder das Schuljahr deaktivieren.");
    }
    MonthMeta meta = getMonthMeta(state, monthKey);
    std::string lastDate = getMonthDates(meta.year, meta.month).back();
    // The date texts are compared character by character, which follows date order for ISO dates.
    // A month closes no earlier than the day after its last date: for October, "2026-10-31" is
    // refused and "2026-11-01" passes.
    if (today <= lastDate) {
        return refused("Monat kann noch nicht gesperrt werden: " +
                       monthDisplayLabel(*monthRowByKey(meta.key), startYear) + " endet erst am " +
                       formatDate(lastDate) + ".");
    }
    std::vector<std::string> earlier = earlierOpenMonthKeys(state, monthKey);
    if (!earlier.empty()) {
        return refused("Monat kann noch nicht gesperrt werden. Zuerst die vorherigen Monate abschließen: " +
                       monthLabels(earlier, startYear) + ".");
    }
    // The month is computed live on `today` only after the calendar, end-date and order checks
    // pass. Its warnings decide which errors block closing.
    std::vector<std::string> errors =
        blockingMonthErrors(memberOf(computeMonth(state, monthKey, today), "warnings"));
    if (!errors.empty()) {
        std::string sentence = "Monat kann nicht gesperrt werden: " + std::to_string(errors.size()) +
                               " Fehler müssen zuerst korrigiert werden.";
        MonthSettingChange change;
        change.status = sentence;
        // The alert is the sentence, a blank line, then one error per line. With 7 errors the
        // sentence says 7, the first 5 are listed, and "…" follows.
        change.alert = sentence + "\n";
        for (std::size_t index = 0; index < std::min(errors.size(), ERRORS_LISTED); ++index) {
            change.alert += "\n" + errors[index];
        }
        if (errors.size() > ERRORS_LISTED) {
            change.alert += "\n…";
        }
        return change;
    }
    closeMonth(state, monthKey, today, nowTimestamp);
    MonthSettingChange change;
    change.changed = true;
    return change;
}

MonthSettingChange reopenClosedMonth(Json& state, std::string_view monthKey, bool confirmed) {
    // Months reopen only from the latest closed one backwards.
    std::vector<std::string> later = laterClosedMonthKeys(state, monthKey);
    if (!later.empty()) {
        return refused("Monat kann nicht entsperrt werden, solange spätere Monate abgeschlossen sind: " +
                       monthLabels(later, schoolYearStartOf(state)) +
                       ". Zuerst die späteren Monate rückwärts entsperren.");
    }
    MonthSettingChange change;
    // Without confirmation nothing changes. The caller asks REOPEN_QUESTION and calls again with
    // `confirmed` true.
    if (!confirmed) {
        change.askToConfirm = true;
        return change;
    }
    reopenMonth(state, monthKey);
    change.changed = true;
    return change;
}

} // namespace

MonthSettingChange toggleMonthClosed(Json& state, std::string_view monthKey, std::string_view today,
                                     std::string_view nowTimestamp, bool confirmed) {
    // `confirmed` is read only on the reopen path; `today` and `nowTimestamp` are read only on the
    // close path.
    return isMonthClosed(state, monthKey) ? reopenClosedMonth(state, monthKey, confirmed)
                                          : closeOpenMonth(state, monthKey, today, nowTimestamp);
}

PaidPlusHoursChange setPaidPlusHours(Json& state, std::string_view monthKey, const std::string& typed) {
    // A read-only month or a state that is not an object returns the default change, with
    // `changed` false and nothing written.
    if (isMonthReadOnly(state, monthKey) || !state.is_object()) {
        return {};
    }
    // Text that is empty after trimming counts as 0. Any other text goes to readNumber, and text
    // that does not read as a number yields no value.
    std::optional<double> number =
        trimText(typed).empty() ? std::optional<double>(0.0) : readNumber(Json(typed));
    // "-3" stores 0 and so does "abc". Only the first sets resetField, because only it read as a
    // number.
    double stored = number && *number >= 0 ? *number : 0.0;
    // A missing or non-object `monthSettings` or month entry is replaced by an empty object before
    // the value is written.
    Json& settings = state["monthSettings"];
    if (!settings.is_object()) {
        settings = Json::object();
    }
    Json& month = settings[std::string(monthKey)];
    if (!month.is_object()) {
        month = Json::object();
    }
    month["paidPlusHours"] = numberJson(stored);
    return PaidPlusHoursChange{true, number && *number < 0};
}

} // namespace taktwerk
