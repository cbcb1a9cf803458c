// One event of the page, as sent to api/action or api/file (protocol: answer.h).
#pragma once

#include "calculations/json.h"
#include "security/result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

// How deep the arrays and objects of a request may nest. The page sends at most
// three levels ({"fields": {"name": "..."}}); deeper text is refused before a tree
// is built.
inline constexpr std::size_t MAX_REQUEST_NESTING = 8;

// The largest file the page sends with an action: the file limit of the backup
// import, the largest of the imports. The page describes a larger file without its
// bytes ("file": {"name", "size"}), so that the action can say why it refuses it.
inline constexpr std::size_t MAX_FILE_BYTES = 50 * 1024 * 1024;

struct ActionRequest {
    std::string action;
    Json args = Json::object(); // the control's data-* attributes
    Json value;                 // a form control's value, or null
    std::optional<bool> checked;
    Json file;   // {"name", "size", "text"} of a chosen file ("text" missing when it was not sent), or null
    Json fields; // a submitted form's fields by name, or null
    // The value of the control's partner field (a time pair's other time), when it has one.
    std::optional<std::string> partner;
    bool confirmed = false;

    // The text argument of this name, or nothing when it is missing or not text.
    std::optional<std::string> argument(std::string_view name) const;
    // The value as text, or nothing when it is not text.
    std::optional<std::string> textValue() const;
};

// The JSON of a request body, or a discarded value when the text is refused: a
// leading byte order mark, nesting deeper than MAX_REQUEST_NESTING (checked before
// anything is built), or a member named twice in one object.
Json parseRequestJson(std::string_view text);

// Reads a request body. Fails with a German message when the body is not a JSON
// object with a text member "action", when a member has the wrong type, and when
// the text begins with a byte order mark, nests deeper than MAX_REQUEST_NESTING or
// names a member twice in one object (which value counts would be a guess).
Result<ActionRequest> parseActionRequest(std::string_view body);

// Reads the request of api/file: `requestText` is the request as for api/action,
// whose "file" names the chosen file ({"name", "size"}); `fileBytes` are the file's
// bytes as sent, which must be exactly "size" many. They become the file's "text"
// as a browser reads a file as text: UTF-8 without a leading byte order mark,
// invalid bytes replaced by U+FFFD.
Result<ActionRequest> parseFileActionRequest(std::string_view requestText, std::string fileBytes);

// A name fit to be echoed in a message: letters, digits, "-" and "_", at most 64
// characters; anything else gives an empty text.
std::string printableName(std::string_view name);

} // namespace taktwerk
