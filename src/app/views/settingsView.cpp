#include "app/views/settingsView.h"

#include "app/controller.h"
#include "app/htmlBuilder.h"
#include "app/settings/weekdayBoxes.h"
#include "app/views/calendarSettingsView.h"
#include "app/views/contractPeriodList.h"
#include "app/views/securitySettingsView.h"
#include "app/views/studentList.h"
#include "calculations/contracts.h"
#include "calculations/recordAccess.h"
#include "state/valueReaders.h"

#include <array>
#include <optional>

namespace taktwerk {

namespace {

// The profile members shown in the page's fields of the same id.
constexpr std::array<const char*, 6> PROFILE_FIELDS{"firstName", "lastName",     "contractHours",
                                                    "workDays",  "vacationDays", "openingBalance"};

// A stored member as its field shows it: text as it is, a number as a number field
// reads it ("27.5"), anything else "".
std::string fieldText(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    auto number = value.is_number() ? readNumber(value) : std::nullopt;
    return number ? numberJson(*number).dump() : "";
}

// The declared days per week when they lie from 1 to 4 and no weekday is chosen:
// the selector then lacks the weekdays for target time and vacation.
std::optional<double> incompleteWorkDays(const Json& profile) {
    auto declared = readNumber(memberOf(profile, "workDays"));
    if (!declared || *declared < 1 || *declared > 4 ||
        !normalizeWeekdayList(memberOf(profile, "workWeekdays")).empty()) {
        return std::nullopt;
    }
    return declared;
}

std::string renderWorkdaySelector(const Json& profile, std::optional<double> incomplete) {
    const Json& weekdays = memberOf(profile, "workWeekdays");
    HtmlBuilder html;
    html.element("legend", {}, "Arbeitstage für Sollzeit und Urlaub");
    for (int weekday = 1; weekday <= 5; ++weekday) {
        std::string number = std::to_string(weekday);
        html.open("label", {{"class", "check"}});
        html.voidElement("input", {{"type", "checkbox"},
                                   {"id", workWeekdayBoxId(weekday)},
                                   {"value", number},
                                   flagAttribute("checked", hasWeekday(weekdays, weekday)),
                                   {"data-weekday", number},
                                   {"data-action", "workWeekday"}});
        html.text(" ").text(WEEKDAY_BOX_LABELS[weekday - 1]);
        html.close();
    }
    html.element("p", {{"id", "workdayHint"}, {"class", "hint"}},
                 incomplete ? "Für " + numberJson(*incomplete).dump() +
                                  " Arbeitstage/Woche fehlen die Wochentage für Sollzeit und Urlaub. "
                                  "Bitte auswählen."
                            : "Die ausgewählten Tage gelten für Sollzeit und Urlaub; abweichende "
                              "tatsächliche Schultage im Stundenplan bleiben zulässig.");
    return html.str();
}

} // namespace

std::string workWeekdayBoxId(int weekday) {
    return "workWeekday" + std::to_string(weekday);
}

void renderSettings(Controller& controller, Answer& answer) {
    const Json& state = controller.state();
    const Json& profile = memberOf(state, "profile");
    for (const char* id : PROFILE_FIELDS) {
        answer.addEffect(setValueEffect(id, fieldText(memberOf(profile, id))));
    }

    // The frame's boxes carry no ids; the selector is drawn here, with ids for the
    // effects that put a box back.
    std::optional<double> incomplete = incompleteWorkDays(profile);
    answer.setClass("workdaySelector", "is-incomplete", incomplete.has_value());
    answer.setRegion("workdaySelector", renderWorkdaySelector(profile, incomplete));
    for (int weekday = 1; weekday <= 5; ++weekday) {
        // Also the box that has the focus (the one just clicked) shows the stored state.
        answer.addEffect(setCheckedEffect(workWeekdayBoxId(weekday),
                                          hasWeekday(memberOf(profile, "workWeekdays"), weekday)));
    }

    answer.setRegion("studentEditor", renderStudents(state));
    answer.setRegion("contractPeriodEditor", renderContractPeriods(state));
    renderSecuritySettings(controller, answer);
    renderCalendarSettings(state, answer);
}

} // namespace taktwerk
