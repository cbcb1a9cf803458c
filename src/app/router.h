// The one boundary between the page's requests and the controller: it reads the
// request, runs the action, and turns every failure (malformed request, unknown
// action, refused arguments, an unexpected exception) into an error answer with a
// German message. A failed request changes nothing: whatever a handler wrote before
// failing is discarded.
#pragma once

#include "app/actionRequest.h"
#include "app/actions.h"
#include "app/answer.h"

#include <string_view>

namespace taktwerk {

class Controller;

struct RoutedAnswer {
    int httpStatus; // 200, 400 for a malformed or refused request, 500 for an internal failure
    Answer answer;
};

class Router {
  public:
    Router(Controller& controller, ActionRegistry actions)
        : m_controller(controller), m_actions(std::move(actions)) {}

    // Reads the request body and runs the action.
    RoutedAnswer runAction(std::string_view body);
    // Runs a request read before (the application reads bodies before it takes its
    // lock); a failed reading is answered with its message.
    RoutedAnswer run(const Result<ActionRequest>& request);

  private:
    Controller& m_controller;
    ActionRegistry m_actions;
};

} // namespace taktwerk
