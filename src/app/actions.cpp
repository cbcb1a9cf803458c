/*
 * Builds the registry that maps an action name to its handler and to whether it may run while
 * locked; applicationActions fills it from each group's register function. The handlers here check
 * their arguments first and return a failure whose message passes user text through printableName.
 * Only after that do they change the controller's view state and render or add effects.
 */
#include "app/actions.h"

#include "app/controller.h"
#include "app/csvActions.h"
#include "app/viewCatalogue.h"
#include "app/views/monthTable.h"
#include "calculations/catalogues.h"
#include "calculations/dates.h"
#include "security/systemNotices.h"

#include <algorithm>
#include <array>

namespace taktwerk {

Failure missingArgument(std::string_view name) {
    return Failure{"Die Anfrage ist unvollständig: " + std::string(name) + " fehlt."};
}

namespace {

// The only filter names setWarningFilter accepts; any other name is refused before the controller
// is touched.
constexpr std::array<std::string_view, 5> WARNING_FILTERS{"all", "error", "warning", "notice", "config"};

// An action that records a check box or panel state in the view state; with
// `rerender` the active view is rendered again.
ActionHandler recordFlag(void (*store)(ViewState&, bool), bool rerender) {
    // store is a plain function pointer, so only lambdas without captures can be passed; the flag
    // comes from checked, and a request without it changes nothing.
    return [store, rerender](Controller& controller, const ActionRequest& request) -> Status {
        if (!request.checked) {
            return missingArgument("checked");
        }
        store(controller.viewState(), *request.checked);
        if (rerender) {
            controller.render();
        }
        return {};
    };
}

} // namespace

const ActionHandler* ActionRegistry::find(std::string_view name, bool locked) const {
    auto entry = m_handlers.find(name);
    // A locked application finds only AlsoLocked actions; any other name then looks the same as an
    // unknown one.
    if (entry == m_handlers.end() || (locked && entry->second.access != ActionAccess::AlsoLocked)) {
        return nullptr;
    }
    return &entry->second.handler;
}

void registerControllerActions(ActionRegistry& registry) {
    registry.add(
        "init",
        [](Controller& controller, const ActionRequest&) -> Status {
            // The only action registered in this function that also runs while locked.
            controller.startPage();
            return {};
        },
        ActionAccess::AlsoLocked);
    registry.add("switchView", [](Controller& controller, const ActionRequest& request) -> Status {
        auto view = request.argument("view");
        if (!view) {
            return missingArgument("view");
        }
        // An unknown view name is not an error: it becomes the dashboard.
        controller.switchView(*view);
        return {};
    });
    registry.add("selectMonth", [](Controller& controller, const ActionRequest& request) -> Status {
        auto key = request.textValue();
        if (!key) {
            return missingArgument("value");
        }
        // monthIndex gives a negative number for a key it does not know, and the message echoes
        // the key only when printableName lets it through.
        if (monthIndex(*key) < 0) {
            return Failure{"Unbekannter Monat: " + printableName(*key) + "."};
        }
        controller.selectMonth(*key);
        return {};
    });
    // A month link of the dashboard's year table and "öffnen" of a month warning:
    // the month becomes active and the month view shows it, scrolled to `date` if given.
    registry.add("openMonth", [](Controller& controller, const ActionRequest& request) -> Status {
        auto key = request.argument("monthKey");
        if (!key) {
            return missingArgument("monthKey");
        }
        if (monthIndex(*key) < 0) {
            return Failure{"Unbekannter Monat: " + printableName(*key) + "."};
        }
        auto date = request.argument("date");
        // An empty date is accepted and means no scroll target.
        if (date && !date->empty() && !isValidIsoDate(*date)) {
            return Failure{"Ungültiges Datum: " + printableName(*date) + "."};
        }
        // The month is set before populateSelectors and switchView, so both run with the new
        // month.
        controller.viewState().activeMonth = std::string(*key);
        controller.populateSelectors();
        controller.switchView("month");
        // Checked after switchView rather than assumed, so a highlight is never added for a view
        // that is not the active one.
        if (date && !date->empty() && controller.viewState().activeView == "month") {
            controller.addEffect(highlightEffect(dateTargetId(*date)));
        }
        return {};
    });
    registry.add("acknowledgeSystemNotice",
                 [](Controller& controller, const ActionRequest& request) -> Status {
                     auto id = request.argument("noticeId");
                     if (!id) {
                         return missingArgument("noticeId");
                     }
                     // findSystemNotice returns nullptr for an id it does not know, so only listed
                     // notices can be acknowledged.
                     if (findSystemNotice(*id) == nullptr) {
                         return Failure{"Unbekannter Hinweis: " + printableName(*id) + "."};
                     }
                     controller.acknowledgeNotice(*id);
                     return {};
                 });
    registry.add("leaveNoticeCompletion", [](Controller& controller, const ActionRequest&) -> Status {
        controller.leaveNoticeCompletion();
        return {};
    });
    registry.add("setWarningFilter", [](Controller& controller, const ActionRequest& request) -> Status {
        auto filter = request.argument("filter");
        if (!filter) {
            return missingArgument("filter");
        }
        if (std::find(WARNING_FILTERS.begin(), WARNING_FILTERS.end(), *filter) == WARNING_FILTERS.end()) {
            return Failure{"Unbekannter Filter: " + printableName(*filter) + "."};
        }
        controller.setWarningFilter(*filter);
        return {};
    });
    // These three only record the state without a render; the three after them render the active
    // view again with the new flag.
    registry.add("dashboardBvPanel",
                 recordFlag([](ViewState& view, bool open) { view.dashboardBvOpen = open; }, false));
    registry.add("dashboardYearPanel",
                 recordFlag([](ViewState& view, bool open) { view.dashboardYearOpen = open; }, false));
    registry.add("warningsSeenPanel",
                 recordFlag([](ViewState& view, bool open) { view.warningsSeenOpen = open; }, false));
    registry.add("overviewDetails",
                 recordFlag([](ViewState& view, bool on) { view.overviewDetailsVisible = on; }, true));
    registry.add("monthRelevantOnly",
                 recordFlag([](ViewState& view, bool on) { view.monthRelevantOnly = on; }, true));
    registry.add("monthCompactMode",
                 recordFlag([](ViewState& view, bool on) { view.monthCompactMode = on; }, true));
    registry.add("monthTab", [](Controller& controller, const ActionRequest& request) -> Status {
        auto tab = request.argument("monthTab");
        if (!tab) {
            return missingArgument("monthTab");
        }
        if (*tab != "edit" && *tab != "sheet") {
            return Failure{"Unbekannter Reiter: " + printableName(*tab) + "."};
        }
        // The tab is stored before render(), so that render already uses it.
        controller.viewState().activeMonthTab = *tab;
        controller.render();
        return {};
    });
}

ActionRegistry applicationActions() {
    // add replaces an entry of the same name, so if two groups register one name, the later call
    // in this order wins.
    ActionRegistry registry;
    registerControllerActions(registry);
    registerAuthActions(registry);
    registerMonthActions(registry);
    registerSuggestionActions(registry);
    registerScheduleActions(registry);
    registerSettingsActions(registry);
    registerSecurityActions(registry);
    registerSchoolYearActions(registry);
    registerCalendarSettingsActions(registry);
    registerBackupActions(registry);
    registerExportActions(registry);
    registerCsvActions(registry);
    registerHelpActions(registry);
    registerInfoActions(registry);
    return registry;
}

} // namespace taktwerk
