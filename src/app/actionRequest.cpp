/*
 * Turns request text into an ActionRequest in two stages: parseRequestJson refuses unwanted text
 * by returning a discarded value, and requestFromJson checks member types and fills the fields. A
 * refused text therefore ends as the general unreadable failure. parseFileActionRequest also
 * checks the file description against the bytes sent before it stores their text.
 */
#include "app/actionRequest.h"

#include "app/fileText.h"
#include "state/jsonNesting.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace taktwerk {

namespace {

constexpr const char* UNREADABLE = "Die Anfrage konnte nicht gelesen werden.";

Result<ActionRequest> requestFromJson(Json json) {
    if (!json.is_object()) {
        return Failure{UNREADABLE};
    }
    auto action = json.find("action");
    if (action == json.end() || !action->is_string() || action->get_ref<const std::string&>().empty()) {
        return Failure{"Die Anfrage nennt keine Aktion."};
    }
    ActionRequest request;
    request.action = action->get<std::string>();
    // A null args, checked or partner counts as absent; value, file and fields are taken as they
    // are, whatever their type.
    if (auto args = json.find("args"); args != json.end() && !args->is_null()) {
        if (!args->is_object()) {
            return Failure{UNREADABLE};
        }
        request.args = std::move(*args);
    }
    if (auto value = json.find("value"); value != json.end()) {
        request.value = std::move(*value);
    }
    if (auto checked = json.find("checked"); checked != json.end() && !checked->is_null()) {
        if (!checked->is_boolean()) {
            return Failure{UNREADABLE};
        }
        request.checked = checked->get<bool>();
    }
    if (auto file = json.find("file"); file != json.end()) {
        request.file = std::move(*file);
    }
    if (auto fields = json.find("fields"); fields != json.end()) {
        request.fields = std::move(*fields);
    }
    if (auto partner = json.find("partner"); partner != json.end() && !partner->is_null()) {
        if (!partner->is_string()) {
            return Failure{UNREADABLE};
        }
        request.partner = partner->get<std::string>();
    }
    if (auto confirmed = json.find("confirmed"); confirmed != json.end()) {
        // A confirmed of any other type counts as false instead of failing the request.
        request.confirmed = confirmed->is_boolean() && confirmed->get<bool>();
    }
    return request;
}

} // namespace

Json parseRequestJson(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF") || nestsDeeperThan(text, MAX_REQUEST_NESTING)) {
        return Json(Json::value_t::discarded);
    }
    // One set of seen keys per open object; arrays push nothing, so keys in an object inside an
    // array go to that object's own set. {"a":1,"a":2} is refused, {"a":{"a":1}} is not.
    std::vector<std::unordered_set<std::string>> openObjects;
    bool repeatedMember = false;
    Json json = Json::parse(
        text.begin(), text.end(),
        [&](int, Json::parse_event_t event, Json& parsed) {
            if (event == Json::parse_event_t::object_start) {
                openObjects.emplace_back();
            } else if (event == Json::parse_event_t::object_end && !openObjects.empty()) {
                openObjects.pop_back();
            } else if (event == Json::parse_event_t::key && !openObjects.empty()) {
                repeatedMember =
                    !openObjects.back().insert(parsed.get<std::string>()).second || repeatedMember;
            }
            // Returning true keeps every value; with allow_exceptions false, a syntax error also
            // gives a discarded value.
            return true;
        },
        /*allow_exceptions=*/false);
    return repeatedMember ? Json(Json::value_t::discarded) : json;
}

std::optional<std::string> ActionRequest::argument(std::string_view name) const {
    auto member = args.find(std::string(name));
    if (member == args.end() || !member->is_string()) {
        return std::nullopt;
    }
    return member->get<std::string>();
}

std::optional<std::string> ActionRequest::textValue() const {
    if (!value.is_string()) {
        return std::nullopt;
    }
    return value.get<std::string>();
}

Result<ActionRequest> parseActionRequest(std::string_view body) {
    return requestFromJson(parseRequestJson(body));
}

Result<ActionRequest> parseFileActionRequest(std::string_view requestText, std::string fileBytes) {
    auto request = requestFromJson(parseRequestJson(requestText));
    if (!request) {
        return request;
    }
    const Json& file = request->file;
    // The description must have exactly name and size, and the size must equal the bytes received,
    // so size 10 with 9 bytes fails.
    bool described = file.is_object() && file.size() == 2 && file.contains("name") &&
                     file["name"].is_string() && file.contains("size") && file["size"].is_number_unsigned();
    if (!described || file["size"].get<std::uint64_t>() != fileBytes.size()) {
        return Failure{UNREADABLE};
    }
    // The text is added only after the checks, so the file ends up with name, size and text.
    request->file["text"] = fileTextFromBytes(std::move(fileBytes));
    return request;
}

std::string printableName(std::string_view name) {
    // An empty name and a name of 65 characters both give the empty text.
    bool printable = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
    return printable ? std::string(name) : std::string();
}

} // namespace taktwerk
