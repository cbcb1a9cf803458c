// The help view's actions: selectHelpTopic (argument topic, a key of HELP_TOPICS)
// shows that topic and empties the search; helpSearch (the field's value) stores the
// search text and redraws the view. The page keeps the focused search field, its
// value and caret while the view is morphed, so typing goes on undisturbed.
#include "app/actions.h"
#include "app/controller.h"
#include "app/help/helpCatalogue.h"
#include "app/views/helpView.h"

#include <algorithm>

namespace taktwerk {

void registerHelpActions(ActionRegistry& registry) {
    registry.add("selectHelpTopic", [](Controller& controller, const ActionRequest& request) -> Status {
        auto key = request.argument("topic");
        if (!key) {
            return missingArgument("topic");
        }
        if (std::none_of(HELP_TOPICS.begin(), HELP_TOPICS.end(),
                         [&key](const HelpTopic& topic) { return topic.key == *key; })) {
            return Failure{"Unbekanntes Thema: " + printableName(*key) + "."};
        }
        ViewState& view = controller.viewState();
        view.activeHelpTab = *key;
        view.activeHelpSearch.clear();
        renderHelp(controller, controller.answer());
        return {};
    });
    registry.add("helpSearch", [](Controller& controller, const ActionRequest& request) -> Status {
        auto text = request.textValue();
        if (!text) {
            return missingArgument("value");
        }
        controller.viewState().activeHelpSearch = std::move(*text);
        renderHelp(controller, controller.answer());
        return {};
    });
}

} // namespace taktwerk
