#include "app/actionRequest.h"

#include <algorithm>

namespace taktwerk {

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
    Json json = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        return Failure{"Die Anfrage konnte nicht gelesen werden."};
    }
    auto action = json.find("action");
    if (action == json.end() || !action->is_string() || action->get_ref<const std::string&>().empty()) {
        return Failure{"Die Anfrage nennt keine Aktion."};
    }
    ActionRequest request;
    request.action = action->get<std::string>();
    if (auto args = json.find("args"); args != json.end() && !args->is_null()) {
        if (!args->is_object()) {
            return Failure{"Die Anfrage konnte nicht gelesen werden."};
        }
        request.args = *args;
    }
    if (auto value = json.find("value"); value != json.end()) {
        request.value = *value;
    }
    if (auto checked = json.find("checked"); checked != json.end() && !checked->is_null()) {
        if (!checked->is_boolean()) {
            return Failure{"Die Anfrage konnte nicht gelesen werden."};
        }
        request.checked = checked->get<bool>();
    }
    if (auto file = json.find("file"); file != json.end()) {
        request.file = *file;
    }
    if (auto fields = json.find("fields"); fields != json.end()) {
        request.fields = *fields;
    }
    if (auto confirmed = json.find("confirmed"); confirmed != json.end()) {
        request.confirmed = confirmed->is_boolean() && confirmed->get<bool>();
    }
    return request;
}

std::string printableName(std::string_view name) {
    bool printable = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
    return printable ? std::string(name) : std::string();
}

} // namespace taktwerk
