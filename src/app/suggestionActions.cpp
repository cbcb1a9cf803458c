// The commands that fill the school year with suggested entries: "Alles ergänzen"
// (school assistance and works-agreement leave), "Schulassistenz vorschlagen" and
// "Urlaub nach Betriebsvereinbarung eintragen" (also the "eintragen" of a warning).
// Each replaces the record by the engine's result, saves it, moves the month view to
// the first month that got an entry and says how many entries were made.
#include "app/actions.h"
#include "app/controller.h"
#include "calculations/rules/suggestions.h"
#include "calculations/rules/vacationRules.h"
#include "calculations/schoolYearMonths.h"
#include "state/normalizeEntries.h"
#include "state/uuid.h"

#include <algorithm>

namespace taktwerk {

namespace {

std::string newId() {
    return randomUuid();
}

// Makes the month of the earliest created date the active month; no dates, no change.
void jumpToFirstCreatedMonth(Controller& controller, const std::vector<std::string>& dates) {
    if (dates.empty()) {
        return;
    }
    auto earliest = std::min_element(dates.begin(), dates.end());
    if (auto key = monthKeyForEntryDate(controller.state(), *earliest)) {
        controller.viewState().activeMonth = *key;
        controller.populateSelectors();
    }
}

void finishSuggestions(Controller& controller, Json state, const std::vector<std::string>& dates,
                       std::string status) {
    controller.state() = std::move(state);
    controller.requestSave();
    jumpToFirstCreatedMonth(controller, dates);
    controller.setStatus(std::move(status));
    controller.render();
}

ActionHandler suggestionRun(SuggestionOptions options, std::string statusSuffix) {
    return [options, statusSuffix](Controller& controller, const ActionRequest&) -> Status {
        SuggestedEntries result = generateSuggestedEntries(controller.state(), options, newId);
        normalizeStateEntries(result.state);
        finishSuggestions(controller, std::move(result.state), result.dates,
                          std::to_string(result.created) + statusSuffix);
        return {};
    };
}

} // namespace

void registerSuggestionActions(ActionRegistry& registry) {
    registry.add("generateSuggestions", suggestionRun(SuggestionOptions{}, " Einträge ergänzt"));
    registry.add("generateSchoolAssistance",
                 suggestionRun(SuggestionOptions{false, false, true}, " Schulassistenz-Einträge ergänzt"));
    // The dashboard, the warnings page and the month view all enter the whole year's missing leave.
    ActionHandler applyBvVacation = [](Controller& controller, const ActionRequest&) -> Status {
        MissingVacationEntries result = applyMissingBvVacationEntries(controller.state(), newId);
        finishSuggestions(controller, std::move(result.state), result.dates,
                          std::to_string(result.created) +
                              " Urlaubstage nach Betriebsvereinbarung eingetragen");
        return {};
    };
    registry.add("applyBvVacation", applyBvVacation);
    registry.add("applyBvVacationMonth", applyBvVacation);
}

} // namespace taktwerk
