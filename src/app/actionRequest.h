// One event of the page, as sent to api/action (protocol: answer.h).
#pragma once

#include "calculations/json.h"
#include "security/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

struct ActionRequest {
    std::string action;
    Json args = Json::object(); // the control's data-* attributes
    Json value;                 // a form control's value, or null
    std::optional<bool> checked;
    Json file;   // {"name", "size", "text"} of a chosen file, or null
    Json fields; // a submitted form's fields by name, or null
    bool confirmed = false;

    // The text argument of this name, or nothing when it is missing or not text.
    std::optional<std::string> argument(std::string_view name) const;
    // The value as text, or nothing when it is not text.
    std::optional<std::string> textValue() const;
};

// Reads a request body. Fails with a German message when the body is not a JSON
// object with a text member "action" or when a member has the wrong type.
Result<ActionRequest> parseActionRequest(std::string_view body);

// A name fit to be echoed in a message: letters, digits, "-" and "_", at most 64
// characters; anything else gives an empty text.
std::string printableName(std::string_view name);

} // namespace taktwerk
