/*
 * Passes each parsed action request through the registry to the controller and maps every outcome
 * to an HTTP status and an answer. A success gives 200 with the answer the controller collected.
 */
#include "app/router.h"

#include "app/controller.h"

#include <exception>

namespace taktwerk {

namespace {

// Writes the same message into both the error and the status of a fresh answer, so the page shows
// it in either place.
RoutedAnswer errorAnswer(int httpStatus, const std::string& message) {
    Answer answer;
    answer.setError(message);
    answer.setStatus(message);
    return {httpStatus, std::move(answer)};
}

} // namespace

RoutedAnswer Router::runAction(std::string_view body) {
    return run(parseActionRequest(body));
}

RoutedAnswer Router::run(const Result<ActionRequest>& request) {
    if (!request) {
        return errorAnswer(400, request.error());
    }
    // While locked, an action outside the overlay is answered as if it did not exist.
    const ActionHandler* handler = m_actions.find(request->action, m_controller.isLocked());
    if (handler == nullptr) {
        std::string name = printableName(request->action);
        return errorAnswer(400, name.empty() ? "Unbekannte Aktion." : "Unbekannte Aktion: " + name + ".");
    }
    try {
        // The handler's Status decides the outcome. Success sends the controller's collected
        // answer with 200; a refusal sends 400 with the Status's message.
        Status outcome = (*handler)(m_controller, request.value());
        if (!outcome) {
            // The controller's answer is taken and dropped so that it does not leak into the next
            // request's answer.
            m_controller.takeAnswer();
            return errorAnswer(400, outcome.error());
        }
        return {200, m_controller.takeAnswer()};
    } catch (const std::exception&) {
        m_controller.takeAnswer();
        return errorAnswer(500, "Die Aktion konnte nicht ausgeführt werden.");
    }
}

} // namespace taktwerk
